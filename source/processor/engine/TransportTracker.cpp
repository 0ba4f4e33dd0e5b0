/*
 * Reads the host play head into a per-block snapshot and compares consecutive blocks to spot
 * playback starts and position jumps. Each block calls detectRestart before processing and
 * endBlock after it. endBlock projects where the play head should be when the next block begins,
 * and detectRestart checks the next snapshot against that projection.
 */
#include "processor/engine/TransportTracker.h"

#include <cmath>

namespace nimbra::engine
{
TransportSnapshot TransportSnapshot::read(juce::AudioPlayHead* playHead)
{
    TransportSnapshot snapshot;
    if (playHead == nullptr)
        return snapshot;
    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return snapshot;

    snapshot.isPlaying = position->getIsPlaying();
    if (const auto bpm = position->getBpm();
        bpm.hasValue() && std::isfinite(*bpm) && *bpm >= 20.0 && *bpm <= 400.0)
        snapshot.tempoBpm = *bpm;
    if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite(*ppq))
    {
        snapshot.hasPpq = true;
        snapshot.ppq = *ppq;
    }
    return snapshot;
}

void TransportTracker::reset()
{
    transportSeen = false;
    wasPlaying = false;
    hasExpectedPpq = false;
    expectedPpq = 0.0;
}

bool TransportTracker::detectRestart(const TransportSnapshot& now)
{
    bool restart = false;
    if (!transportSeen)
    {
        transportSeen = true;
    }
    else if (now.isPlaying)
    {
        // A jump is only judged when both this block and the previous one reported a position. For
        // example, a 512-sample block at 48 kHz and 120 bpm advances about 0.021 quarter notes,
        // which is within the 0.03 tolerance.
        const bool jumped = now.hasPpq && hasExpectedPpq &&
                            std::abs(now.ppq - expectedPpq) > jumpToleranceQuarterNotes;
        // The first block ever seen never restarts, and a stopped transport never restarts.
        restart = !wasPlaying || jumped;
    }
    wasPlaying = now.isPlaying;
    return restart;
}

void TransportTracker::endBlock(const TransportSnapshot& now, int numSamples, double sampleRate)
{
    hasExpectedPpq = now.hasPpq;
    if (now.hasPpq)
        expectedPpq = now.ppq + numSamples / (60.0 * sampleRate / now.tempoBpm);
}
} // namespace nimbra::engine
