#pragma once

#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra::test
{
// The private home folder the test main created for this run.
juce::File testHomeDirectory();

// Sets a parameter the way a host or preset does: plain value, notifying listeners.
void setPlainValue(NimbraAudioProcessor& processor, const juce::String& id, float plainValue);

float plainValue(NimbraAudioProcessor& processor, const juce::String& id);
} // namespace nimbra::test
