#pragma once

#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

class NimbraAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit NimbraAudioProcessorEditor(NimbraAudioProcessor& owner);
    ~NimbraAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    NimbraAudioProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NimbraAudioProcessorEditor)
};
