/*
 * Runs a stereo signal through four all-pass stages in series, each first feeding a little of one
 * side into the other, and blends the result with the dry input. prepare must come first because
 * it sizes the lines and sets every delay; setAmount then sets gain, cross-feed and mix once per
 * block. process keeps write positions and line pointers in locals for the block, stores the
 * positions back at the end, and marks the lines as holding audio so that reset knows to zero
 * them.
 */
#pragma once

#include "processor/engine/EngineMath.h"

#include <array>
#include <cstddef>
#include <vector>

namespace nimbra::engine
{
// Four cross-fed stereo all-pass stages that smear transients. While switched off its lines
// keep their contents, so switching it back on replays what they held.
class Diffuser
{
public:
    static constexpr int stageCount = 4;

    static int lengthFor(double sampleRate);
    // Stage s left is index 2s, right 2s + 1.
    static int delaySamplesFor(int index, double sampleRate);

    void prepare(double sampleRate);
    void reset();

    // Per block: amount d in [0, 1], already scaled by the depth.
    void setAmount(float amount);

    void process(float& left, float& right) { process(&left, &right, 1); }
    void process(float* left, float* right, int numSamples);

    int getLength() const { return lengthSamples; }
    int delaySamples(int index) const { return delays[static_cast<std::size_t>(index)]; }
    int writeIndex(int stage) const { return writeIndices[static_cast<std::size_t>(stage)]; }

private:
    struct Line
    {
        std::vector<float> left, right;
    };

    std::array<Line, stageCount> lines;
    std::array<int, stageCount> writeIndices{};
    std::array<int, stageCount * 2> delays{};
    int lengthSamples = 0;
    bool holdsAudio = false;

    bool active = false;
    float allpassGain = 0.0f;
    float outputAmount = 0.0f;
    std::array<float, stageCount> crossFeed{};
};

inline void Diffuser::process(float* left, float* right, int numSamples)
{
    if (!active || numSamples <= 0)
        return;

    const float g = allpassGain;
    const float amount = outputAmount;
    const int length = lengthSamples;
    float* lineLeft[stageCount];
    float* lineRight[stageCount];
    int w[stageCount];
    for (std::size_t s = 0; s < stageCount; ++s)
    {
        lineLeft[s] = lines[s].left.data();
        lineRight[s] = lines[s].right.data();
        w[s] = writeIndices[s];
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = left[i];
        const float y = right[i];
        float l = x;
        float r = y;
        for (std::size_t s = 0; s < stageCount; ++s)
        {
            const float inLeft = l + crossFeed[s] * r;
            const float inRight = r + crossFeed[s] * l;

            // Delays never exceed length - 2, so one addition of the length brings any negative
            // read index into range.
            int readLeft = w[s] - delays[2 * s];
            if (readLeft < 0)
                readLeft += length;
            int readRight = w[s] - delays[2 * s + 1];
            if (readRight < 0)
                readRight += length;

            // All-pass step: the output is minus g times the input plus the delayed value, and the
            // line stores the input plus g times the output; g runs from 0.18 to 0.72.
            l = -g * inLeft + lineLeft[s][readLeft];
            r = -g * inRight + lineRight[s][readRight];
            lineLeft[s][w[s]] = inLeft + g * l;
            lineRight[s][w[s]] = inRight + g * r;
            w[s] = w[s] + 1 == length ? 0 : w[s] + 1;
        }
        // Wet blend: at amount 1 the mix is 0.88, which keeps 12% of the dry sample.
        left[i] = x + amount * (l - x);
        right[i] = y + amount * (r - y);
    }

    for (std::size_t s = 0; s < stageCount; ++s)
        writeIndices[s] = w[s];
    holdsAudio = true;
}
} // namespace nimbra::engine
