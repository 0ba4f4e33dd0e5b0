#include "processor/PluginProcessor.h"

#include <cmath>

void NimbraAudioProcessor::prepareToPlay(double sampleRate, int)
{
    preparedSampleRate.store(std::isfinite(sampleRate) && sampleRate > 1.0 ? sampleRate : 44100.0);
    resetGrainEngine();
    clearCaptureBuffer();
}

void NimbraAudioProcessor::releaseResources() {}

void NimbraAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    auto input = getBusBuffer(buffer, true, 0);
    auto output = getBusBuffer(buffer, false, 0);
    if (input.getNumChannels() == 0 || output.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    // Until the engine lands the block passes through, a mono input feeding every output.
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        const int source = juce::jmin(channel, input.getNumChannels() - 1);
        if (source != channel)
            output.copyFrom(channel, 0, input, source, 0, buffer.getNumSamples());
    }
}

void NimbraAudioProcessor::clearEffectState() {}

void NimbraAudioProcessor::resetGrainEngine()
{
    activeGrainCount.store(0);
    clearEffectState();
}

void NimbraAudioProcessor::clearCaptureBuffer()
{
    captureFill.store(0);
}
