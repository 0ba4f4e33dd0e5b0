#pragma once

#include "processor/engine/GrainScheduler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace nimbra::engine
{
// The raw (plain) value of every control for one block, non-finite values already zeroed.
struct EngineParameterValues
{
    bool powerOn = true;
    float transformPercent = 0.0f;
    GrainSettings grains;
    float feedbackPercent = 0.0f;
    bool freezeOn = false;
    float hpfHz = 20.0f;
    float lpfHz = 20000.0f;
    float motionPercent = 0.0f;
    float diffusePercent = 0.0f;
    float spacePercent = 0.0f;
    float spaceSizePercent = 0.0f;
    float colorPercent = 0.0f;
    float widthPercent = 100.0f;
    float mixPercent = 100.0f;
    float outputDb = 0.0f;

    // Global depth T in [0, 1].
    float depth() const;
};

// Looks the parameter atomics up once, so the audio thread reads them without a search.
class ParameterSource
{
public:
    explicit ParameterSource(juce::AudioProcessorValueTreeState& state);

    EngineParameterValues read() const;

private:
    struct Slots
    {
        std::atomic<float>*power, *transform, *grainSize, *grainRate, *density, *position, *jitter,
            *drift, *reverse, *spread, *feedback, *smooth, *captureLength, *rateSync, *freeze, *hpf,
            *lpf, *motion, *diffuse, *space, *spaceSize, *color, *width, *mix, *output;
    };

    Slots slots;
};
} // namespace nimbra::engine
