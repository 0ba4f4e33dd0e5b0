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

    void process(float& left, float& right) { process(&left, &right, 1); }
    void process(float* left, float* right, int numSamples);

    int getLength() const { return lengthSamples; }
    int getWriteIndex() const { return writeIndex; }
    double getPhase() const { return phaseRadians; }

private:
    static constexpr int minimumUsableLength = 9;

    static float readChannel(const float* line, int length, int writeIndex, float delaySamples);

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

inline float MotionDelay::readChannel(const float* line, int length, int writeIndex,
                                      float delaySamples)
{
    // The delay is shorter than the line, so one conditional add reduces the position.
    double position = static_cast<double>(writeIndex) - static_cast<double>(delaySamples);
    if (position < 0.0)
        position += length;
    const int i0 = static_cast<int>(position);
    const int i1 = i0 + 1 == length ? 0 : i0 + 1;
    const auto fraction = static_cast<float>(position - i0);
    const float a = line[i0];
    return a + (line[i1] - a) * fraction;
}

inline void MotionDelay::process(float* left, float* right, int numSamples)
{
    if (lengthSamples < minimumUsableLength || numSamples <= 0)
        return;

    float* lineLeft = leftLine.data();
    float* lineRight = rightLine.data();
    const int length = lengthSamples;
    const float base = baseDelaySamples;
    const float depth = depthSamples;
    const float wet = wetAmount;
    const float dry = 1.0f - wetAmount;
    int w = writeIndex;
    double phase = phaseRadians;

    for (int i = 0; i < numSamples; ++i)
    {
        float delayLeft = base;
        float delayRight = base;
        if (depth != 0.0f)
        {
            // sin(phase + pi) is -sin(phase) to well within single precision.
            const auto sweep = static_cast<float>(std::sin(phase));
            delayLeft = base + depth * sweep;
            delayRight = base - depth * sweep;
        }

        const float inLeft = left[i];
        const float inRight = right[i];
        // With no motion the delayed signal is weighted by 0: skip the reads, keep recording.
        if (wet != 0.0f)
        {
            const float delayedLeft = readChannel(lineLeft, length, w, delayLeft);
            const float delayedRight = readChannel(lineRight, length, w, delayRight);
            left[i] = inLeft * dry + delayedLeft * wet;
            right[i] = inRight * dry + delayedRight * wet;
        }
        lineLeft[w] = inLeft;
        lineRight[w] = inRight;
        if (++w == length)
            w = 0;

        phase += phaseIncrement;
        if (phase >= twoPi)
            phase -= twoPi;
    }

    writeIndex = w;
    phaseRadians = phase;
    holdsAudio = true;
}
} // namespace nimbra::engine
