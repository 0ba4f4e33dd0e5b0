/*
 * Records edits as whole-state undo steps. beginUndoTransaction snapshots the state before an
 * edit, and commitUndoTransactionIfNeeded compares that snapshot with the state after it, pushing
 * a FullStateUndoAction only if they differ. undoBeforeState and undoTransactionPending carry the
 * open step between the two calls. runHistoryStep discards any open step and uses
 * undoRedoInProgress to guard against re-entry.
 */
#include "processor/PluginProcessor.h"
#include "state/FullStateUndoAction.h"

bool NimbraAudioProcessor::canUndo() const
{
    return undoManager.canUndo();
}
bool NimbraAudioProcessor::canRedo() const
{
    return undoManager.canRedo();
}

void NimbraAudioProcessor::beginUndoTransaction(const juce::String& name)
{
    // A preset applied during a knob drag joins the drag's step instead of splitting it.
    if (undoRedoInProgress.load() || undoTransactionPending)
        return;

    undoManager.beginNewTransaction(name);
    // A deep copy, so later edits to the live state cannot change the snapshot.
    undoBeforeState = createFullState().createCopy();
    undoTransactionPending = true;
}

void NimbraAudioProcessor::commitUndoTransactionIfNeeded()
{
    if (!undoTransactionPending)
        return;

    // The pending state is cleared before any check, so each early return below still leaves no
    // open step.
    auto before = undoBeforeState.createCopy();
    undoBeforeState = {};
    undoTransactionPending = false;

    if (!before.isValid())
        return;

    auto after = createFullState().createCopy();
    if (before == after || before.isEquivalentTo(after))
        return;

    // The action's first perform finds the live state already equal to its after state and returns
    // without restoring anything.
    undoManager.perform(new FullStateUndoAction(*this, before.createCopy(), after.createCopy()));
}

void NimbraAudioProcessor::performUndo()
{
    runHistoryStep(false);
}

void NimbraAudioProcessor::performRedo()
{
    runHistoryStep(true);
}

void NimbraAudioProcessor::runHistoryStep(bool forwards)
{
    if (forwards ? !undoManager.canRedo() : !undoManager.canUndo())
        return;

    // A listener reacting to the restore may ask again; that request is dropped.
    if (undoRedoInProgress.exchange(true))
        return;

    // Any step opened before the undo or redo is dropped rather than committed.
    undoBeforeState = {};
    undoTransactionPending = false;

    suppressModifiedTracking.store(true);
    if (forwards)
        undoManager.redo();
    else
        undoManager.undo();
    suppressModifiedTracking.store(false);

    undoRedoInProgress.store(false);
}
