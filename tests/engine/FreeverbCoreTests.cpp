/*
 * Feeds the same noise to juce::Reverb and to FreeverbCore and demands exactly equal output after
 * every block. The run covers several sample rates, parameter changes, freeze, reset and mono
 * processing.
 */
#include "processor/engine/FreeverbCore.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using nimbra::engine::FreeverbCore;

// The port must be indistinguishable from the library reverb: same samples, bit for bit,
// through parameter changes, a freeze, a reset and a sample-rate change.
TEST(FreeverbCore, MatchesTheLibraryReverbBitForBit)
{
    juce::Reverb reference;
    FreeverbCore port;
    // A fixed seed makes any failure repeat with the same noise.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);

    const auto compareBlocks = [&](int blocks, int blockSize, bool stereo)
    {
        for (int b = 0; b < blocks; ++b)
        {
            std::vector<float> l(static_cast<size_t>(blockSize)), r(l.size());
            for (size_t i = 0; i < l.size(); ++i)
            {
                l[i] = b % 7 == 3 ? 0.0f : noise(random) * 0.5f; // silent blocks: denormal path
                r[i] = noise(random) * 0.5f;
            }
            // Each reverb processes its own copy of the same input in place.
            auto l2 = l, r2 = r;
            if (stereo)
            {
                reference.processStereo(l.data(), r.data(), blockSize);
                port.processStereo(l2.data(), r2.data(), blockSize);
            }
            else
            {
                // In mono only the left channel is processed. The right copies are never handed to
                // either reverb, so they still match.
                reference.processMono(l.data(), blockSize);
                port.processMono(l2.data(), blockSize);
            }
            for (size_t i = 0; i < l.size(); ++i)
            {
                ASSERT_EQ(l[i], l2[i]) << b << " " << i;
                ASSERT_EQ(r[i], r2[i]) << b << " " << i;
            }
        }
    };

    compareBlocks(20, 512, true);
    // Each rate runs stereo, then frozen, then mono after a reset. Both reverbs get the same
    // settings every time, so their state changes in step.
    for (const double rate : {48000.0, 96000.0, 22050.0})
    {
        reference.setSampleRate(rate);
        port.setSampleRate(rate);
        juce::Reverb::Parameters p;
        p.roomSize = 0.9f;
        p.damping = 0.3f;
        p.wetLevel = 0.45f;
        p.dryLevel = 0.41f;
        p.width = 0.9f;
        reference.setParameters(p);
        port.setParameters(p);
        compareBlocks(30, 333, true);
        p.freezeMode = 1.0f;
        reference.setParameters(p);
        port.setParameters(p);
        compareBlocks(10, 64, true);
        reference.reset();
        port.reset();
        compareBlocks(10, 100, false);
    }
    // getParameters must return the room size that was last set.
    EXPECT_EQ(port.getParameters().roomSize, 0.9f);
}
