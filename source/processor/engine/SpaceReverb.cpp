/*
 * Maps the space and size amounts to reverb settings and runs blocks through FreeverbCore, in
 * stereo or, with no right channel, in mono. A non-finite last sample after processing resets the
 * reverb state and zeroes each non-finite sample of the block.
 */
#include "processor/engine/SpaceReverb.h"

#include <cmath>

namespace nimbra::engine
{
juce::Reverb::Parameters SpaceReverb::designParameters(float spaceAmount, float sizeAmount)
{
    juce::Reverb::Parameters p;
    p.roomSize = 0.18f + 0.8f * sizeAmount;
    p.damping = 0.58f - 0.26f * sizeAmount;
    p.wetLevel = 0.78f * spaceAmount;
    // Space 0, size 0.5: room 0.58, damping 0.45, wet 0, dry 1, width 0.75.
    p.dryLevel = 1.0f - 0.18f * spaceAmount;
    p.width = 0.75f + 0.25f * spaceAmount;
    p.freezeMode = 0.0f;
    return p;
}

juce::Reverb::Parameters SpaceReverb::libraryParameters(float spaceAmount, float sizeAmount)
{
    auto p = designParameters(spaceAmount, sizeAmount);
    // Dry 1 becomes 0.5 here, which the library's doubling brings back to 1.
    p.dryLevel /= libraryDryScale;
    return p;
}

void SpaceReverb::prepare(double sampleRate)
{
    reverb.setSampleRate(sampleRate);
}

void SpaceReverb::reset()
{
    reverb.reset();
}

void SpaceReverb::setAmounts(float spaceAmount, float sizeAmount)
{
    reverb.setParameters(libraryParameters(spaceAmount, sizeAmount));
}

void SpaceReverb::process(float* left, float* right, int numSamples)
{
    if (right != nullptr)
        reverb.processStereo(left, right, numSamples);
    else
        reverb.processMono(left, numSamples);

    // A corrupted reverb state would output NaN for ever; its last sample reveals it.
    const int last = numSamples - 1;
    if (last >= 0 &&
        !(std::isfinite(left[last]) && (right == nullptr || std::isfinite(right[last]))))
    {
        // Resetting before the cleanup lets the next block start from a cleared state.
        reverb.reset();
        for (int i = 0; i < numSamples; ++i)
        {
            if (!std::isfinite(left[i]))
                left[i] = 0.0f;
            if (right != nullptr && !std::isfinite(right[i]))
                right[i] = 0.0f;
        }
    }
}
} // namespace nimbra::engine
