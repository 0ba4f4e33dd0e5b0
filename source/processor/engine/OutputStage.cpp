/*
 * Converts dB to gain and sets up the three linear ramps that next() advances; prepare() snaps
 * each to its value, while setTargets() lets each glide over its own ramp time.
 */
#include "processor/engine/OutputStage.h"

#include <cmath>

namespace nimbra::engine
{
float OutputStage::gainFromDecibels(float decibels)
{
    // A NaN or infinite level falls back to 0 dB, which is unity gain.
    if (!std::isfinite(decibels))
        decibels = 0.0f;
    return decibels > -100.0f ? std::pow(10.0f, decibels / 20.0f) : 0.0f;
}

void OutputStage::prepare(double sampleRate, float mix, float gain, float power)
{
    mixSmoothed.reset(sampleRate, mixRampSeconds);
    gainSmoothed.reset(sampleRate, gainRampSeconds);
    powerSmoothed.reset(sampleRate, powerRampSeconds);
    mixSmoothed.setCurrentAndTargetValue(mix);
    gainSmoothed.setCurrentAndTargetValue(gain);
    powerSmoothed.setCurrentAndTargetValue(power);
}

void OutputStage::setTargets(float mix, float gain, float power)
{
    mixSmoothed.setTargetValue(mix);
    gainSmoothed.setTargetValue(gain);
    powerSmoothed.setTargetValue(power);
}
} // namespace nimbra::engine
