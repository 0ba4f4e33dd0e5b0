/*
 * Checks three kinds of state change, each on a freshly playing processor: host restore, factory
 * preset and undo. After each change the active grain count must drop to zero, while the capture
 * fill level stays the same. New grains must then still make sound from the captured audio with
 * silent input. Playing holds a prepared processor on the Event Horizon preset and keeps that
 * state as a blob. Its process() feeds one block of noise or silence and returns the block's peak.
 */
#include "state/StateTestSupport.h"

#include <functional>

using namespace nimbra;
using namespace nimbra::test;

namespace
{
constexpr int blockSize = 256;

struct Playing
{
    Playing()
    {
        processor.setRateAndBufferSizeDetails(48000.0, blockSize);
        processor.prepareToPlay(48000.0, blockSize);
        processor.applyFactoryPreset("Event Horizon");
        // Saved before the test's own edit, so the restore case really changes the state back.
        processor.getStateInformation(blob);
    }

    float process(bool withInput)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(channel, i, withInput ? random.nextFloat() - 0.5f : 0.0f);
        processor.processBlock(buffer, midi);
        // Peak absolute sample across both channels of the block.
        return buffer.getMagnitude(0, blockSize);
    }

    NimbraAudioProcessor processor;
    juce::MemoryBlock blob;
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer midi;
    juce::Random random{11};
};
} // namespace

TEST(EngineReset, StateChangesStopGrainsButKeepTheCapturedAudio)
{
    struct Case
    {
        const char* description;
        std::function<void(Playing&)> change;
    };
    const Case cases[] = {
        {"host state restore", [](Playing& p)
         { p.processor.setStateInformation(p.blob.getData(), (int)p.blob.getSize()); }},
        {"factory preset", [](Playing& p) { p.processor.applyFactoryPreset("Fractured Air"); }},
        {"undo", [](Playing& p) { p.processor.performUndo(); }},
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        Playing playing;
        // Recorded in every case, so all three start alike and the undo case has exactly this step
        // to undo.
        recordEdit(playing.processor, ParamID::jitter, 90.0f); // a step for the undo case

        // 100 blocks of 256 samples is 25600 samples, about 0.53 s at 48 kHz, enough to start
        // grains and fill part of the capture.
        for (int block = 0; block < 100; ++block)
            playing.process(true);
        ASSERT_GT(playing.processor.activeGrainCount.load(), 0);
        const auto fill = playing.processor.captureFill.load();
        ASSERT_GT(fill, 0);

        testCase.change(playing);
        EXPECT_EQ(playing.processor.activeGrainCount.load(), 0);
        // The fill must be exactly unchanged, because the change resets the grains but not the
        // captured audio.
        EXPECT_EQ(playing.processor.captureFill.load(), fill);

        // With silent input and the effect tails cleared, any output comes from new grains
        // reading what was captured before the change.
        float loudest = 0.0f;
        for (int block = 0; block < 20; ++block)
            loudest = juce::jmax(loudest, playing.process(false));
        // The threshold only needs to tell real output apart from silence.
        EXPECT_GT(loudest, 0.001f);
    }
}
