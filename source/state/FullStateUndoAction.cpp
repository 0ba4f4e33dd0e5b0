#include "state/FullStateUndoAction.h"

#include "processor/PluginProcessor.h"

FullStateUndoAction::FullStateUndoAction(NimbraAudioProcessor& processor,
                                         const juce::ValueTree& before,
                                         const juce::ValueTree& after)
    : owner(&processor), beforeState(pack(before)), afterState(pack(after))
{
}

juce::MemoryBlock FullStateUndoAction::pack(const juce::ValueTree& tree)
{
    juce::MemoryBlock packed;
    if (!tree.isValid())
        return packed;

    {
        juce::MemoryOutputStream raw(packed, false);
        juce::GZIPCompressorOutputStream zipped(raw, 6);
        tree.writeToStream(zipped);
    }
    // Growth slack would otherwise stay allocated for the life of the step.
    return juce::MemoryBlock(packed.getData(), packed.getSize());
}

juce::ValueTree FullStateUndoAction::unpack(const juce::MemoryBlock& packed)
{
    if (packed.isEmpty())
        return {};
    return juce::ValueTree::readFromGZIPData(packed.getData(), packed.getSize());
}

bool FullStateUndoAction::perform()
{
    // Recording happens after the edit, so the first perform (and a redo onto a state that is
    // already live) has nothing to restore; skipping it keeps audio undisturbed.
    firstPerform = false;

    const auto after = unpack(afterState);
    if (after.isValid())
    {
        const auto live = owner->createFullState();
        if (live == after || live.isEquivalentTo(after))
            return true;
    }

    if (!after.isValid())
        return false;

    return restore(after);
}

bool FullStateUndoAction::undo()
{
    const auto before = unpack(beforeState);
    if (!before.isValid())
        return false;

    return restore(before);
}

bool FullStateUndoAction::restore(const juce::ValueTree& state)
{
    const bool wasSuppressed = owner->suppressModifiedTracking.exchange(true);
    owner->restoreFullState(state, true);
    owner->suppressModifiedTracking.store(wasSuppressed);
    return true;
}
