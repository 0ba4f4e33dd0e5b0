/*
 * Checks grain playback and its pieces. It covers the raised-cosine window and its fade limits,
 * and that each grain lives for an exact number of samples. It also covers interpolated reads in
 * either direction that wrap at the capture's end, lowest-slot allocation in the fixed pool, and
 * per-grain panning into the frame sums. Finally, it checks that rendering a chunk of samples
 * matches rendering them one by one, bit for bit. Grains are built with flatGrain and started into
 * chosen slots directly, without the scheduler, and read from a ramp capture whose values reveal
 * the position read.
 */
#include "processor/PluginProcessor.h"
#include "processor/engine/CaptureBuffer.h"
#include "processor/engine/GrainVoices.h"
#include "processor/engine/GrainWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using nimbra::engine::CaptureBuffer;
using nimbra::engine::GrainVoices;
using nimbra::engine::GrainWindow;

// The processor names the engine's grain type as its own, so grains built through either name are
// interchangeable.
static_assert(std::is_same_v<NimbraAudioProcessor::Grain, nimbra::engine::Grain>);

namespace
{
// A 2048-sample capture whose sample at index i holds i (left) and -i (right), scaled so
// interpolated reads reveal the exact read position.
CaptureBuffer makeRampCapture()
{
    CaptureBuffer capture;
    // Preparing at 100 Hz gives 2048 samples, which the wrapped reads below rely on with % 2048.
    capture.prepare(100.0);
    for (int i = 0; i < capture.getLength(); ++i)
        capture.write(i * 0.001f, -i * 0.001f, 0.0f, 0.0f, 0.0f);
    return capture;
}

// Full gain on both sides and a fade of 1 keep the window flat apart from its silent endpoints, so
// a rendered value equals the interpolated sample.
NimbraAudioProcessor::Grain flatGrain(double readPosition, double increment, int length)
{
    NimbraAudioProcessor::Grain grain;
    grain.readPosition = readPosition;
    grain.increment = increment;
    grain.length = length;
    grain.fadeLength = 1;
    grain.gainLeft = 1.0f;
    grain.gainRight = 1.0f;
    return grain;
}
} // namespace

TEST(GrainWindow, EndpointsAreSilentAndTopIsFlat)
{
    for (const int length : {8, 9, 100, 4800})
    {
        // Both endpoints are zero for short, odd and long grains, and for fades from 1 up to the
        // whole length.
        for (const int fade : {1, 3, length / 2, length})
        {
            EXPECT_EQ(GrainWindow::weight(0, length, fade), 0.0f) << length << " " << fade;
            EXPECT_EQ(GrainWindow::weight(length - 1, length, fade), 0.0f);
        }
    }
    // Sample 50 of 100 lies on the flat top; sample 5 with a 10-sample fade is halfway up the
    // cosine, so its weight is 0.5.
    EXPECT_FLOAT_EQ(GrainWindow::weight(50, 100, 10), 1.0f);
    EXPECT_FLOAT_EQ(GrainWindow::weight(5, 100, 10), 0.5f);
    // A fade longer than half the grain is capped at (length - 1) / 2.
    EXPECT_EQ(GrainWindow::effectiveFade(100, 80), 49);
    // A fade of 0 is raised to 1.
    EXPECT_EQ(GrainWindow::effectiveFade(100, 0), 1);
}

TEST(GrainWindow, TableMatchesTheCosineToSinglePrecision)
{
    // Checks 1001 points of t from 0 to 1 against the closed-form window.
    for (int i = 0; i <= 1000; ++i)
    {
        const float t = i / 1000.0f;
        const float direct = 0.5f - 0.5f * std::cos(nimbra::engine::pi * t);
        EXPECT_NEAR(GrainWindow::raisedCosine(t), direct, 3.0e-7f) << t;
    }
}

TEST(GrainVoices, GrainOfLengthNIsAudibleForNMinusTwoSamples)
{
    CaptureBuffer capture;
    capture.prepare(100.0);
    // A constant capture of 1.0 makes each rendered sum equal the window weight.
    for (int i = 0; i < capture.getLength(); ++i)
        capture.write(1.0f, 1.0f, 0.0f, 0.0f, 0.0f);

    GrainVoices voices;
    voices.reset();
    auto grain = flatGrain(100.0, 1.0, 40);
    grain.fadeLength = 10;
    voices.start(0, grain);

    int audible = 0;
    for (int i = 0; i < 40; ++i)
    {
        const auto frame = voices.render(capture);
        if (frame.sumLeft != 0.0f)
            ++audible;
        EXPECT_NEAR(frame.sumLeft, GrainWindow::weight(i, 40, 10), 3.0e-7f) << i;
    }
    // Ages 0 and 39 both weigh zero, leaving 38 audible samples out of 40.
    EXPECT_EQ(audible, 38);
    // After its 40th sample the grain is freed, so the extra render below is silent.
    EXPECT_EQ(voices.countActive(), 0);
    EXPECT_EQ(voices.render(capture).sumLeft, 0.0f);
}

TEST(GrainVoices, ReadsForwardsAndBackwardsWithInterpolation)
{
    struct Case
    {
        double start, increment;
        double positionsAfter[3];
    };
    // Forward reads step up by 1 from a fractional start; backward reads step down by 1.
    const Case cases[] = {{500.25, 1.0, {500.25, 501.25, 502.25}},
                          {500.25, -1.0, {500.25, 499.25, 498.25}},
                          // Crossing the end wraps to index 0, and the read between the last
                          // and the first sample interpolates across the seam.
                          {2046.5, 1.0, {2046.5, 2047.5, 0.5}},
                          {1.5, -1.0, {1.5, 0.5, 2047.5}}};
    const auto capture = makeRampCapture();
    const float last = capture.sample(0, 2047);
    for (const auto& c : cases)
    {
        GrainVoices voices;
        voices.reset();
        voices.start(0, flatGrain(c.start, c.increment, 1000));
        voices.render(capture); // age 0 is silent
        for (int step = 1; step < 3; ++step)
        {
            const double position = c.positionsAfter[step];
            // The expected value interpolates linearly between the floor index and the next one,
            // with 2047 wrapping to 0.
            const int i0 = static_cast<int>(position);
            const auto fraction = static_cast<float>(position - i0);
            const float a = capture.sample(0, i0);
            const float b = capture.sample(0, (i0 + 1) % 2048);
            const auto frame = voices.render(capture);
            EXPECT_NEAR(frame.sumLeft, a + (b - a) * fraction, 1.0e-6f) << c.start << " " << step;
            // The right channel holds the negated ramp, so its sum is the negated interpolation.
            EXPECT_NEAR(frame.sumRight, -(a + (b - a) * fraction), 1.0e-6f);
        }
    }
    // 2047 * 0.001 = 2.047 confirms the ramp filled all 2048 samples exactly once.
    EXPECT_FLOAT_EQ(last, 2.047f);
}

TEST(GrainVoices, PoolHandsOutLowestFreeSlotUntilFull)
{
    const auto capture = makeRampCapture();
    GrainVoices voices;
    voices.reset();
    for (int i = 0; i < GrainVoices::poolSize; ++i)
    {
        const int slot = voices.findFreeSlot();
        ASSERT_EQ(slot, i);
        // Lengths 8 + i make each grain end on a different sample.
        voices.start(slot, flatGrain(10.0, 1.0, 8 + i));
    }
    EXPECT_EQ(voices.findFreeSlot(), -1);
    EXPECT_EQ(voices.countActive(), 96);

    // The shortest grain (slot 0, 8 samples) frees first.
    for (int i = 0; i < 8; ++i)
        voices.render(capture);
    // Slot 0 ends after its 8 samples and is handed out again first.
    EXPECT_EQ(voices.findFreeSlot(), 0);
    EXPECT_EQ(voices.countActive(), 95);

    voices.reset();
    EXPECT_EQ(voices.countActive(), 0);
    // After reset, slots are inactive and keep a length of 1.
    EXPECT_FALSE(voices.grain(95).active);
    EXPECT_EQ(voices.grain(95).length, 1);
    const auto frame = voices.render(capture);
    EXPECT_EQ(frame.sumLeft, 0.0f);
    EXPECT_EQ(frame.outputLeft, 0.0f);
}

TEST(GrainVoices, SumsArePannedAndGrainOutputFollowsActivity)
{
    const auto capture = makeRampCapture();
    GrainVoices voices;
    voices.reset();
    // With length 4 and a start at 1000, the render at age 0 is silent and the next one reads
    // index 1001, whose value is 1.001.
    auto grain = flatGrain(1000.0, 1.0, 4);
    grain.gainLeft = 0.25f;
    grain.gainRight = 0.5f;
    voices.start(3, grain);
    voices.render(capture);
    const auto middle = voices.render(capture);
    EXPECT_FLOAT_EQ(middle.sumLeft, 1.001f * 0.25f);
    EXPECT_FLOAT_EQ(middle.sumRight, -1.001f * 0.5f);
    // While a grain is active, the grain output equals the summed grains.
    EXPECT_EQ(middle.outputLeft, middle.sumLeft);
}

TEST(GrainVoices, SilentWithoutCaptureButStillAges)
{
    // An unprepared capture gives nothing to read, but rendering still ages the grain, so it ends
    // after its 10 samples.
    CaptureBuffer unprepared;
    GrainVoices voices;
    voices.reset();
    voices.start(0, flatGrain(5.0, 1.0, 10));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(voices.render(unprepared).sumLeft, 0.0f);
    EXPECT_EQ(voices.countActive(), 0);
}

// Rendering a run of samples voice by voice gives exactly what rendering them one by one
// gives: the same sums and grain output per sample, and the same voices left afterwards.
TEST(GrainVoices, ChunkMatchesSampleBySampleExactly)
{
    const auto capture = makeRampCapture();
    const int length = capture.getLength();
    GrainVoices one;
    GrainVoices chunked;
    one.reset();
    chunked.reset();
    // Both directions, reads that wrap round the end, fractional positions, grains ending
    // inside a run, and windows whose fades start, end or fill the whole run.
    for (int slot = 0; slot < 40; ++slot)
    {
        // Starts depend on the slot, every third slot plays backwards, and lengths run from 8 to
        // 281.
        auto grain =
            flatGrain(std::fmod(slot * 151.37, length), slot % 3 == 0 ? -1.0 : 1.0, 8 + slot * 7);
        // Some grains start three or so samples from the end, or at 2.5, so their reads wrap
        // inside a run.
        if (slot % 5 == 0)
            grain.readPosition = length - 3.25 - slot % 4;
        if (slot % 7 == 1)
            grain.readPosition = 2.5;
        // Fades grow to 118 samples, and starting ages up to 8 put some grains mid-fade when a run
        // begins.
        grain.fadeLength = 1 + slot * 3;
        grain.age = slot % 9;
        grain.gainLeft = 0.25f + 0.01f * slot;
        grain.gainRight = 0.9f - 0.01f * slot;
        one.start(slot, grain);
        chunked.start(slot, grain);
    }

    std::array<nimbra::engine::GrainFrame, GrainVoices::maxChunk> frames;
    // The runs add up to 517 samples, more than the longest grain's 281, so both pools end empty.
    // The uneven early runs move chunk edges off the grain edges.
    for (const int run : {1,  16, 5,  16, 16, 13, 2,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
                          16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16})
    {
        // renderChunk fills frames[0] to frames[run - 1] and advances every grain by run samples.
        chunked.renderChunk(capture, run, frames.data());
        for (int k = 0; k < run; ++k)
        {
            const auto expected = one.render(capture);
            const auto& actual = frames[static_cast<std::size_t>(k)];
            ASSERT_EQ(actual.sumLeft, expected.sumLeft) << run << " " << k;
            ASSERT_EQ(actual.sumRight, expected.sumRight) << run << " " << k;
            ASSERT_EQ(actual.outputLeft, expected.outputLeft) << run << " " << k;
            ASSERT_EQ(actual.outputRight, expected.outputRight) << run << " " << k;
        }
        ASSERT_EQ(chunked.countActive(), one.countActive());
        // Positions and ages must match exactly, not just the outputs, so each following run
        // starts from the same state.
        for (int slot = 0; slot < GrainVoices::poolSize; ++slot)
        {
            const auto a = chunked.grain(slot);
            const auto b = one.grain(slot);
            ASSERT_EQ(a.active, b.active) << slot;
            ASSERT_EQ(a.readPosition, b.readPosition) << slot;
            ASSERT_EQ(a.age, b.age) << slot;
        }
    }
    EXPECT_EQ(one.countActive(), 0);
}
