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

    void process(float& left, float& right);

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

inline void Diffuser::process(float& left, float& right)
{
    if (!active)
        return;

    const float g = allpassGain;
    float l = left;
    float r = right;
    for (std::size_t s = 0; s < stageCount; ++s)
    {
        const float inLeft = l + crossFeed[s] * r;
        const float inRight = r + crossFeed[s] * l;

        auto& line = lines[s];
        const int w = writeIndices[s];
        int readLeft = w - delays[2 * s];
        if (readLeft < 0)
            readLeft += lengthSamples;
        int readRight = w - delays[2 * s + 1];
        if (readRight < 0)
            readRight += lengthSamples;

        l = -g * inLeft + line.left[static_cast<std::size_t>(readLeft)];
        r = -g * inRight + line.right[static_cast<std::size_t>(readRight)];
        line.left[static_cast<std::size_t>(w)] = inLeft + g * l;
        line.right[static_cast<std::size_t>(w)] = inRight + g * r;
        writeIndices[s] = w + 1 == lengthSamples ? 0 : w + 1;
    }
    holdsAudio = true;

    left += outputAmount * (l - left);
    right += outputAmount * (r - right);
}
} // namespace nimbra::engine
