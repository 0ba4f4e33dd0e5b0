#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nimbra::engine
{
// Dry/wet mix, output gain and the power crossfade, each smoothed per sample. At power 0 the
// result is exactly the dry input; the output gain applies to the dry share of the mix too.
class OutputStage
{
public:
    static constexpr double mixRampSeconds = 0.025;
    static constexpr double gainRampSeconds = 0.025;
    static constexpr double powerRampSeconds = 0.020;

    // Output gain for a level in dB: silence at or below -100 dB.
    static float gainFromDecibels(float decibels);

    // Sets the ramp lengths and jumps straight to the given values.
    void prepare(double sampleRate, float mix, float gain, float power);
    void setTargets(float mix, float gain, float power);

    struct Frame
    {
        float mix, gain, power;
    };

    Frame next()
    {
        return {mixSmoothed.getNextValue(), gainSmoothed.getNextValue(),
                powerSmoothed.getNextValue()};
    }

    static float mixSample(float dry, float wet, const Frame& f)
    {
        return dry + f.power * ((dry + f.mix * (wet - dry)) * f.gain - dry);
    }

    // True while no ramp is running: every next() returns the same frame.
    bool isSteady() const
    {
        return !mixSmoothed.isSmoothing() && !gainSmoothed.isSmoothing() &&
               !powerSmoothed.isSmoothing();
    }

    float currentPower() const { return powerSmoothed.getCurrentValue(); }

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoothed, gainSmoothed,
        powerSmoothed;
};
} // namespace nimbra::engine
