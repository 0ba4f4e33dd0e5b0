#pragma once

#include <juce_data_structures/juce_data_structures.h>

class NimbraAudioProcessor;

// One undo step: the whole state before and after an edit. Steps are never merged, so each
// begin/commit pair stays one entry in the history.
//
// The history may hold tens of thousands of steps, so the two snapshots are kept as the
// trees' compressed binary form rather than as live trees, which cost about 8 KB each.
class FullStateUndoAction : public juce::UndoableAction
{
public:
    FullStateUndoAction(NimbraAudioProcessor& processor, const juce::ValueTree& before,
                        const juce::ValueTree& after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }

    juce::ValueTree getBeforeState() const { return unpack(beforeState); }
    juce::ValueTree getAfterState() const { return unpack(afterState); }

private:
    static juce::MemoryBlock pack(const juce::ValueTree& tree);
    static juce::ValueTree unpack(const juce::MemoryBlock& packed);
    bool restore(const juce::ValueTree& state);

    NimbraAudioProcessor* owner;
    juce::MemoryBlock beforeState; // empty when there is no valid tree
    juce::MemoryBlock afterState;
    bool firstPerform = true;
};
