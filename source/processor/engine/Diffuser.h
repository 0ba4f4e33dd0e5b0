#pragma once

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
} // namespace nimbra::engine
