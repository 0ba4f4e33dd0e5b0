/*
 * Drives NimbraAudioProcessor's processBlock end to end at 48 kHz. It covers pass-through before
 * prepare and for blocks larger than the scratch space, mono buses, the output stage (power, mix,
 * output gain, transform), and ramps after prepare and after power changes. It also covers
 * non-finite parameters and input, the capture's clamp, fill, freeze and clear, host tempo
 * validation, transport restarts, and that processing allocates nothing. Processors are prepared
 * with a fixed seed so runs repeat sample for sample, and inspectEngine exposes the capture,
 * scheduler, voices and motion state for before-and-after comparisons.
 */
#include "EngineTestSupport.h"
#include "common/AllocationCounter.h"
#include "processor/ParameterIDs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace nimbra::test;
namespace id = nimbra::ParamID;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Ratio of output to input level that counts as "unity" (0.01 dB).
constexpr float unityTolerance = 0.00115f;

// Requires bit-identical samples on every channel from firstSample on; ASSERT stops at the first
// mismatch instead of reporting thousands.
void expectEqualBuffers(const juce::AudioBuffer<float>& actual,
                        const juce::AudioBuffer<float>& expected, int firstSample = 0)
{
    ASSERT_EQ(actual.getNumChannels(), expected.getNumChannels());
    for (int c = 0; c < actual.getNumChannels(); ++c)
        for (int i = firstSample; i < actual.getNumSamples(); ++i)
            ASSERT_EQ(actual.getSample(c, i), expected.getSample(c, i)) << c << " " << i;
}
} // namespace

TEST(ProcessorFrame, PublishedValuesBeforePrepare)
{
    NimbraAudioProcessor processor;
    // Before prepare, the published values hold their defaults: 44100 Hz, 120 bpm, an empty
    // capture and no grains.
    EXPECT_EQ(processor.preparedSampleRate.load(), 44100.0);
    EXPECT_EQ(processor.currentBpm.load(), 120.0);
    EXPECT_EQ(processor.captureFill.load(), 0);
    EXPECT_EQ(processor.activeGrainCount.load(), 0);
}

TEST(ProcessorFrame, BlocksBeforePrepareAndOversizedBlocksPassThrough)
{
    NimbraAudioProcessor processor;
    auto signal = makeTone(2, 1024, rate);
    auto original = signal;
    // Unprepared, processBlock leaves the audio untouched.
    processInBlocks(processor, signal, 1024);
    expectEqualBuffers(signal, original);

    prepareSeeded(processor, rate, blockSize);
    // A 512-sample block still gets a scratch capacity of 16384 samples.
    EXPECT_EQ(processor.inspectEngine().scratchCapacity, 16384);
    auto warmUp = makeTone(2, 48000, rate);
    // A second of tone fills part of the capture and starts grains, so the state snapshot below is
    // not all zeros.
    processInBlocks(processor, warmUp, blockSize);

    const auto view = processor.inspectEngine();
    const int fillBefore = processor.captureFill.load();
    const int writeIndexBefore = view.capture.getWriteIndex();
    const int countdownBefore = view.scheduler.getSamplesUntilNextOnset();
    const auto randomBefore = view.scheduler.getRandomState();
    const int grainsBefore = view.voices.countActive();
    const int motionIndexBefore = view.motion.getWriteIndex();

    // 16385 is one sample more than the scratch capacity, so this block passes through unchanged.
    auto oversized = makeTone(2, 16385, rate, 0.3f);
    auto oversizedOriginal = oversized;
    processInBlocks(processor, oversized, 16385);
    expectEqualBuffers(oversized, oversizedOriginal);

    // Nothing in the engine moves: no capture writes, no clock progress, no random draws, no grain
    // aging and no motion progress.
    EXPECT_EQ(processor.captureFill.load(), fillBefore);
    EXPECT_EQ(view.capture.getWriteIndex(), writeIndexBefore);
    EXPECT_EQ(view.scheduler.getSamplesUntilNextOnset(), countdownBefore);
    EXPECT_EQ(view.scheduler.getRandomState(), randomBefore);
    EXPECT_EQ(view.voices.countActive(), grainsBefore);
    EXPECT_EQ(view.motion.getWriteIndex(), motionIndexBefore);

    // A block of exactly the scratch size is processed.
    auto largest = makeTone(2, 16384, rate, 0.3f);
    processInBlocks(processor, largest, 16384);
    // The write index advances by the whole block.
    EXPECT_EQ(view.capture.getWriteIndex(), writeIndexBefore + 16384);
}

TEST(ProcessorFrame, MonoBusFeedsBothEngineChannels)
{
    NimbraAudioProcessor processor;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add(juce::AudioChannelSet::mono());
    mono.outputBuses.add(juce::AudioChannelSet::mono());
    ASSERT_TRUE(processor.setBusesLayout(mono));
    // Transform 0 keeps the output close to the input, so the level check below applies.
    setPlainValue(processor, id::transform, 0.0f);
    prepareSeeded(processor, rate, blockSize);

    auto signal = makeTone(1, 9600, rate);
    const auto original = signal;
    processInBlocks(processor, signal, blockSize);

    const auto& capture = processor.inspectEngine().capture;
    for (int i = 0; i < 9600; ++i)
    {
        // Both engine capture channels hold the mono input.
        ASSERT_EQ(capture.sample(0, i), original.getSample(0, i));
        ASSERT_EQ(capture.sample(1, i), original.getSample(0, i));
    }
    // Past 4800 samples the ramps have settled and the output tracks the input.
    for (int i = 4800; i < 9600; ++i)
        ASSERT_NEAR(signal.getSample(0, i), original.getSample(0, i),
                    unityTolerance * 0.5f + 1e-6f);
}

TEST(ProcessorFrame, OutputStageTable)
{
    // Each row: settings, then the expected output as a gain on the input once ramps settle.
    struct Case
    {
        const char* name;
        bool powerOn;
        float mixPercent, outputDb, transformPercent, expectedGain;
    };
    const Case cases[] = {
        {"power off is an exact bypass", false, 100.0f, 12.0f, 100.0f, 1.0f},
        {"mix 0 is the input times the output gain", true, 0.0f, 6.0f, 100.0f,
         std::pow(10.0f, 6.0f / 20.0f)},
        {"-100 dB is silence", true, 100.0f, -100.0f, 100.0f, 0.0f},
        {"below -100 dB is silence", true, 100.0f, -140.0f, 55.0f, 0.0f},
        {"-100 dB silences the dry share too", true, 0.0f, -100.0f, 0.0f, 0.0f},
        {"transform 0 at full mix is unity", true, 100.0f, 0.0f, 0.0f, 1.0f},
        {"transform 0 scales by the output gain", true, 100.0f, -6.0f, 0.0f,
         std::pow(10.0f, -6.0f / 20.0f)},
    };
    for (const auto& c : cases)
    {
        NimbraAudioProcessor processor;
        // Raw stores: -100 dB lies below the control's range but is a level the engine defines.
        const auto set = [&processor](const char* parameterId, float value)
        { processor.apvts.getRawParameterValue(parameterId)->store(value); };
        set(id::power, c.powerOn ? 1.0f : 0.0f);
        set(id::mix, c.mixPercent);
        set(id::output, c.outputDb);
        set(id::transform, c.transformPercent);
        set(id::space, 60.0f);
        set(id::width, 200.0f);
        prepareSeeded(processor, rate, blockSize);

        auto signal = makeTone(2, 24000, rate);
        const auto original = signal;
        processInBlocks(processor, signal, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 4800; i < 24000; ++i)
            {
                const float expected = original.getSample(ch, i) * c.expectedGain;
                // Power off must match exactly, with zero tolerance. Otherwise the error scales
                // with the expected level, plus 1e-6 near zero crossings and for silent rows.
                const float tolerance =
                    c.powerOn ? unityTolerance * std::abs(expected) + 1e-6f : 0.0f;
                ASSERT_NEAR(signal.getSample(ch, i), expected, tolerance) << c.name << " " << i;
            }
    }
}

TEST(ProcessorFrame, ZeroDepthIsUnityFromTheFirstSampleAfterPrepare)
{
    NimbraAudioProcessor processor;
    setPlainValue(processor, id::transform, 0.0f);
    setPlainValue(processor, id::space, 100.0f);
    prepareSeeded(processor, rate, blockSize);
    auto signal = makeTone(2, 2048, rate);
    const auto original = signal;
    processInBlocks(processor, signal, blockSize);
    // Every sample from the first is compared, so no ramp up from zero or from a default may show
    // after prepare.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR(signal.getSample(ch, i), original.getSample(ch, i),
                        unityTolerance * std::abs(original.getSample(ch, i)) + 1e-6f)
                << ch << " " << i;
}

TEST(ProcessorFrame, PowerSwitchCrossfadesOverTwentyMilliseconds)
{
    NimbraAudioProcessor processor;
    setPlainValue(processor, id::transform, 100.0f);
    prepareSeeded(processor, rate, blockSize);
    // A second of silence first lets the engine settle before the switch.
    processSilence(processor, 48000, blockSize);

    setPlainValue(processor, id::power, 0.0f);
    auto signal = makeTone(2, 4096, rate);
    const auto original = signal;
    processInBlocks(processor, signal, blockSize);
    // The ramp lasts floor(0.02 * 48000) = 960 samples; afterwards the output is the input.
    EXPECT_NE(signal.getSample(0, 100), original.getSample(0, 100));
    // From sample 960 on, the output is the input bit for bit.
    expectEqualBuffers(signal, original, 960);
}

TEST(ProcessorFrame, NonFiniteParametersActAsZero)
{
    // Each call builds its own processor, so the renders share no state.
    const auto render = [](float rawValue)
    {
        NimbraAudioProcessor processor;
        // Every parameter gets the same raw value, NaN and infinities included, with no range
        // check in between.
        for (const auto* parameterId : id::all)
            processor.apvts.getRawParameterValue(parameterId)->store(rawValue);
        // Keep the engine audible so a difference would show.
        processor.apvts.getRawParameterValue(id::power)->store(1.0f);
        processor.apvts.getRawParameterValue(id::transform)->store(100.0f);
        processor.apvts.getRawParameterValue(id::mix)->store(100.0f);
        prepareSeeded(processor, rate, blockSize);
        auto signal = makeTone(2, 48000, rate);
        processInBlocks(processor, signal, blockSize);
        return signal;
    };
    const auto zeros = render(0.0f);
    // The NaN and both infinity renders must equal the all-zero render bit for bit, which shows
    // that each such raw value is read as 0.
    expectEqualBuffers(render(std::numeric_limits<float>::quiet_NaN()), zeros);
    expectEqualBuffers(render(std::numeric_limits<float>::infinity()), zeros);
    expectEqualBuffers(render(-std::numeric_limits<float>::infinity()), zeros);
}

TEST(ProcessorFrame, SameSeedSameOutputDifferentSeedDifferentTexture)
{
    const auto render = [](juce::uint32 seed)
    {
        NimbraAudioProcessor processor;
        setPlainValue(processor, id::jitter, 80.0f);
        setPlainValue(processor, id::spread, 80.0f);
        prepareSeeded(processor, rate, blockSize, seed);
        auto signal = makeTone(2, 96000, rate);
        processInBlocks(processor, signal, blockSize);
        return signal;
    };
    const auto first = render(7);
    // The same seed reproduces every sample.
    expectEqualBuffers(render(7), first);
    // A different seed must change the output by more than 0.001 somewhere in the compared span.
    EXPECT_GT(maxAbsDifference(render(8), first, 0, 48000, 48000), 0.001f);
}

TEST(ProcessorFrame, NonFiniteInputDoesNotOutliveTheSample)
{
    for (const float transformPercent : {0.0f, 55.0f, 100.0f})
    {
        NimbraAudioProcessor processor;
        setPlainValue(processor, id::transform, transformPercent);
        setPlainValue(processor, id::motion, 50.0f);
        setPlainValue(processor, id::diffuse, 50.0f);
        setPlainValue(processor, id::feedback, 50.0f);
        prepareSeeded(processor, rate, blockSize);

        auto signal = makeTone(2, 96000, rate);
        const auto original = signal;
        const int badSamples[] = {1000, 2000, 3000};
        // NaN, +inf and -inf land on different samples and channels.
        signal.setSample(0, 1000, std::numeric_limits<float>::quiet_NaN());
        signal.setSample(1, 2000, std::numeric_limits<float>::infinity());
        signal.setSample(0, 3000, -std::numeric_limits<float>::infinity());
        processInBlocks(processor, signal, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 96000; ++i)
            {
                // Only the injected samples themselves are excused; every other sample on both
                // channels must be finite, so a bad value cannot persist past its own sample.
                const bool isBad = std::find(std::begin(badSamples), std::end(badSamples), i) !=
                                   std::end(badSamples);
                if (!isBad)
                {
                    ASSERT_TRUE(std::isfinite(signal.getSample(ch, i)))
                        << transformPercent << " " << ch << " " << i;
                }
            }
        // At transform 0, channel 0 is back at the input right from sample 3001, just after the
        // last bad sample.
        if (transformPercent == 0.0f)
        {
            for (int i = 3001; i < 96000; ++i)
            {
                ASSERT_NEAR(signal.getSample(0, i), original.getSample(0, i),
                            unityTolerance * 0.5f + 1e-6f)
                    << i;
            }
        }
    }
}

TEST(ProcessorFrame, HugeAndNonFiniteInputKeepsCaptureWithinFour)
{
    NimbraAudioProcessor processor;
    setPlainValue(processor, id::feedback, 85.0f);
    setPlainValue(processor, id::transform, 100.0f);
    prepareSeeded(processor, rate, blockSize);

    // An amplitude of 1e30, with NaN or infinity every 97 samples on alternating channels, pushes
    // the capture's clamp.
    auto signal = makeTone(2, 48000, rate, 1.0e30f);
    for (int i = 0; i < 48000; i += 97)
        signal.setSample(i % 2, i,
                         i % 3 == 0 ? std::numeric_limits<float>::infinity()
                                    : std::numeric_limits<float>::quiet_NaN());
    processInBlocks(processor, signal, blockSize);

    const auto& capture = processor.inspectEngine().capture;
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < capture.getLength(); ++i)
        {
            const float v = capture.sample(c, i);
            ASSERT_TRUE(v >= -4.0f && v <= 4.0f) << c << " " << i;
            peak = std::max(peak, std::abs(v));
        }
    // A peak of exactly 4 shows the clamp is reached, not merely that the values stayed small.
    EXPECT_EQ(peak, 4.0f);
}

TEST(ProcessorFrame, CaptureHoldsTheInputWithoutFeedbackAndFillSaturates)
{
    NimbraAudioProcessor processor;
    setPlainValue(processor, id::feedback, 85.0f);
    setPlainValue(processor, id::transform, 0.0f);
    prepareSeeded(processor, rate, 4096);
    // 8 * 48000 + 16 + 4096 samples cover the whole 384016-sample capture plus one extra block, at
    // amplitude 5, so every peak clips.
    auto signal = makeTone(2, 8 * 48000 + 16 + 4096, rate, 5.0f);
    const auto original = signal;
    processInBlocks(processor, signal, 4096);

    const auto& capture = processor.inspectEngine().capture;
    const int length = capture.getLength();
    // 8 seconds at 48 kHz plus 16 samples.
    EXPECT_EQ(length, 384016);
    EXPECT_EQ(processor.captureFill.load(), length);
    const int written = original.getNumSamples();
    // Walks the last length samples written. Since writing began at index 0, sample i sits at
    // index i % length; only every 7th sample is checked.
    for (int i = written - length; i < written; i += 7)
    {
        // At transform 0 the capture holds only the clamped input, so the 85 % feedback adds
        // nothing.
        const float expected = juce::jlimit(-4.0f, 4.0f, original.getSample(1, i));
        ASSERT_EQ(capture.sample(1, i % length), expected) << i;
    }
}

TEST(ProcessorFrame, FreezeHoldsAndClearEmptiesEvenWhenFrozen)
{
    NimbraAudioProcessor processor;
    prepareSeeded(processor, rate, blockSize);
    auto signal = makeTone(2, 48000, rate);
    processInBlocks(processor, signal, blockSize);
    const int fill = processor.captureFill.load();
    const int index = processor.inspectEngine().capture.getWriteIndex();
    EXPECT_GT(processor.activeGrainCount.load(), 0);

    setPlainValue(processor, id::freeze, 1.0f);
    // While frozen, another second of tone leaves the fill unchanged.
    processInBlocks(processor, signal, blockSize);
    EXPECT_EQ(processor.captureFill.load(), fill);
    EXPECT_GT(processor.activeGrainCount.load(), 0); // grains play the frozen snapshot

    // Unfrozen, recording resumes at the index where it stopped.
    setPlainValue(processor, id::freeze, 0.0f);
    processInBlocks(processor, signal, blockSize); // 48000 samples
    // The index stays well below the 384016-sample length, so no wrap is involved.
    EXPECT_EQ(processor.inspectEngine().capture.getWriteIndex(), index + 48000);

    setPlainValue(processor, id::freeze, 1.0f);
    processor.clearCaptureRequested.store(true);
    processor.clearCaptureRequested.store(true); // two requests act once
    processInBlocks(processor, signal, blockSize);
    // Processing consumes the request flag.
    EXPECT_FALSE(processor.clearCaptureRequested.load());
    // Clearing empties the capture and stops all grains even though freeze is still on; every 13th
    // sample is checked for zero.
    EXPECT_EQ(processor.captureFill.load(), 0);
    EXPECT_EQ(processor.activeGrainCount.load(), 0);
    const auto& capture = processor.inspectEngine().capture;
    for (int i = 0; i < capture.getLength(); i += 13)
        ASSERT_EQ(capture.sample(0, i), 0.0f);
}

TEST(ProcessorFrame, TempoFromTheHostIsValidated)
{
    struct Case
    {
        bool withPlayHead;
        std::optional<double> hostBpm;
        double used;
    };
    // Host tempo is used only when it is present and within range: a missing tempo, 15, 500 and
    // NaN fall back to 120, while 90 and 400 are used as given.
    const Case cases[] = {{false, std::nullopt, 120.0},
                          {true, std::nullopt, 120.0},
                          {true, 90.0, 90.0},
                          {true, 15.0, 120.0},
                          {true, 500.0, 120.0},
                          {true, 400.0, 400.0},
                          {true, std::numeric_limits<double>::quiet_NaN(), 120.0}};
    for (const auto& c : cases)
    {
        NimbraAudioProcessor processor;
        FakePlayHead playHead;
        playHead.bpm = c.hostBpm;
        if (c.withPlayHead)
            processor.setPlayHead(&playHead);
        prepareSeeded(processor, rate, blockSize);
        processSilence(processor, blockSize, blockSize);
        EXPECT_EQ(processor.currentBpm.load(), c.used);
        // Detaches the play head before the local one goes out of scope.
        processor.setPlayHead(nullptr);
    }
}

// A fake play head is attached before prepare, and its ppq advances each block the way a host
// playing at 120 bpm would.
class TransportRestarts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setPlayHead(&playHead);
        prepareSeeded(processor, rate, blockSize);
    }

    void TearDown() override { processor.setPlayHead(nullptr); }

    // Processes one block of tone; the play head advances like a real host's.
    void block()
    {
        auto signal = makeTone(2, blockSize, rate, 0.5f, samplesSoFar);
        processInBlocks(processor, signal, blockSize);
        samplesSoFar += blockSize;
        if (playHead.ppq)
            *playHead.ppq += blockSize / (60.0 * rate / 120.0);
    }

    // A restart empties the capture at the start of the block, so afterwards the fill is exactly
    // one block.
    bool restartedInLastBlock() const { return processor.captureFill.load() == blockSize; }

    NimbraAudioProcessor processor;
    FakePlayHead playHead;
    int samplesSoFar = 0;
};

TEST_F(TransportRestarts, FirstBlockAfterPrepareIsNotARestart)
{
    playHead.playing = true;
    playHead.ppq = 10.0;
    block();
    block();
    // Two blocks with the transport already playing add up to 1024 samples without a restart.
    EXPECT_EQ(processor.captureFill.load(), 2 * blockSize);
}

TEST_F(TransportRestarts, StartingPlaybackRestartsAndEmptiesTheCapture)
{
    // Twenty blocks with the transport stopped build up capture and grains first.
    for (int i = 0; i < 20; ++i)
        block();
    EXPECT_GT(processor.activeGrainCount.load(), 0);
    playHead.playing = true;
    // Switching to playing at ppq 0 is a transport start.
    playHead.ppq = 0.0;
    block();
    EXPECT_TRUE(restartedInLastBlock());
    // Fewer than 65 samples existed at the first onset, so nothing sounds yet.
    EXPECT_EQ(processor.activeGrainCount.load(), 0);
    block();
    // Recording carries on normally after the restart.
    EXPECT_EQ(processor.captureFill.load(), 2 * blockSize);
}

TEST_F(TransportRestarts, JumpsBeyondToleranceRestart)
{
    struct Case
    {
        double jumpQuarterNotes;
        bool restarts;
    };
    playHead.playing = true;
    playHead.ppq = 0.0;
    // The four regular blocks before each case keep ppq on track, so only the deliberate shift is
    // judged. Shifts of 0.02 and -0.029 quarter notes are tolerated; 0.5 and -4 cause a restart.
    for (const auto c : {Case{0.02, false}, Case{-0.029, false}, Case{0.5, true}, Case{-4.0, true}})
    {
        for (int i = 0; i < 4; ++i)
            block();
        *playHead.ppq += c.jumpQuarterNotes;
        block();
        EXPECT_EQ(restartedInLastBlock(), c.restarts) << c.jumpQuarterNotes;
    }
}

TEST_F(TransportRestarts, RestartWhileFrozenKeepsTheCapture)
{
    setPlainValue(processor, id::drift, 0.0f); // an undisturbed onset interval
    for (int i = 0; i < 20; ++i)
        block();
    setPlainValue(processor, id::freeze, 1.0f);
    const int fill = processor.captureFill.load();
    playHead.playing = true;
    playHead.ppq = 0.0;
    block();
    // While frozen, the restart keeps the captured audio.
    EXPECT_EQ(processor.captureFill.load(), fill);
    // The onset clock restarted at the first sample of this block: 48000 / 14 Hz rounds to
    // 3429 samples, of which 511 have passed.
    EXPECT_EQ(processor.inspectEngine().scheduler.getSamplesUntilNextOnset(), 3429 - 511);
    // Grains still start from the kept capture.
    EXPECT_GT(processor.activeGrainCount.load(), 0);
}

TEST(ProcessorAllocations, NoHeapAllocationInProcessBlockAcrossEveryParameter)
{
    NimbraAudioProcessor processor;
    FakePlayHead playHead;
    playHead.playing = true;
    playHead.bpm = 128.0;
    playHead.ppq = 0.0;
    processor.setPlayHead(&playHead);
    prepareSeeded(processor, rate, blockSize);

    juce::MidiBuffer midi;
    auto signal = makeTone(2, blockSize, rate);
    AllocationCounter counter;
    std::size_t allocations = 0;
    const auto processOneBlock = [&]
    {
        // The counter runs only around processBlock, so allocations made by the test code itself
        // are not counted.
        counter.restart();
        processor.processBlock(signal, midi);
        allocations += counter.count();
        *playHead.ppq += 0.5; // a jump each time: the restart path runs too
    };

    // Each parameter is set to both ends and the middle of its range, with four blocks each, so
    // ramps and the restart path all run at that value.
    for (const auto* parameterId : id::all)
    {
        auto* parameter = processor.apvts.getParameter(parameterId);
        for (const float normalised : {0.0f, 1.0f, 0.5f})
        {
            parameter->setValueNotifyingHost(normalised);
            for (int i = 0; i < 4; ++i)
                processOneBlock();
            ASSERT_EQ(allocations, 0u) << parameterId << " at " << normalised;
        }
    }
    // The clear path must also run without allocating.
    processor.clearCaptureRequested.store(true);
    processOneBlock();
    EXPECT_EQ(allocations, 0u);
    processor.setPlayHead(nullptr);
}
