/*
 * Unit tests for each effect stage on its own: tone filters and their coefficients, the motion
 * delay, diffuser, colour saturation, stereo width and the reverb wrapper. In the shown cases an
 * amount or depth of 0 leaves the signal untouched. Several tests check that the delay lines keep
 * their contents while the stage is switched off, and that reset empties them.
 */
#include "processor/engine/ColorStage.h"
#include "processor/engine/Diffuser.h"
#include "processor/engine/MotionDelay.h"
#include "processor/engine/SpaceReverb.h"
#include "processor/engine/ToneFilters.h"
#include "processor/engine/WidthStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace nimbra::engine;

TEST(ToneFilters, EffectiveCutoffsFollowTheDepthGeometrically)
{
    struct Case
    {
        float hpfHz, lpfHz, depth, hpfEffective, lpfEffective;
    };
    // Cutoffs move geometrically from 20 Hz and 20 kHz towards the control: 20 × (180 / 20)^0.5 =
    // 60 and 20000 × (5000 / 20000)^0.5 = 10000. The controls are clamped first: the high-pass to
    // 20…5000 Hz and the low-pass to at least 400 Hz.
    const Case cases[] = {{180.0f, 5000.0f, 0.5f, 60.0f, 10000.0f},
                          {180.0f, 5000.0f, 0.0f, 20.0f, 20000.0f},
                          {5000.0f, 400.0f, 1.0f, 5000.0f, 400.0f},
                          {9000.0f, 100.0f, 1.0f, 5000.0f, 400.0f}, // controls clamp first
                          {0.0f, 0.0f, 1.0f, 20.0f, 400.0f}};
    for (const auto& c : cases)
    {
        // The tolerance is relative, 1e-5 of the expected frequency.
        EXPECT_NEAR(ToneFilters::effectiveHighPassHz(c.hpfHz, c.depth), c.hpfEffective,
                    c.hpfEffective * 1e-5f);
        EXPECT_NEAR(ToneFilters::effectiveLowPassHz(c.lpfHz, c.depth), c.lpfEffective,
                    c.lpfEffective * 1e-5f);
    }
}

TEST(ToneFilters, CutoffStaysWhereTheTangentIsSafe)
{
    // The ceiling is 0.45 × the sample rate (19845 at 44.1 kHz, 21600 at 48 kHz) and the floor is
    // 20 Hz. Infinity and NaN land on the ceiling.
    EXPECT_FLOAT_EQ(ToneFilters::limitCutoffHz(20000.0f, 44100.0), 19845.0f);
    EXPECT_FLOAT_EQ(ToneFilters::limitCutoffHz(20000.0f, 100.0), 80.0f);
    EXPECT_FLOAT_EQ(ToneFilters::limitCutoffHz(5.0f, 44100.0), 20.0f);
    EXPECT_FLOAT_EQ(ToneFilters::limitCutoffHz(INFINITY, 48000.0), 21600.0f);
    EXPECT_FLOAT_EQ(ToneFilters::limitCutoffHz(NAN, 48000.0), 21600.0f);
}

TEST(ToneFilters, CoefficientsForKnownCutoffs)
{
    struct Case
    {
        float cutoffHz;
        double sampleRate;
        float a1, a2, a3;
    };
    // The expected values satisfy g = tan(π·cutoff / rate), a1 = 1 / (1 + g(g + k)), a2 = g·a1 and
    // a3 = g·a2. At 1 kHz and 48 kHz, g ≈ 0.06554 and a1 ≈ 0.92062.
    const Case cases[] = {{1000.0f, 48000.0, 0.9206193f, 0.06034058f, 0.003954931f},
                          {20.0f, 44100.0, 0.9982202f, 0.001422224f, 2.026327e-06f},
                          {19845.0f, 44100.0, 0.02051044f, 0.1294978f, 0.8176172f},
                          {10000.0f, 48000.0, 0.3924725f, 0.3011547f, 0.2310841f}};
    for (const auto& c : cases)
    {
        const auto k = SvfCoefficients::forCutoff(c.cutoffHz, c.sampleRate);
        EXPECT_NEAR(k.a1, c.a1, 2e-6f) << c.cutoffHz;
        EXPECT_NEAR(k.a2, c.a2, 2e-6f);
        EXPECT_NEAR(k.a3, c.a3, 2e-6f);
        EXPECT_EQ(k.k, 1.25f);
    }
    // Before any cutoff is set the coefficients start at a1 = 1 and a2 = 0.
    const SvfCoefficients initial;
    EXPECT_EQ(initial.a1, 1.0f);
    EXPECT_EQ(initial.a2, 0.0f);
}

TEST(ToneFilters, BandLimitsASineAndRecoversFromNonFiniteInput)
{
    const auto rmsThrough = [](float hpf, float lpf, double hz)
    {
        ToneFilters filters;
        filters.setCutoffs(hpf, lpf, 1.0f, 48000.0);
        double sum = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            float l = static_cast<float>(std::sin(2.0 * M_PI * hz * i / 48000.0));
            float r = l;
            filters.process(l, r);
            // Only the second half second is measured, so the filters' start-up transient is left
            // out.
            if (i >= 24000)
                sum += l * l;
        }
        return std::sqrt(sum / 24000.0);
    };
    const double passband = rmsThrough(20.0f, 20000.0f, 1000.0);
    // A unit sine has an RMS of √0.5 ≈ 0.707, so the passband must be flat to within 0.01.
    EXPECT_NEAR(passband, std::sqrt(0.5), 0.01);
    // 10 kHz lies a decade above the cutoff, as 100 Hz lies a decade below in the next line. A 12
    // dB/oct slope gives about 40 dB there, roughly 1 %, so the 3 % limit leaves margin.
    EXPECT_LT(rmsThrough(20.0f, 1000.0f, 10000.0), passband * 0.03);  // low-pass 12 dB/oct
    EXPECT_LT(rmsThrough(1000.0f, 20000.0f, 100.0), passband * 0.03); // high-pass 12 dB/oct

    ToneFilters filters;
    filters.setCutoffs(100.0f, 5000.0f, 1.0f, 48000.0);
    float l = NAN, r = INFINITY;
    filters.process(l, r);
    // NaN and infinity in produce exactly zero out, so a bad sample does not stay in the filter
    // state.
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
}

TEST(MotionAndDiffuser, BufferLengthsAndDelays)
{
    struct Case
    {
        double sampleRate;
        int motionLength, diffuserLength;
        int delays[8];
    };
    // The 1000 Hz row shows both buffers held at a 256-sample minimum, while the delays still
    // scale with the rate.
    const Case cases[] = {
        {44100.0, 3544, 1339, {137, 163, 234, 269, 348, 392, 516, 578}},
        {48000.0, 3856, 1456, {149, 178, 254, 293, 379, 427, 562, 629}},
        {1000.0, 256, 256, {3, 4, 5, 6, 8, 9, 12, 13}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MotionDelay::lengthFor(c.sampleRate), c.motionLength) << c.sampleRate;
        Diffuser diffuser;
        diffuser.prepare(c.sampleRate);
        EXPECT_EQ(diffuser.getLength(), c.diffuserLength);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(diffuser.delaySamples(i), c.delays[i]) << c.sampleRate << " " << i;
    }
}

TEST(MotionDelay, ZeroAmountPassesTheInputButKeepsRecording)
{
    MotionDelay motion;
    motion.prepare(48000.0);
    motion.setAmount(0.0f);
    // With amount 0 the output must equal the input exactly, not approximately.
    for (int i = 0; i < 1000; ++i)
    {
        float l = 0.01f * i, r = -0.02f * i;
        motion.process(l, r);
        ASSERT_EQ(l, 0.01f * i);
        ASSERT_EQ(r, -0.02f * i);
    }
    // The line recorded all along: at full motion the old signal comes back immediately.
    motion.setAmount(1.0f);
    float l = 0.0f, r = 0.0f;
    motion.process(l, r);
    EXPECT_NE(l, 0.0f);
    EXPECT_NE(r, 0.0f);
    // The index advances once per processed sample: 1000 + 1 = 1001.
    EXPECT_EQ(motion.getWriteIndex(), 1001);
}

TEST(MotionDelay, DelayIsTenPointFiveMillisecondsAtRest)
{
    MotionDelay motion;
    motion.prepare(48000.0);
    motion.setAmount(0.0001f); // depth barely above zero: the sweep contributes < 0.03 samples
    std::vector<float> out;
    for (int i = 0; i < 1200; ++i)
    {
        float l = i == 100 ? 1.0f : 0.0f, r = l;
        motion.process(l, r);
        out.push_back(l);
    }
    // 0.0105 * 48000 = 504 samples later the impulse reappears (scaled by 0.6 m).
    const auto peak = std::max_element(out.begin() + 200, out.end()) - out.begin();
    EXPECT_EQ(peak, 604);
}

TEST(Diffuser, SwitchedOffLeavesTheSignalAndItsMemoryAlone)
{
    Diffuser diffuser;
    diffuser.prepare(48000.0);
    diffuser.setAmount(1.0f);
    for (int i = 0; i < 100; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f, r = 0.0f;
        diffuser.process(l, r);
    }
    diffuser.setAmount(0.0f);
    for (int i = 0; i < 5000; ++i)
    {
        float l = 0.3f, r = -0.3f;
        diffuser.process(l, r);
        ASSERT_EQ(l, 0.3f);
        ASSERT_EQ(r, -0.3f);
    }
    // After 5000 samples switched off the write index is still at 100. With the amount at 0 the
    // lines neither record nor advance.
    EXPECT_EQ(diffuser.writeIndex(0), 100);

    // Switched back on, it replays what it held when it was switched off.
    diffuser.setAmount(1.0f);
    float energy = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        float l = 0.0f, r = 0.0f;
        diffuser.process(l, r);
        energy += l * l + r * r;
    }
    EXPECT_GT(energy, 0.001f);

    // reset empties the lines and returns the indices to 0. After 2000 silent samples the output
    // stays 0, and each line's index is 2000 modulo its length.
    diffuser.reset();
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 2000; ++i)
        diffuser.process(l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(diffuser.writeIndex(3), 2000 % diffuser.getLength());
}

TEST(ColorStage, SaturatesTowardsNormalisedTanh)
{
    ColorStage color;
    color.setAmount(0.0f);
    float l = 0.9f, r = -2.0f;
    color.process(l, r);
    EXPECT_EQ(l, 0.9f);
    EXPECT_EQ(r, -2.0f);

    color.setAmount(1.0f);
    l = 1.0f;
    r = -0.1f;
    color.process(l, r);
    // Full scale maps to itself; small signals get louder by the normalisation.
    EXPECT_NEAR(l, 1.0f, 1e-6f);
    // The stage blends by 0.82 towards tanh(6x) / tanh(6): x + 0.82 × (tanh(6x) / tanh(6) − x). At
    // x = 1 the shaped term equals x, so full scale is unchanged.
    const float expected = -0.1f + 0.82f * (std::tanh(-0.6f) / std::tanh(6.0f) + 0.1f);
    EXPECT_NEAR(r, expected, 1e-6f);
}

TEST(WidthStage, MonoUnchangedAndDoubleSide)
{
    struct Case
    {
        float widthPercent, depth, left, right;
    };
    // The input 0.5 / −0.25 has mid 0.125 and side 0.375. Width 0 at full depth keeps only the
    // mid, and 200 % doubles the side to 0.75, giving 0.875 / −0.625. 500 % is clamped to 200 %
    // and NaN acts as 0. Depth 0 leaves the input alone.
    const Case cases[] = {{100.0f, 1.0f, 0.5f, -0.25f},    {0.0f, 0.0f, 0.5f, -0.25f},
                          {0.0f, 1.0f, 0.125f, 0.125f},    {200.0f, 1.0f, 0.875f, -0.625f},
                          {500.0f, 1.0f, 0.875f, -0.625f}, {NAN, 1.0f, 0.125f, 0.125f}};
    for (const auto& c : cases)
    {
        WidthStage width;
        width.setWidth(c.widthPercent, c.depth);
        float l = 0.5f, r = -0.25f;
        width.process(l, r);
        EXPECT_FLOAT_EQ(l, c.left) << c.widthPercent << " " << c.depth;
        EXPECT_FLOAT_EQ(r, c.right);
    }
}

TEST(SpaceReverb, SettingsAndUnityDryPath)
{
    const auto design = SpaceReverb::designParameters(0.5f, 0.88f);
    EXPECT_FLOAT_EQ(design.roomSize, 0.18f + 0.8f * 0.88f);
    EXPECT_FLOAT_EQ(design.damping, 0.58f - 0.26f * 0.88f);
    EXPECT_FLOAT_EQ(design.wetLevel, 0.39f);
    EXPECT_FLOAT_EQ(design.dryLevel, 0.91f);
    EXPECT_FLOAT_EQ(design.width, 0.875f);
    EXPECT_EQ(design.freezeMode, 0.0f);
    // juce::Reverb multiplies its dry level by 2 internally, so the design's 0.91 is handed to the
    // library as 0.455.
    EXPECT_FLOAT_EQ(SpaceReverb::libraryParameters(0.5f, 0.88f).dryLevel, 0.455f);

    // With no wet amount the reverb hands the block back at unity once its own gain ramp ends.
    SpaceReverb space;
    space.prepare(48000.0);
    space.setAmounts(0.0f, 0.58f);
    // 4800 samples is 100 ms at 48 kHz. Only the last sample is checked, after the gain ramp has
    // finished.
    std::vector<float> left(4800, 0.5f), right(4800, -0.5f);
    space.process(left.data(), right.data(), 4800);
    EXPECT_FLOAT_EQ(left.back(), 0.5f);
    EXPECT_FLOAT_EQ(right.back(), -0.5f);
}

TEST(SpaceReverb, RecoversFromACorruptedState)
{
    SpaceReverb space;
    space.prepare(48000.0);
    space.setAmounts(0.5f, 0.5f);
    std::vector<float> left(512, 0.0f), right(512, 0.0f);
    left[10] = 3.0e38f;
    right[10] = 3.0e38f; // their sum overflows inside the reverb
    space.process(left.data(), right.data(), 512);
    // The blocks that follow carry ordinary input and must come out entirely finite, so the reverb
    // has to recover from the overflow on its own.
    for (int block = 0; block < 3; ++block)
    {
        std::fill(left.begin(), left.end(), 0.1f);
        std::fill(right.begin(), right.end(), 0.1f);
        space.process(left.data(), right.data(), 512);
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE(std::isfinite(left[static_cast<size_t>(i)]) &&
                        std::isfinite(right[static_cast<size_t>(i)]))
                << block << " " << i;
    }
}
