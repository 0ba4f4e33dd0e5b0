/*
 * Sizes, clears and configures the swept delay whose sample loop is in the header; setAmount()
 * uses the sample rate stored by prepare(), so prepare() comes first.
 */
#include "processor/engine/MotionDelay.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>

namespace nimbra::engine
{

int MotionDelay::lengthFor(double rate)
{
    const auto maximumDelay = static_cast<int>(std::ceil(0.08 * validSampleRate(rate)));
    // At 48 kHz: ceil(0.08 * 48000) = 3840, plus 16 gives 3856; the 240 floor applies only below 3
    // kHz.
    return std::max(maximumDelay, 240) + 16;
}

void MotionDelay::prepare(double rate)
{
    sampleRate = validSampleRate(rate);
    const int newLength = lengthFor(sampleRate);
    if (newLength != lengthSamples)
    {
        leftLine.assign(static_cast<std::size_t>(newLength), 0.0f);
        rightLine.assign(static_cast<std::size_t>(newLength), 0.0f);
        lengthSamples = newLength;
        holdsAudio = false;
    }
    reset();
}

void MotionDelay::reset()
{
    // Zeroes the lines only if process() has written them since the last clear.
    if (holdsAudio)
    {
        std::fill(leftLine.begin(), leftLine.end(), 0.0f);
        std::fill(rightLine.begin(), rightLine.end(), 0.0f);
        holdsAudio = false;
    }
    writeIndex = 0;
    phaseRadians = 0.0;
}

void MotionDelay::setAmount(float amount)
{
    const auto rate = static_cast<float>(sampleRate);
    baseDelaySamples = 0.0105f * rate;
    depthSamples = 0.0055f * rate * amount;
    wetAmount = 0.6f * amount;
    phaseIncrement = (0.7 * amount + 0.16) * twoPi / sampleRate;
}

} // namespace nimbra::engine
