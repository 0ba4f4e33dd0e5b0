#include "state/FullStateUndoAction.h"

#include "processor/PluginProcessor.h"

FullStateUndoAction::FullStateUndoAction(NimbraAudioProcessor& processor, juce::ValueTree before,
                                         juce::ValueTree after)
    : owner(&processor), beforeState(std::move(before)), afterState(std::move(after))
{
}

bool FullStateUndoAction::perform()
{
    // Recording happens after the edit, so the first perform (and a redo onto a state that is
    // already live) has nothing to restore; skipping it keeps audio undisturbed.
    firstPerform = false;

    if (afterState.isValid())
    {
        const auto live = owner->createFullState();
        if (live == afterState || live.isEquivalentTo(afterState))
            return true;
    }

    if (!afterState.isValid())
        return false;

    return restore(afterState);
}

bool FullStateUndoAction::undo()
{
    if (!beforeState.isValid())
        return false;

    return restore(beforeState);
}

bool FullStateUndoAction::restore(const juce::ValueTree& state)
{
    const bool wasSuppressed = owner->suppressModifiedTracking.exchange(true);
    owner->restoreFullState(state, true);
    owner->suppressModifiedTracking.store(wasSuppressed);
    return true;
}
