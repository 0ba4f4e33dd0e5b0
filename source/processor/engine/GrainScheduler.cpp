/*
 * Turns per-block grain settings into grains. processSample counts down to each onset, and
 * runOnset sets the next interval from the rate or the tempo and starts up to six grains.
 * attemptGrain works out each grain's start, length, direction, fade, pan and level from the
 * capture buffer's fill and write position. beginBlock must run before each block, because it
 * stores the settings, depth and tempo and sets the drift oscillator's speed.
 */
#include "processor/engine/GrainScheduler.h"

#include "processor/engine/CaptureBuffer.h"
#include "processor/engine/EngineMath.h"
#include "processor/engine/GrainVoices.h"

#include <algorithm>

namespace nimbra::engine
{
void GrainScheduler::prepare(double newSampleRate)
{
    sampleRate = validSampleRate(newSampleRate);
}

void GrainScheduler::beginBlock(const GrainSettings& settings, float depth, double tempoBpm)
{
    block = settings;
    depthT = depth;
    tempo = tempoBpm;
    const float drift = unitFromPercent(settings.driftPercent) * depth;
    // The drift oscillator runs at 0.025 Hz with no drift and 0.215 Hz at full drift, converted to
    // radians per sample.
    driftIncrement = (0.19 * drift + 0.025) * twoPi / sampleRate;
}

double GrainScheduler::baseIntervalSamples() const
{
    // A sync index above 0 ties the interval to the tempo: index 2 at 120 BPM and 48000 Hz gives
    // 24000 times 0.5, which is 12000 samples.
    const int sync = nearestInt(block.rateSyncIndex);
    if (sync > 0)
    {
        static constexpr double noteFactors[] = {1.0, 0.5, 0.25, 0.125};
        return (60.0 * sampleRate / tempo) * noteFactors[std::min(sync, 4) - 1];
    }
    const double rateHz = clampTo(static_cast<double>(block.grainRateHz), 0.5, 60.0);
    // The free rate is limited to 0.5 to 60 Hz; 14 Hz at 48000 Hz gives about 3428.6 samples.
    return std::max(1.0, sampleRate / rateHz);
}

void GrainScheduler::runOnset(GrainVoices& voices, const CaptureBuffer& capture)
{
    double interval = baseIntervalSamples();
    // The onset drift is deliberately independent of the depth.
    const double drift = unitFromPercent(block.driftPercent);
    const double modulation =
        clampTo(1.0 + 0.1 * drift * std::sin(0.81 * driftPhase + 0.65), 0.86, 1.14);
    interval *= modulation;
    samplesUntilNextOnset = std::max(1, nearestInt(interval));

    const double onsetRateHz = sampleRate / std::max(1.0, interval);
    // Density rounds to between one and six grains per onset.
    const int count = clampTo(nearestInt(block.density), 1, 6);
    for (int k = 0; k < count; ++k)
        attemptGrain(k, count, onsetRateHz, voices, capture);
}

void GrainScheduler::attemptGrain(int k, int count, double onsetRateHz, GrainVoices& voices,
                                  const CaptureBuffer& capture)
{
    const int fill = capture.getFill();
    if (capture.getLength() < CaptureBuffer::minimumUsableLength || fill < minimumFillForGrains)
        return;

    const float driftDepth = unitFromPercent(block.driftPercent) * depthT;
    const auto phase = driftPhase;

    const float sizeMs = clampTo(block.grainSizeMs, 8.0f, 800.0f);
    const float sizeModulation =
        std::sin(static_cast<float>(0.73 * phase + 1.15)) * driftDepth * 0.18f;
    const float modulatedMs = clampTo((1.0f + sizeModulation) * sizeMs, 8.0f, 800.0f);
    // At 48000 Hz a 120 ms grain is 5760 samples.
    const int lengthSamples = std::max(8, nearestInt(modulatedMs * sampleRate * 0.001));

    const float u1 = random.nextUnit();
    const bool reversed = clampTo(unitFromPercent(block.reversePercent) * depthT, 0.0f, 1.0f) > u1;

    const float windowSeconds = clampTo(block.captureLengthSeconds, 1.0f, 8.0f);
    const int windowSamples = std::max(64, nearestInt(windowSeconds * sampleRate));
    const int span = std::min(windowSamples - 8, fill - 8);
    // No grain starts when the usable history is too short to hold it with margin.
    if (span <= lengthSamples + 24)
        return;

    const double positionAmount = unitFromPercent(block.positionPercent) * depthT;
    const double jitterAmount = unitFromPercent(block.jitterPercent) * depthT;

    // Distances count backwards from the write position: lo is the newest allowed start.
    const double lo = lengthSamples + 16;
    const double range = std::max(0.0, span - lo);
    const double base = lo + positionAmount * range;
    const double jitterSamples = std::min(0.55 * range, 1.25 * sampleRate) * jitterAmount;
    // Spreads one onset's grains symmetrically about the base: three grains of 5760 samples get
    // offsets of -259.2, 0 and 259.2.
    const double clusterOffset = (k - (count - 1) / 2.0) * lengthSamples * 0.045;
    const double driftRange = std::min(0.3 * range, 0.7 * sampleRate);
    const double driftOffset = std::sin(0.31 * k + phase) * driftDepth * driftRange;

    const float u2 = random.nextUnit();
    const double distance =
        clampTo(base + (2.0 * u2 - 1.0) * jitterSamples + clusterOffset + driftOffset, lo,
                static_cast<double>(span));

    // u1 and u2 have already been drawn, so a full pool still advances the random sequence.
    const int slot = voices.findFreeSlot();
    if (slot < 0)
        return;

    const double smooth = unitFromPercent(block.smoothPercent);
    const int fadeRequest = nearestInt(lengthSamples * (0.025 + 0.455 * smooth));
    // With smooth at 62% and a length of 5760, the request is 1769, which is under the half-length
    // cap of 2880.
    const int fade = fadeRequest <= 0 ? 1 : std::min(lengthSamples / 2, fadeRequest);

    const float spread = unitFromPercent(block.spreadPercent) * depthT;
    const float panDrift = std::sin(static_cast<float>(0.47 * phase + 2.35)) * driftDepth * 0.38f;
    const float u3 = random.nextUnit();
    const float pan = clampTo(panDrift + (2.0f * u3 - 1.0f) * spread, -1.0f, 1.0f);
    // Panning only ever lowers one side: a pan of 1 leaves the left at 0.18 and the right at 1.
    const float panLeft = pan > 0.0f ? 1.0f - 0.82f * pan : 1.0f;
    const float panRight = pan < 0.0f ? 1.0f + 0.82f * pan : 1.0f;

    const double overlap = (lengthSamples / sampleRate) * onsetRateHz * count;
    // Scales by the square root of how many grains overlap: 5760 samples at 48000 Hz, an
    // unmodulated 14 Hz onset rate and two grains give 3.36, so the amplitude is about 0.50.
    const auto amplitude = static_cast<float>(0.92 / std::sqrt(std::max(1.0, overlap)));

    Grain grain;
    grain.active = true;
    // The start lies distance samples behind the write index, wrapped into the buffer.
    grain.readPosition = wrapPosition(capture.getWriteIndex() - distance, capture.getLength());
    grain.increment = reversed ? -1.0 : 1.0;
    grain.age = 0;
    grain.length = lengthSamples;
    grain.fadeLength = fade;
    grain.gainLeft = panLeft * amplitude;
    grain.gainRight = panRight * amplitude;
    voices.start(slot, grain);
}
} // namespace nimbra::engine
