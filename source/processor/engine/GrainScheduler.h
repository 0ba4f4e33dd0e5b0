#pragma once

#include "processor/engine/EngineMath.h"
#include "processor/engine/RandomGenerator.h"

#include <cstdint>

namespace nimbra::engine
{
class CaptureBuffer;
class GrainVoices;

// Raw control values the scheduler uses, read once per block (non-finite already zeroed).
struct GrainSettings
{
    float grainSizeMs = 120.0f;
    float grainRateHz = 14.0f;
    float rateSyncIndex = 0.0f;
    float density = 2.0f;
    float positionPercent = 12.0f;
    float jitterPercent = 8.0f;
    float driftPercent = 20.0f;
    float reversePercent = 0.0f;
    float spreadPercent = 35.0f;
    float smoothPercent = 62.0f;
    float captureLengthSeconds = 4.0f;
};

// Decides when grains start and fills in each new grain: onset clock, slow drift
// oscillator and the random scatter of start, direction and pan.
class GrainScheduler
{
public:
    static constexpr int minimumFillForGrains = 65;

    void prepare(double sampleRate);

    // The next processed sample starts an onset.
    void restartClock() { samplesUntilNextOnset = 0; }
    void resetDrift() { driftPhase = 0.0; }
    void setRandomState(std::uint32_t state) { random.state = state; }
    std::uint32_t getRandomState() const { return random.state; }

    void beginBlock(const GrainSettings& settings, float depth, double tempoBpm);

    // Once per sample: advance the drift oscillator, count down and start grains when due.
    void processSample(GrainVoices& voices, const CaptureBuffer& capture)
    {
        driftPhase += driftIncrement;
        if (driftPhase >= twoPi)
            driftPhase -= twoPi;

        const int countdown = samplesUntilNextOnset--;
        if (countdown <= 1)
            runOnset(voices, capture);
    }

    int getSamplesUntilNextOnset() const { return samplesUntilNextOnset; }
    double getDriftPhase() const { return driftPhase; }

    // The onset interval before drift modulation, in samples.
    double baseIntervalSamples() const;

private:
    void runOnset(GrainVoices& voices, const CaptureBuffer& capture);
    void attemptGrain(int k, int count, double onsetRateHz, GrainVoices& voices,
                      const CaptureBuffer& capture);

    double sampleRate = 44100.0;
    double tempo = 120.0;
    GrainSettings block;
    float depthT = 0.0f;
    double driftIncrement = 0.0;

    int samplesUntilNextOnset = 0;
    double driftPhase = 0.0;
    RandomGenerator random;
};
} // namespace nimbra::engine
