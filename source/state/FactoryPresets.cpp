#include "processor/PluginProcessor.h"

juce::StringArray NimbraAudioProcessor::getFactoryPresetNames() const { return {}; }
void NimbraAudioProcessor::applyFactoryPreset(const juce::String&) {}
