#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nimbra::render
{
// A short stereo phrase of plucked notes, synthesised so the renderer needs no sample files.
inline constexpr double demoSampleRate = 48000.0;

juce::AudioBuffer<float> synthesiseDemoPhrase();
} // namespace nimbra::render
