/*
 * Tests the panel's particle field through PanelFixture, which supplies a processor and a
 * NimbraGUI panel, and through NimbraGUITestAccess, which exposes the panel's grain records, orbit
 * phase and timer state. The field is advanced either with updateVisualGrains and a chosen time
 * step or with timerCallback, and plain parameter values are set on the processor between steps.
 * Results are checked against fixed numbers and ranges, or against a second panel advanced by the
 * same steps.
 */
#include "PanelTestSupport.h"

#include <cmath>

using namespace nimbra::test;
using Access = NimbraGUITestAccess;

using GranularField = PanelFixture;

// Density 1 shows 9 particles and each step adds 7, up to 44 at density 6. Density 0 is held at 9
// and density 9 at 44.
TEST_F(GranularField, DensityDecidesHowManyParticlesAreShown)
{
    const std::pair<double, int> cases[] = {{1, 9},  {2, 16}, {3, 23}, {4, 30},
                                            {5, 37}, {6, 44}, {0, 9},  {9, 44}};
    for (const auto& [density, expected] : cases)
        EXPECT_EQ(Access::visibleParticleCount(density), expected) << density;
}

TEST_F(GranularField, TheCloudStartsFromAFixedSeed)
{
    const auto& grains = Access::grains(*panel);
    // 44 records are held, which is the largest visible count from the density test.
    ASSERT_EQ(grains.size(), 44u);

    const auto& first = grains[0];
    EXPECT_NEAR(first.x, 0.719f, 1.0e-3f);
    EXPECT_NEAR(first.y, 0.380f, 1.0e-3f);
    EXPECT_NEAR(first.offsetX, 0.0984f, 1.0e-4f);
    EXPECT_NEAR(first.offsetY, -0.0692f, 1.0e-4f);
    EXPECT_NEAR(first.radiusX, 0.1286f, 1.0e-4f);
    EXPECT_NEAR(first.radiusY, 0.1451f, 1.0e-4f);
    EXPECT_NEAR(first.baseAngle, 5.928f, 1.0e-3f);
    // Before any update, every trail point sits at the particle's own starting position.
    for (const auto& point : first.trail)
        EXPECT_EQ(point, juce::Point<float>(first.x, first.y));

    EXPECT_NEAR(grains[1].x, 0.358f, 1.0e-3f);
    EXPECT_NEAR(grains[1].y, 0.521f, 1.0e-3f);

    // Every panel opens on the same cloud.
    NimbraGUI other(processor);
    for (size_t i = 0; i < grains.size(); ++i)
    {
        EXPECT_EQ(Access::grains(other)[i].x, grains[i].x);
        EXPECT_EQ(Access::grains(other)[i].reverseThreshold, grains[i].reverseThreshold);
    }
}

TEST_F(GranularField, RecordsStayInsideTheirRanges)
{
    for (const auto& g : Access::grains(*panel))
    {
        EXPECT_TRUE(g.speedBias >= 0.18f && g.speedBias <= 0.8f);
        EXPECT_TRUE(g.brightness >= 0.52f && g.brightness <= 1.0f);
        EXPECT_TRUE(g.variation >= -1.0f && g.variation <= 1.0f);
        EXPECT_TRUE(g.sizeFactor >= 0.0f && g.sizeFactor <= 1.0f);
    }

    // However long the cloud runs, particles stay in the plot area.
    setPlainValue(processor, "jitter", 100.0f);
    setPlainValue(processor, "drift", 100.0f);
    setPlainValue(processor, "width", 200.0f);
    // 500 steps of 0.08 s simulate 40 seconds of motion.
    for (int i = 0; i < 500; ++i)
        panel->updateVisualGrains(0.08f);
    for (const auto& g : Access::grains(*panel))
    {
        // The allowed area is 0.035 to 0.965 across and 0.075 to 0.925 down, in the field's
        // normalised coordinates.
        EXPECT_TRUE(g.x >= 0.035f && g.x <= 0.965f) << g.x;
        EXPECT_TRUE(g.y >= 0.075f && g.y <= 0.925f) << g.y;
    }
}

TEST_F(GranularField, BaseColourFollowsTheColorKnob)
{
    setPlainValue(processor, "color", 0.0f);
    EXPECT_EQ(panel->particleBaseColour(), juce::Colour(0xff30e0ff));
    setPlainValue(processor, "color", 34.0f);
    EXPECT_EQ(panel->particleBaseColour(), juce::Colour(0xff7c52ff));

    setPlainValue(processor, "color", 100.0f);
    const auto end = panel->particleBaseColour();
    const juce::Colour target(0xffff912a);
    // The colour at 100 is allowed one unit of error per channel, while the other settings must
    // match exactly.
    EXPECT_NEAR(end.getRed(), target.getRed(), 1);
    EXPECT_NEAR(end.getGreen(), target.getGreen(), 1);
    EXPECT_NEAR(end.getBlue(), target.getBlue(), 1);

    setPlainValue(processor, "color", 72.0f);
    EXPECT_EQ(panel->particleBaseColour(), juce::Colour(0xffff3ebe));
}

TEST_F(GranularField, StatusLineTexts)
{
    struct Case
    {
        bool frozen;
        double sampleRate;
        int fill;
        float captureLength;
        int grains;
        double bpm;
        const char* text;
    };
    const double nan = std::nan("");
    // While filling, the text shows seconds captured out of the capture length: 48000 samples at
    // 48000 Hz gives 1.0/4.0s. A fill of 190000 or 336000 shows just 4.0s. Sample rates of 0, 1
    // and NaN read as 44100, so 44100 samples show 1.0 and 88200 show 2.0. The grain count is
    // padded to three characters.
    const Case cases[] = {
        {true, 44100.0, 0, 4.0f, 5, 120.0, "FROZEN  -    5 GRAINS  -  120.0 BPM"},
        {false, 48000.0, 48000, 4.0f, 12, 120.0, "CAPTURE 1.0/4.0s  -  12 GRAINS  -  120.0 BPM"},
        {false, 48000.0, 190000, 4.0f, 12, 120.0, "CAPTURE 4.0s  -  12 GRAINS  -  120.0 BPM"},
        {false, 48000.0, 48000 * 7, 4.0f, 96, 97.5, "CAPTURE 4.0s  -  96 GRAINS  -  97.5 BPM"},
        {false, 48000.0, 0, 8.0f, 0, 120.0, "CAPTURE 0.0/8.0s  -    0 GRAINS  -  120.0 BPM"},
        {false, 0.0, 44100, 4.0f, 9, 120.0, "CAPTURE 1.0/4.0s  -    9 GRAINS  -  120.0 BPM"},
        {false, 1.0, 44100, 4.0f, 10, 120.0, "CAPTURE 1.0/4.0s  -  10 GRAINS  -  120.0 BPM"},
        {false, nan, 88200, 4.0f, 1, 120.0, "CAPTURE 2.0/4.0s  -    1 GRAINS  -  120.0 BPM"},
    };

    for (const auto& c : cases)
    {
        setPlainValue(processor, "freeze", c.frozen ? 1.0f : 0.0f);
        setPlainValue(processor, "captureLength", c.captureLength);
        // These processor fields are written directly, with no audio run, and the panel's status
        // text reads them.
        processor.preparedSampleRate = c.sampleRate;
        processor.captureFill = c.fill;
        processor.activeGrainCount = c.grains;
        processor.currentBpm = c.bpm;
        EXPECT_EQ(Access::fieldStatusText(*panel), juce::String(c.text)) << c.text;
    }
}

TEST_F(GranularField, AnUnpreparedEngineReadsAsEmptyAt44100)
{
    // With no preparation, no fill and no grains, the text uses 44100 Hz, a 4.0 s capture length
    // and 120 BPM.
    EXPECT_EQ(Access::fieldStatusText(*panel), "CAPTURE 0.0/4.0s  -    0 GRAINS  -  120.0 BPM");
}

TEST_F(GranularField, ElapsedTimeIsClampedPerTick)
{
    // The reference panel starts on the same cloud, so matching its phase after an explicit step
    // shows which step the timer used.
    NimbraGUI reference(processor);

    // A tick a whole second late moves the cloud as far as 0.08 s would.
    Access::lastTimerMs(*panel) = juce::Time::getMillisecondCounterHiRes() - 1000.0;
    panel->timerCallback();
    reference.updateVisualGrains(0.08f);
    EXPECT_FLOAT_EQ(Access::fieldPhase(*panel), Access::fieldPhase(reference));
    EXPECT_FLOAT_EQ(Access::grains(*panel)[3].x, Access::grains(reference)[3].x);

    // A tick with (apparently) no time elapsed still advances by the 4 ms minimum.
    Access::lastTimerMs(*panel) = juce::Time::getMillisecondCounterHiRes() + 1000.0;
    panel->timerCallback();
    reference.updateVisualGrains(0.004f);
    EXPECT_FLOAT_EQ(Access::fieldPhase(*panel), Access::fieldPhase(reference));
}

TEST_F(GranularField, FreezeSlowsTheOrbitAndSyncFixesItsSpeed)
{
    const auto advance = [this](float dt)
    {
        const auto before = Access::fieldPhase(*panel);
        panel->updateVisualGrains(dt);
        return Access::fieldPhase(*panel) - before;
    };

    const auto free = advance(0.05f);
    setPlainValue(processor, "freeze", 1.0f);
    // Frozen, the same 0.05 s moves the phase 0.74 times as far.
    EXPECT_NEAR(advance(0.05f), 0.74f * free, 1.0e-6f);
    setPlainValue(processor, "freeze", 0.0f);

    // Synced rates ignore the rate knob: "1/16" runs at 0.56 whatever grainRate says.
    setPlainValue(processor, "rateSync", 3.0f);
    const auto synced = advance(0.05f);
    setPlainValue(processor, "grainRate", 0.5f);
    EXPECT_NEAR(advance(0.05f), synced, 1.0e-6f);
    setPlainValue(processor, "grainRate", 60.0f);
    EXPECT_NEAR(advance(0.05f), synced, 1.0e-6f);

    // Free running at 60 Hz is the full speed term of 1.
    setPlainValue(processor, "rateSync", 0.0f);
    const auto fastest = advance(0.05f);
    // The phase step includes a term of 0.46 times the speed times dt. Going from a speed of 0.56
    // to 1 adds 0.46 × 0.44 × 0.05 ≈ 0.0101 rad per step.
    EXPECT_NEAR(fastest - synced, 0.46f * (1.0f - 0.56f) * 0.05f, 1.0e-6f);
}

TEST_F(GranularField, ReverseSendsParticlesTheOtherWay)
{
    // Without drift a particle's position depends only on its orbit angle, so a particle
    // running backwards at phase p sits where a forward one sits at phase -p.
    const auto calm = [](NimbraAudioProcessor& p)
    {
        setPlainValue(p, "drift", 0.0f);
        setPlainValue(p, "spread", 35.0f);
        setPlainValue(p, "jitter", 20.0f);
    };
    calm(processor);

    struct Case
    {
        float reverse;
        bool allBackwards;
    };
    for (const auto& c : {Case{100.0f, true}, Case{0.0f, false}})
    {
        // Reverse is set on a separate processor, because the forward panel below reads the shared
        // processor and must stay unreversed.
        NimbraAudioProcessor otherProcessor;
        calm(otherProcessor);
        setPlainValue(otherProcessor, "reverse", c.reverse);
        NimbraGUI other(otherProcessor);

        // Twenty steps move the cloud away from its start before a single step is measured.
        for (int i = 0; i < 20; ++i)
            other.updateVisualGrains(0.05f);
        const auto before = Access::fieldPhase(other);
        other.updateVisualGrains(0.05f);
        const auto phase = Access::fieldPhase(other);
        const auto step = phase - before;

        // Bring the forward panel to the mirrored phase with one step of the same size.
        NimbraGUI forward(processor);
        // Starting one step behind the target, the forward panel lands exactly on it. With phase
        // 1.2 and step 0.03, it starts at -1.23 and ends at -1.20 when reversed; otherwise it
        // starts at 1.17 and ends at 1.2.
        Access::fieldPhase(forward) = (c.allBackwards ? -phase : phase) - step;
        forward.updateVisualGrains(0.05f);

        for (size_t i = 0; i < Access::grains(other).size(); ++i)
        {
            EXPECT_NEAR(Access::grains(other)[i].x, Access::grains(forward)[i].x, 1.0e-5f) << i;
            EXPECT_NEAR(Access::grains(other)[i].y, Access::grains(forward)[i].y, 1.0e-5f) << i;
        }
    }
}

TEST_F(GranularField, TrailsKeepTheFivePreviousPositions)
{
    std::vector<juce::Point<float>> history;
    for (int i = 0; i < 6; ++i)
    {
        // The position is recorded before each of six steps, so history holds the start and the
        // five positions that followed.
        history.push_back({Access::grains(*panel)[7].x, Access::grains(*panel)[7].y});
        panel->updateVisualGrains(0.03f);
    }
    const auto& grain = Access::grains(*panel)[7];
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(grain.trail[k], history[history.size() - 1 - k]) << k;
}

TEST_F(GranularField, PhasesWrapOnceTheyGrowLarge)
{
    for (int i = 0; i < 4000; ++i)
        panel->updateVisualGrains(0.08f);
    // 4000 steps of 0.08 s is 320 s of motion; every phase must wrap back under 32π, about 100.5.
    const auto limit = 32.0f * juce::MathConstants<float>::pi;
    EXPECT_LE(Access::fieldPhase(*panel), limit);
    for (const auto& g : Access::grains(*panel))
    {
        EXPECT_LE(g.wanderPhase, limit);
        EXPECT_LE(g.pulsePhase, limit);
    }
}
