/*
 * Checks the grain scheduler against fixed numbers: onset intervals in free and tempo-synced
 * modes, how many random draws each grain attempt uses, where grains start in the capture, and how
 * the voice pool behaves when full. A small rig owns a capture buffer, a voice pool and a
 * scheduler, and prepares them in that order. It fills the capture with a constant so there is
 * audio to play. It then drives each sample as scheduling followed by rendering. Most expectations
 * start from quietSettings, which turns every random effect off so results come out exact.
 */
#include "processor/engine/CaptureBuffer.h"
#include "processor/engine/GrainScheduler.h"
#include "processor/engine/GrainVoices.h"
#include "processor/engine/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nimbra::engine;

namespace
{
// Bundles the three engine parts so each case starts from the same prepared, reset state with a
// chosen amount of recorded audio.
struct SchedulerRig
{
    explicit SchedulerRig(double rate, int recordedSamples) : sampleRate(rate)
    {
        capture.prepare(rate);
        // Writing recordedSamples identical frames sets how much audio the scheduler sees as
        // available; zero leaves the capture empty.
        for (int i = 0; i < recordedSamples; ++i)
            capture.write(0.1f, 0.1f, 0.0f, 0.0f, 0.0f);
        voices.reset();
        scheduler.prepare(rate);
        // After the clock restart, the first processed sample is already an onset, which is why a
        // single run(1) starts grains in the cases below.
        scheduler.restartClock();
    }

    void begin(const GrainSettings& settings, float depth, double bpm = 120.0)
    {
        // bpm defaults to 120, at which a quarter note is 24000 samples at 48 kHz.
        scheduler.beginBlock(settings, depth, bpm);
    }

    void run(int samples)
    {
        for (int i = 0; i < samples; ++i)
        {
            // Scheduling comes before rendering, so a grain started on this sample is also
            // rendered on it, at age 0.
            scheduler.processSample(voices, capture);
            voices.render(capture);
        }
    }

    // Distance behind the write position at which a just-started grain begins.
    double startDistance(int slot) const
    {
        const double d = capture.getWriteIndex() - voices.grain(slot).readPosition;
        // Wraps a read position that lies ahead of the write index: with write index 100 and read
        // position 4900 in a capture of length L, d = -4800 becomes L - 4800.
        return d < 0.0 ? d + capture.getLength() : d;
    }

    double sampleRate;
    CaptureBuffer capture;
    GrainVoices voices;
    GrainScheduler scheduler;
};

// A free rate of 10 Hz (sync index 0), two grains per onset, 100 ms grains, and zero position,
// jitter, drift, reverse and spread, so each grain is fully determined.
GrainSettings quietSettings()
{
    GrainSettings s;
    s.grainSizeMs = 100.0f;
    s.grainRateHz = 10.0f;
    s.rateSyncIndex = 0.0f;
    s.density = 2.0f;
    s.positionPercent = 0.0f;
    s.jitterPercent = 0.0f;
    s.driftPercent = 0.0f;
    s.reversePercent = 0.0f;
    s.spreadPercent = 0.0f;
    s.smoothPercent = 50.0f;
    s.captureLengthSeconds = 4.0f;
    return s;
}
} // namespace

// Pins the first outputs from the default state, and checks that a zero state is reseeded to
// initialState on the next draw instead of staying at zero.
TEST(RandomGenerator, XorshiftSequenceAndZeroGuard)
{
    RandomGenerator random;
    EXPECT_FLOAT_EQ(random.nextUnit(), 0.516512393951416f);
    EXPECT_EQ(random.state, 0x65843a28u);
    EXPECT_FLOAT_EQ(random.nextUnit(), 0.9067730903625488f);
    EXPECT_FLOAT_EQ(random.nextUnit(), 0.5580763816833496f);

    RandomGenerator stuck;
    stuck.state = 0;
    stuck.nextUnit();
    EXPECT_EQ(stuck.state, RandomGenerator::initialState);
}

TEST(GrainScheduler, ReferenceGrainAt48kHz)
{
    // Four seconds of audio is far more than a 100 ms grain needs.
    SchedulerRig rig(48000.0, 4 * 48000);
    rig.begin(quietSettings(), 1.0f);
    rig.run(1);

    // 10 Hz at 48 kHz gives 48000 / 10 = 4800 samples between onsets, and 100 ms is likewise 4800
    // samples of grain length.
    EXPECT_EQ(rig.scheduler.getSamplesUntilNextOnset(), 4800);
    ASSERT_EQ(rig.voices.countActive(), 2);
    for (const int slot : {0, 1})
    {
        const auto& grain = rig.voices.grain(slot);
        EXPECT_EQ(grain.length, 4800);
        EXPECT_EQ(grain.fadeLength, 1212);
        EXPECT_NEAR(grain.gainLeft, 0.6505f, 0.0001f);
        // Zero spread keeps both channel gains equal.
        EXPECT_FLOAT_EQ(grain.gainLeft, grain.gainRight);
        EXPECT_EQ(grain.increment, 1.0);
    }

    // Exactly 4800 samples later the next onset starts two more grains.
    rig.run(4799);
    EXPECT_EQ(rig.voices.countActive(), 0); // the first pair has played all 4800 samples
    // This is the 4800th sample after the first onset: it reloads the countdown to 4800 and starts
    // two new grains.
    rig.run(1);
    EXPECT_EQ(rig.voices.countActive(), 2);
    EXPECT_EQ(rig.scheduler.getSamplesUntilNextOnset(), 4800);
}

TEST(GrainScheduler, TempoSyncedIntervals)
{
    struct Case
    {
        float syncIndex;
        double bpm, sampleRate;
        int countdown;
    };
    // Each expected countdown is a quarter note divided by a power of two. Index 1 gives 24000
    // (120 bpm at 48 kHz). Index 2 at 90 bpm and 44.1 kHz gives 29400 / 2 = 14700. Index 3 gives
    // 24000 / 4 = 6000, and index 4 gives 24000 / 8 = 3000. Index 0 falls back to the free 10 Hz
    // rate, 4800.
    const Case cases[] = {{3.0f, 120.0, 48000.0, 6000},
                          {1.0f, 120.0, 48000.0, 24000},
                          {2.0f, 90.0, 44100.0, 14700},
                          {4.0f, 120.0, 48000.0, 3000},
                          {0.0f, 120.0, 48000.0, 4800}};
    for (const auto& c : cases)
    {
        // No audio is recorded, because the countdown is set whether or not grains start.
        SchedulerRig rig(c.sampleRate, 0);
        auto settings = quietSettings();
        settings.rateSyncIndex = c.syncIndex;
        rig.begin(settings, 1.0f, c.bpm);
        rig.run(1);
        EXPECT_EQ(rig.scheduler.getSamplesUntilNextOnset(), c.countdown) << c.syncIndex;
    }
}

TEST(GrainScheduler, DriftModulatesTheIntervalWithinFourteenPercent)
{
    SchedulerRig rig(48000.0, 0);
    auto settings = quietSettings();
    settings.rateSyncIndex = 3.0f;
    settings.driftPercent = 100.0f;
    rig.begin(settings, 0.0f); // the interval drift ignores the depth
    int onsets = 0;
    bool sawChange = false;
    for (int i = 0; i < 48000 * 20; ++i)
    {
        const int before = rig.scheduler.getSamplesUntilNextOnset();
        rig.run(1);
        // A countdown of 1 or less before the sample means the onset fired on it, so the value
        // read next is a freshly drawn interval.
        if (before <= 1)
        {
            const int countdown = rig.scheduler.getSamplesUntilNextOnset();
            // With drift at 100 %, each fresh interval stays between 5400 and 6600 samples around
            // the undrifted 6000.
            EXPECT_GE(countdown, 5400);
            EXPECT_LE(countdown, 6600);
            sawChange = sawChange || countdown != 6000;
            ++onsets;
        }
    }
    // Twenty seconds at about 6000 samples per onset gives roughly 160 onsets.
    EXPECT_GT(onsets, 100);
    EXPECT_TRUE(sawChange);
}

TEST(GrainScheduler, NoGrainsBeforeSixtyFiveCapturedSamples)
{
    // 64 and 65 bracket the smallest amount of capture at which the scheduler starts drawing
    // random numbers.
    for (const int recorded : {0, 64, 65})
    {
        SchedulerRig rig(48000.0, recorded);
        auto settings = quietSettings();
        settings.grainSizeMs = 8.0f;
        settings.captureLengthSeconds = 1.0f;
        // Comparing the generator state before and after the sample shows whether the attempt drew
        // anything at all.
        const auto stateBefore = rig.scheduler.getRandomState();
        rig.begin(settings, 1.0f);
        rig.run(1);
        // Attempts abandoned for lack of audio draw nothing; 65 samples are still too few for
        // an 8 ms grain, so that attempt draws only its direction.
        if (recorded < 65)
            EXPECT_EQ(rig.scheduler.getRandomState(), stateBefore) << recorded;
        else
            EXPECT_NE(rig.scheduler.getRandomState(), stateBefore);
        EXPECT_EQ(rig.voices.countActive(), 0);
    }
}

TEST(GrainScheduler, GrainThatDoesNotFitIsNotStartedAndDrawsOnlyItsDirection)
{
    // 100 ms = 4800 samples needs a span above 4824: span = fill - 8.
    struct Case
    {
        int recorded;
        int grains;
    };
    // Using span = fill - 8, 4832 - 8 = 4824 is not above 4824, so no grain starts; 4833 - 8 =
    // 4825 fits, so one grain starts.
    for (const Case c : {Case{4832, 0}, Case{4833, 1}})
    {
        SchedulerRig rig(48000.0, c.recorded);
        auto settings = quietSettings();
        settings.density = 1.0f;
        rig.begin(settings, 1.0f);
        // Replays the scheduler's generator: one draw for direction, then two more only when the
        // grain fits.
        RandomGenerator expected;
        expected.state = rig.scheduler.getRandomState();
        expected.nextUnit();
        if (c.grains > 0)
        {
            expected.nextUnit();
            expected.nextUnit();
        }
        rig.run(1);
        EXPECT_EQ(rig.voices.countActive(), c.grains) << c.recorded;
        EXPECT_EQ(rig.scheduler.getRandomState(), expected.state);
    }
}

TEST(GrainScheduler, ZeroDepthPlacesCentredForwardGrainsAtTheNewestStart)
{
    SchedulerRig rig(48000.0, 4 * 48000);
    auto settings = quietSettings();
    settings.density = 3.0f;
    settings.positionPercent = 100.0f;
    settings.jitterPercent = 100.0f;
    settings.reversePercent = 100.0f;
    settings.spreadPercent = 100.0f;
    settings.driftPercent = 100.0f;
    // Every random control is at 100 %, yet depth 0 removes their effect on placement, direction
    // and pan.
    rig.begin(settings, 0.0f);
    rig.run(1);
    ASSERT_EQ(rig.voices.countActive(), 3);
    // The grains have rendered one sample and the write index has not moved (nothing written).
    const double lo = 4800 + 16;
    // The first two grains start 4816 samples behind the write position; the third starts 4800 *
    // 0.045 = 216 samples further back.
    const double expectedDistance[] = {lo, lo, lo + 4800 * 0.045};
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto& grain = rig.voices.grain(slot);
        EXPECT_EQ(grain.length, 4800);
        EXPECT_EQ(grain.increment, 1.0);
        EXPECT_FLOAT_EQ(grain.gainLeft, grain.gainRight);
        // Adding 1 undoes the one sample that each forward grain advanced while rendering.
        EXPECT_NEAR(rig.startDistance(slot) + 1.0, expectedDistance[slot], 1e-6) << slot;
    }
}

TEST(GrainScheduler, BackwardsGrainStartsWhereAForwardOneWould)
{
    // Two rigs prepared the same way start from the same generator state, so their draws match
    // while the settings match.
    SchedulerRig forwards(48000.0, 4 * 48000), backwards(48000.0, 4 * 48000);
    auto settings = quietSettings();
    settings.jitterPercent = 60.0f;
    settings.positionPercent = 30.0f;
    forwards.begin(settings, 1.0f);
    settings.reversePercent = 100.0f;
    backwards.begin(settings, 1.0f);
    // Only processSample runs, so each read position is still the start position the scheduler
    // chose.
    forwards.scheduler.processSample(forwards.voices, forwards.capture);
    backwards.scheduler.processSample(backwards.voices, backwards.capture);
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ(backwards.voices.grain(slot).increment, -1.0);
        EXPECT_EQ(backwards.voices.grain(slot).readPosition,
                  forwards.voices.grain(slot).readPosition);
    }
}

TEST(GrainScheduler, CaptureLengthLimitsHowFarBackGrainsStart)
{
    // Eight seconds plus 100 samples is far more than the one-second window, so only the window
    // setting can limit how far back grains start.
    SchedulerRig rig(48000.0, 8 * 48000 + 100);
    auto settings = quietSettings();
    settings.captureLengthSeconds = 1.0f;
    settings.positionPercent = 100.0f;
    settings.jitterPercent = 100.0f;
    settings.driftPercent = 100.0f;
    // 60 Hz onsets with 10 ms grains give many starts to measure within one second of samples.
    settings.grainRateHz = 60.0f;
    settings.grainSizeMs = 10.0f;
    rig.begin(settings, 1.0f);
    double furthest = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        const int before = rig.scheduler.getSamplesUntilNextOnset();
        rig.scheduler.processSample(rig.voices, rig.capture);
        // A countdown of 1 or less marks an onset. Age 0 picks out the grains that onset just
        // started, and they are measured before render moves them.
        if (before <= 1)
            for (int slot = 0; slot < GrainVoices::poolSize; ++slot)
                if (rig.voices.grain(slot).active && rig.voices.grain(slot).age == 0)
                    furthest = std::max(furthest, rig.startDistance(slot));
        rig.voices.render(rig.capture);
    }
    // The farthest start stays 8 samples inside the 48000-sample window, yet goes past 40000.
    EXPECT_LE(furthest, 48000 - 8);
    EXPECT_GT(furthest, 40000); // position 100 % does reach the far end of the window
}

TEST(GrainScheduler, SaturatedPoolDropsNewGrainsWithoutStealing)
{
    SchedulerRig rig(48000.0, 8 * 48000);
    auto settings = quietSettings();
    settings.density = 6.0f;
    settings.grainRateHz = 60.0f;
    settings.grainSizeMs = 800.0f;
    rig.begin(settings, 1.0f);
    // At 60 Hz an onset comes every 800 samples, so 16 onsets take 12800 samples. An 800 ms grain
    // lasts 38400 samples, so all 96 grains are still playing.
    rig.run(48000 * 16 / 60); // 16 onsets of 6 grains: exactly the pool
    EXPECT_EQ(rig.voices.countActive(), 96);
    EXPECT_EQ(rig.voices.findFreeSlot(), -1);
    const auto oldest = rig.voices.grain(0);

    // A dropped attempt still draws its direction and start.
    RandomGenerator expected;
    expected.state = rig.scheduler.getRandomState();
    // The next onset makes six attempts, each drawing two values even though no slot is free.
    for (int k = 0; k < 6; ++k)
    {
        expected.nextUnit();
        expected.nextUnit();
    }
    rig.run(800);
    EXPECT_EQ(rig.scheduler.getRandomState(), expected.state);
    // Slot 0 keeps aging and reading forward by 800 samples, wrapped by the capture length, which
    // shows no grain was replaced.
    EXPECT_EQ(rig.voices.grain(0).age, oldest.age + 800);
    EXPECT_EQ(rig.voices.grain(0).readPosition,
              std::fmod(oldest.readPosition + 800.0, rig.capture.getLength()));
}

TEST(GrainScheduler, SpreadPansWithinLimits)
{
    SchedulerRig rig(48000.0, 4 * 48000);
    auto settings = quietSettings();
    settings.spreadPercent = 100.0f;
    settings.density = 6.0f;
    // Six 20 ms grains per onset at 60 Hz give many pans to check over 4800 samples.
    settings.grainSizeMs = 20.0f;
    settings.grainRateHz = 60.0f;
    rig.begin(settings, 1.0f);
    float quietestSide = 1.0f;
    for (int i = 0; i < 4800; ++i)
    {
        rig.scheduler.processSample(rig.voices, rig.capture);
        for (int slot = 0; slot < GrainVoices::poolSize; ++slot)
        {
            const auto& grain = rig.voices.grain(slot);
            if (!grain.active)
                continue;
            const float louder = std::max(grain.gainLeft, grain.gainRight);
            const float softer = std::min(grain.gainLeft, grain.gainRight);
            // The near side keeps the grain amplitude, the far side drops to at most 0.18 of it.
            EXPECT_GE(softer, 0.18f * louder - 1e-6f);
            quietestSide = std::min(quietestSide, softer / louder);
        }
        rig.voices.render(rig.capture);
    }
    // A ratio below 0.3 shows that full spread really pushes some grains hard to one side.
    EXPECT_LT(quietestSide, 0.3f);
}
