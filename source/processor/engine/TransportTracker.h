#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nimbra::engine
{
// What one block learns from the host's play head.
struct TransportSnapshot
{
    bool isPlaying = false;
    double tempoBpm = 120.0;
    bool hasPpq = false;
    double ppq = 0.0;

    // Tempo outside 20..400 bpm, or missing, counts as 120.
    static TransportSnapshot read(juce::AudioPlayHead* playHead);
};

// Notices playback starts and play-head jumps, which restart the grain engine so the texture
// lines up with the first sample of playback.
class TransportTracker
{
public:
    static constexpr double jumpToleranceQuarterNotes = 0.03;

    void reset();

    // Called once per block before any processing; true when the engine must restart.
    bool detectRestart(const TransportSnapshot& now);

    // Called once per block after processing: where the next block should start.
    void endBlock(const TransportSnapshot& now, int numSamples, double sampleRate);

private:
    bool transportSeen = false;
    bool wasPlaying = false;
    bool hasExpectedPpq = false;
    double expectedPpq = 0.0;
};
} // namespace nimbra::engine
