/*
 * Runs a processing loop on a second thread while the main thread keeps switching the processor
 * between three complete states: two factory presets and a host blob restore, with undo and redo
 * now and then. At the end it checks that every block saw exactly one of those states and produced
 * only finite samples. The audio thread reads the parameters and processes while it holds the
 * processor's callback lock. A pass therefore means no change became visible part-way through a
 * locked section. The atomics carry counts from the audio thread, and they are read only after
 * join.
 */
#include "state/StateTestSupport.h"

#include <atomic>
#include <thread>

using namespace nimbra;
using namespace nimbra::test;

namespace
{
// The values a few parameters take under each preset; a block must never see a mixture.
struct Signature
{
    float transform, grainSize, lpf, width;
    // Compares exactly, so a block whose values differ even slightly from a captured preset counts
    // as torn.
    bool operator==(const Signature& other) const
    {
        return transform == other.transform && grainSize == other.grainSize && lpf == other.lpf &&
               width == other.width;
    }
};

// Reads the four plain values in the same order as the Signature fields, so two signatures compare
// field by field.
Signature signatureOf(NimbraAudioProcessor& processor)
{
    return {plainValue(processor, ParamID::transform), plainValue(processor, ParamID::grainSize),
            plainValue(processor, ParamID::lpf), plainValue(processor, ParamID::width)};
}
} // namespace

TEST(ConcurrentRestore, BlocksNeverSeeAHalfAppliedState)
{
    NimbraAudioProcessor processor;
    constexpr int blockSize = 128;
    processor.setRateAndBufferSizeDetails(48000.0, blockSize);
    processor.prepareToPlay(48000.0, blockSize);

    // Three complete states: two presets and a host blob of a third.
    processor.applyFactoryPreset("Deep Space");
    // The blob is taken right after Deep Space is applied, so restoring it later must reproduce
    // the deepSpace signature.
    juce::MemoryBlock deepSpaceBlob;
    processor.getStateInformation(deepSpaceBlob);
    const auto deepSpace = signatureOf(processor);
    processor.applyFactoryPreset("Gentle Drift");
    const auto gentleDrift = signatureOf(processor);
    processor.applyFactoryPreset("Event Horizon");
    const auto eventHorizon = signatureOf(processor);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<int> tornBlocks{0};
    std::atomic<int> badSamples{0};

    // Stands in for the host's audio thread, which holds the callback lock around each block.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            // A fixed seed gives the same noise input on every run.
            juce::Random random(3);
            while (running.load())
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample(channel, i, random.nextFloat() - 0.5f);

                // The buffer is filled before the lock is taken, so only the signature read,
                // processing and the finite check run under it.
                const juce::ScopedLock lock(processor.getCallbackLock());
                const auto seen = signatureOf(processor);
                // Counted here rather than asserted; the count is checked on the main thread after
                // join.
                if (!(seen == deepSpace || seen == gentleDrift || seen == eventHorizon))
                    ++tornBlocks;
                processor.processBlock(buffer, midi);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        if (!std::isfinite(buffer.getSample(channel, i)))
                            ++badSamples;
                ++blocks;
            }
        });

    // Each round passes through all three states, by preset apply and by host restore. On rounds
    // 0, 50, …, 250 (six times), undo and redo also run. A restore clears the history, so the undo
    // returns to the restored Deep Space state and the redo returns to Event Horizon, both of
    // which are valid signatures.
    for (int round = 0; round < 300; ++round)
    {
        processor.applyFactoryPreset("Gentle Drift");
        processor.setStateInformation(deepSpaceBlob.getData(), (int)deepSpaceBlob.getSize());
        processor.applyFactoryPreset("Event Horizon");
        if (round % 50 == 0)
        {
            processor.performUndo();
            processor.performRedo();
        }
    }
    // Keep going until the audio thread has surely run many blocks alongside the changes.
    while (blocks.load() < 200)
        std::this_thread::yield();

    // The audio loop stops after its current block, and join makes the counters final before they
    // are read.
    running = false;
    audio.join();

    EXPECT_EQ(tornBlocks.load(), 0);
    EXPECT_EQ(badSamples.load(), 0);
    EXPECT_GE(blocks.load(), 200);
}
