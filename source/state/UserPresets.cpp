#include "processor/PluginProcessor.h"

juce::StringArray NimbraAudioProcessor::getUserPresetNames() const
{
    return presetManager.getUserPresetNames();
}

bool NimbraAudioProcessor::saveUserPreset(const juce::String&) { return false; }
bool NimbraAudioProcessor::loadUserPreset(const juce::String&) { return false; }
bool NimbraAudioProcessor::deleteUserPreset(const juce::String&) { return false; }
bool NimbraAudioProcessor::renameUserPreset(const juce::String&, const juce::String&) { return false; }
