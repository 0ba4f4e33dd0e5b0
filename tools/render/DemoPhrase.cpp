/*
 * Synthesises the demo phrase sample by sample. Each note in the fixed table becomes a sum of four
 * decaying harmonics, shaped by a short attack, a linear release and an exponential decay. The
 * note is then panned and added into a stereo buffer of fixed length.
 */
#include "DemoPhrase.h"

#include <cmath>

namespace nimbra::render
{
namespace
{
struct Note
{
    double startSeconds, midiNote, lengthSeconds;
    // Panning only turns down the far side: a pan of 0.3 gives left gain 0.7 and right gain 1.0.
    float pan; // -1 left .. 1 right
};

// A rising and falling figure in A minor, with a held low note underneath.
constexpr Note phrase[] = {{0.00, 57, 1.6, -0.2f}, {0.40, 64, 0.5, 0.3f},  {0.80, 67, 0.5, -0.4f},
                           {1.20, 69, 0.7, 0.4f},  {1.90, 72, 0.9, -0.1f}, {2.80, 71, 0.5, 0.5f},
                           {3.30, 67, 0.6, -0.5f}, {3.90, 64, 1.2, 0.2f},  {0.00, 45, 5.0, 0.0f}};

constexpr double phraseSeconds = 5.5;
} // namespace

juce::AudioBuffer<float> synthesiseDemoPhrase()
{
    // 5.5 seconds at 48 kHz gives 264000 frames per channel; anything past that end is cut.
    const int length = static_cast<int>(phraseSeconds * demoSampleRate);
    juce::AudioBuffer<float> buffer(2, length);
    buffer.clear();

    for (const auto& note : phrase)
    {
        // MIDI note to frequency with note 69 at 440 Hz; the held note 45 gives 110 Hz.
        const double hz = 440.0 * std::pow(2.0, (note.midiNote - 69.0) / 12.0);
        const int start = static_cast<int>(note.startSeconds * demoSampleRate);
        const int samples = static_cast<int>(note.lengthSeconds * demoSampleRate);
        const float leftGain = note.pan > 0.0f ? 1.0f - note.pan : 1.0f;
        const float rightGain = note.pan < 0.0f ? 1.0f + note.pan : 1.0f;
        for (int i = 0; i < samples && start + i < length; ++i)
        {
            const double t = i / demoSampleRate;
            // Full level after 4 ms, then a linear fall to zero over the note's last 50 ms (2400
            // samples).
            const double attack = std::min(1.0, t / 0.004);
            const double release = std::min(1.0, (samples - i) / (0.05 * demoSampleRate));
            const double envelope = attack * release * std::exp(-2.5 * t);
            // A few decaying partials make a soft plucked tone.
            double tone = 0.0;
            // Partial n starts at amplitude 1/n and decays faster than the ones below it.
            for (int partial = 1; partial <= 4; ++partial)
                tone += std::sin(2.0 * M_PI * hz * partial * t) * std::exp(-1.5 * partial * t) /
                        partial;
            const auto value = static_cast<float>(0.18 * envelope * tone);
            // addSample sums into the buffer, so overlapping notes add together.
            buffer.addSample(0, start + i, value * leftGain);
            buffer.addSample(1, start + i, value * rightGain);
        }
    }
    return buffer;
}
} // namespace nimbra::render
