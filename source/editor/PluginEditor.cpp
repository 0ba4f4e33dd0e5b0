#include "editor/PluginEditor.h"

NimbraAudioProcessorEditor::NimbraAudioProcessorEditor(NimbraAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), processorRef(owner)
{
    setSize(1120, 667);
}

NimbraAudioProcessorEditor::~NimbraAudioProcessorEditor() = default;

void NimbraAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff101418));
}

void NimbraAudioProcessorEditor::resized() {}
