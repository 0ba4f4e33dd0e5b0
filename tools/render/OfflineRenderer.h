#pragma once

#include "processor/PluginProcessor.h"

#include <functional>

namespace nimbra::render
{
// Where the audio to render comes from: a file reader or the demo phrase.
struct RenderSource
{
    double sampleRate = 48000.0;
    int numChannels = 2; // 1 or 2
    juce::int64 lengthSamples = 0;
    // Fills dest (numChannels channels) with numSamples samples starting at start.
    std::function<bool(juce::AudioBuffer<float>& dest, juce::int64 start, int numSamples)> read;
};

struct RenderSettings
{
    int blockSize = 512;
    juce::int64 tailSamples = 0;
};

// Runs the prepared processor over the source and then over tailSamples of silence, writing a
// 24-bit WAV. The file appears only when everything has been written: a failure leaves no
// partial output behind. Returns an error message, or an empty string on success.
juce::String renderToWav(NimbraAudioProcessor& processor, const RenderSource& source,
                         const RenderSettings& settings, const juce::File& output,
                         const std::function<void(double fractionDone)>& progress);
} // namespace nimbra::render
