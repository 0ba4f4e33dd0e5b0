#pragma once

#include <juce_data_structures/juce_data_structures.h>

class NimbraAudioProcessor;

// One undo step: the whole state before and after an edit. Steps are never merged, so each
// begin/commit pair stays one entry in the history.
class FullStateUndoAction : public juce::UndoableAction
{
public:
    FullStateUndoAction(NimbraAudioProcessor& processor, juce::ValueTree before,
                        juce::ValueTree after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1; }

private:
    bool restore(const juce::ValueTree& state);

    NimbraAudioProcessor* owner;
    juce::ValueTree beforeState;
    juce::ValueTree afterState;
    bool firstPerform = true;
};
