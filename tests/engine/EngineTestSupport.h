/*
 * Shared helpers for engine tests: a play head the test scripts, seeded preparation, a
 * two-frequency test tone, block-wise in-place processing and a per-channel difference measure.
 * Tests prepare with prepareSeeded, build a signal with makeTone and push it through
 * processInBlocks.
 */
#pragma once

#include "common/TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <optional>

namespace nimbra::test
{
// A host transport the test controls block by block.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        // With hasPosition false the play head reports no position at all.
        if (!hasPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying(playing);
        // Tempo and position are only set when the test gave them, so each can be left unknown on
        // its own.
        if (bpm)
            info.setBpm(*bpm);
        if (ppq)
            info.setPpqPosition(*ppq);
        return info;
    }

    bool hasPosition = true;
    bool playing = false;
    std::optional<double> bpm;
    std::optional<double> ppq;
};

// The seed is set before prepareToPlay, and the rate and block size are recorded on the processor,
// so runs with the same arguments start from the same seed.
inline void prepareSeeded(NimbraAudioProcessor& processor, double sampleRate, int blockSize,
                          juce::uint32 seed = 12345)
{
    processor.setRandomSeed(seed);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
}

// A stereo test tone: different frequencies per channel so channel mix-ups show.
inline juce::AudioBuffer<float> makeTone(int channels, int numSamples, double sampleRate,
                                         float amplitude = 0.5f, int startSample = 0)
{
    juce::AudioBuffer<float> buffer(channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const double hz = c == 0 ? 220.0 : 330.0;
            // startSample shifts time, so a second call starting at the first call's length
            // continues the same sine without a jump.
            const double t = (startSample + i) / sampleRate;
            buffer.setSample(c, i, amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * t)));
        }
    return buffer;
}

// Runs a long signal through the processor in host-sized blocks, in place.
inline void processInBlocks(NimbraAudioProcessor& processor, juce::AudioBuffer<float>& signal,
                            int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // The last block takes whatever is left; 1000 samples in blocks of 512 are processed as
        // 512 and then 488.
        const int n = std::min(blockSize, signal.getNumSamples() - start);
        // The view points into the signal's own channel data, so the processor writes its output
        // over the input.
        juce::AudioBuffer<float> view(signal.getArrayOfWritePointers(), signal.getNumChannels(),
                                      start, n);
        processor.processBlock(view, midi);
    }
}

inline void processSilence(NimbraAudioProcessor& processor, int numSamples, int blockSize)
{
    juce::AudioBuffer<float> silence(2, numSamples);
    silence.clear();
    processInBlocks(processor, silence, blockSize);
}

inline float maxAbsDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                              int channel, int start, int numSamples)
{
    // Finds the largest absolute difference on one channel over [start, start + numSamples); both
    // buffers must hold that range.
    float worst = 0.0f;
    for (int i = start; i < start + numSamples; ++i)
        worst = std::max(worst, std::abs(a.getSample(channel, i) - b.getSample(channel, i)));
    return worst;
}
} // namespace nimbra::test
