#pragma once

#include "processor/engine/EngineMath.h"

#include <algorithm>
#include <vector>

namespace nimbra::engine
{
// A stereo delay swept between 5 and 16 ms at full depth, channels in opposite phase. The line
// always records, so raising the amount starts from real history instead of silence.
class MotionDelay
{
public:
    static int lengthFor(double sampleRate);

    void prepare(double sampleRate);
    void reset();

    // Per block: amount m in [0, 1], already scaled by the depth.
    void setAmount(float amount);

    void process(float& left, float& right);

    int getLength() const { return lengthSamples; }
    int getWriteIndex() const { return writeIndex; }
    double getPhase() const { return phaseRadians; }

private:
    static constexpr int minimumUsableLength = 9;

    float readChannel(const std::vector<float>& line, float delaySamples) const;

    std::vector<float> leftLine, rightLine;
    int lengthSamples = 0;
    int writeIndex = 0;
    bool holdsAudio = false;
    double sampleRate = 44100.0;
    double phaseRadians = 0.0;

    float baseDelaySamples = 0.0f;
    float depthSamples = 0.0f;
    float wetAmount = 0.0f;
    double phaseIncrement = 0.0;
};

inline float MotionDelay::readChannel(const std::vector<float>& line, float delaySamples) const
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

inline void MotionDelay::process(float& left, float& right)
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
