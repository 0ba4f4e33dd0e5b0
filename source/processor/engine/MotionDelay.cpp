#include "processor/engine/MotionDelay.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>

namespace nimbra::engine
{
namespace
{
constexpr int minimumUsableLength = 9;
}

int MotionDelay::lengthFor(double rate)
{
    const auto maximumDelay = static_cast<int>(std::ceil(0.08 * validSampleRate(rate)));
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

float MotionDelay::readChannel(const std::vector<float>& line, float delaySamples) const
{
    // The delay is shorter than the line, so one conditional add reduces the position.
    double position = static_cast<double>(writeIndex) - static_cast<double>(delaySamples);
    if (position < 0.0)
        position += lengthSamples;
    const int i0 = static_cast<int>(position);
    const int i1 = i0 + 1 == lengthSamples ? 0 : i0 + 1;
    const auto fraction = static_cast<float>(position - i0);
    const float a = line[static_cast<std::size_t>(i0)];
    return a + (line[static_cast<std::size_t>(i1)] - a) * fraction;
}

void MotionDelay::process(float& left, float& right)
{
    if (lengthSamples < minimumUsableLength)
        return;

    float delayLeft = baseDelaySamples;
    float delayRight = baseDelaySamples;
    if (depthSamples != 0.0f)
    {
        // sin(phase + pi) is -sin(phase) to well within single precision.
        const auto sweep = static_cast<float>(std::sin(phaseRadians));
        delayLeft = baseDelaySamples + depthSamples * sweep;
        delayRight = baseDelaySamples - depthSamples * sweep;
    }

    const float delayedLeft = readChannel(leftLine, delayLeft);
    const float delayedRight = readChannel(rightLine, delayRight);

    leftLine[static_cast<std::size_t>(writeIndex)] = left;
    rightLine[static_cast<std::size_t>(writeIndex)] = right;
    holdsAudio = true;
    if (++writeIndex == lengthSamples)
        writeIndex = 0;

    left = left * (1.0f - wetAmount) + delayedLeft * wetAmount;
    right = right * (1.0f - wetAmount) + delayedRight * wetAmount;

    phaseRadians += phaseIncrement;
    if (phaseRadians >= twoPi)
        phaseRadians -= twoPi;
}
} // namespace nimbra::engine
