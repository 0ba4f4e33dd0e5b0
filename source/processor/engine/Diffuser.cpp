#include "processor/engine/Diffuser.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>

namespace nimbra::engine
{
namespace
{
// Delay times in milliseconds, indexed as left 2s and right 2s + 1, so each stage's two sides use
// different delays.
constexpr float delayTimesMs[Diffuser::stageCount * 2] = {3.1f, 3.7f, 5.3f,  6.1f,
                                                          7.9f, 8.9f, 11.7f, 13.1f};
constexpr float crossFeedPerAmount[Diffuser::stageCount] = {0.015f, 0.015f, 0.035f, 0.035f};
} // namespace

int Diffuser::lengthFor(double sampleRate)
{
    const auto longest = static_cast<int>(std::ceil(0.03 * validSampleRate(sampleRate)));
    // At least 240 samples plus 16 spare, however low the rate.
    return std::max(longest, 240) + 16;
}

int Diffuser::delaySamplesFor(int index, double sampleRate)
{
    const auto rate = static_cast<float>(validSampleRate(sampleRate));
    // Ties to even, the default rounding mode.
    const auto samples = static_cast<int>(std::nearbyint(rate * delayTimesMs[index] * 0.001f));
    // The upper bound keeps every read at least two frames behind the write; for example 13.1 ms
    // at 48000 Hz is 628.8, stored as 629.
    return clampTo(samples, 1, lengthFor(sampleRate) - 2);
}

void Diffuser::prepare(double sampleRate)
{
    const int newLength = lengthFor(sampleRate);
    // Lines are reallocated only when the length changes; otherwise they keep their size, and
    // reset decides whether to clear them.
    if (newLength != lengthSamples)
    {
        for (auto& line : lines)
        {
            line.left.assign(static_cast<std::size_t>(newLength), 0.0f);
            line.right.assign(static_cast<std::size_t>(newLength), 0.0f);
        }
        lengthSamples = newLength;
        holdsAudio = false;
    }
    for (int i = 0; i < stageCount * 2; ++i)
        delays[static_cast<std::size_t>(i)] = delaySamplesFor(i, sampleRate);
    reset();
}

void Diffuser::reset()
{
    if (holdsAudio)
    {
        for (auto& line : lines)
        {
            std::fill(line.left.begin(), line.left.end(), 0.0f);
            std::fill(line.right.begin(), line.right.end(), 0.0f);
        }
        holdsAudio = false;
    }
    writeIndices.fill(0);
}

void Diffuser::setAmount(float amount)
{
    // Before prepare the length is 0, so the stage stays off however large the amount.
    active = amount > amountThreshold && lengthSamples >= 9;
    allpassGain = 0.18f + 0.54f * amount;
    outputAmount = 0.88f * amount;
    for (int s = 0; s < stageCount; ++s)
        crossFeed[static_cast<std::size_t>(s)] = crossFeedPerAmount[s] * amount;
}

} // namespace nimbra::engine
