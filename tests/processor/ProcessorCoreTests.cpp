/*
 * Checks the processor's fixed behaviour: accepted bus layouts, default buses, metadata, editor
 * creation, and preset and undo bookkeeping on a new instance. Each test builds its own
 * NimbraAudioProcessor, so no state passes between tests. The preset tests show that any parameter
 * change marks the current preset as modified with a trailing " *" on the display name, without
 * adding an undo step, even when the change comes from a thread other than the test's own.
 */
#include "common/TestSupport.h"
#include "processor/ParameterIDs.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using juce::AudioChannelSet;
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout(const AudioChannelSet& in, const AudioChannelSet& out)
{
    // Builds a layout with exactly one input and one output bus, the shape the processor's default
    // buses have.
    Layout layout;
    layout.inputBuses.add(in);
    layout.outputBuses.add(out);
    return layout;
}
} // namespace

TEST(ProcessorCore, BusLayouts)
{
    NimbraAudioProcessor processor;

    struct Case
    {
        const char* label;
        Layout layout;
        bool accepted;
    };
    // Only matching mono or stereo pairs are accepted. Mismatched pairs, surround, disabled buses
    // and missing buses are all refused.
    const Case cases[] = {
        {"stereo in, stereo out", makeLayout(AudioChannelSet::stereo(), AudioChannelSet::stereo()),
         true},
        {"mono in, mono out", makeLayout(AudioChannelSet::mono(), AudioChannelSet::mono()), true},
        {"mono in, stereo out", makeLayout(AudioChannelSet::mono(), AudioChannelSet::stereo()),
         false},
        {"stereo in, mono out", makeLayout(AudioChannelSet::stereo(), AudioChannelSet::mono()),
         false},
        {"5.1 in and out",
         makeLayout(AudioChannelSet::create5point1(), AudioChannelSet::create5point1()), false},
        {"stereo in, 5.1 out",
         makeLayout(AudioChannelSet::stereo(), AudioChannelSet::create5point1()), false},
        {"disabled in and out",
         makeLayout(AudioChannelSet::disabled(), AudioChannelSet::disabled()), false},
        {"no buses at all", Layout{}, false},
        {"no input bus, stereo out",
         []
         {
             // A layout with no input bus, which makeLayout cannot build.
             Layout l;
             l.outputBuses.add(AudioChannelSet::stereo());
             return l;
         }(),
         false},
    };

    for (const auto& c : cases)
        EXPECT_EQ(processor.checkBusesLayoutSupported(c.layout), c.accepted) << c.label;
}

TEST(ProcessorCore, DefaultBusesAreStereoInputAndOutput)
{
    NimbraAudioProcessor processor;
    ASSERT_EQ(processor.getBusCount(true), 1);
    ASSERT_EQ(processor.getBusCount(false), 1);
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getBus(true, 0)->getCurrentLayout(), AudioChannelSet::stereo());
    EXPECT_EQ(processor.getBus(false, 0)->getCurrentLayout(), AudioChannelSet::stereo());
    EXPECT_TRUE(processor.getBus(true, 0)->isEnabled());
    EXPECT_TRUE(processor.getBus(false, 0)->isEnabled());

    // A host asking for mono gets it.
    EXPECT_TRUE(
        processor.setBusesLayout(makeLayout(AudioChannelSet::mono(), AudioChannelSet::mono())));
    EXPECT_EQ(processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 1);
}

TEST(ProcessorCore, Metadata)
{
    NimbraAudioProcessor processor;
    EXPECT_EQ(processor.getName(), "Nimbra");
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 8.0);
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), juce::String());
    // There is one unnamed program, so a change to index 3 and a rename are both ignored.
    processor.setCurrentProgram(3);
    processor.changeProgramName(0, "Renamed");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), juce::String());
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_EQ(processor.getBypassParameter(), nullptr);
}

TEST(ProcessorCore, CreatesARealEditor)
{
    NimbraAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getAudioProcessor(), &processor);
    EXPECT_GT(editor->getWidth(), 0);
    EXPECT_GT(editor->getHeight(), 0);
    // The processor is told before the unique_ptr deletes the editor, the order in which JUCE
    // hosts close an editor.
    processor.editorBeingDeleted(editor.get());
}

TEST(ProcessorCore, NewInstanceHasNoPresetAndNoHistory)
{
    NimbraAudioProcessor processor;
    EXPECT_EQ(processor.getCurrentPresetName(), "Presets");
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE(processor.isCurrentPresetUser());
    EXPECT_FALSE(processor.canUndo());
    EXPECT_FALSE(processor.canRedo());
    EXPECT_FALSE(processor.savedWindowSizeSet.load());
    // The saved window size holds these defaults while the set flag stays false.
    EXPECT_FLOAT_EQ(processor.savedWindowWidth.load(), 1120.0f);
    EXPECT_FLOAT_EQ(processor.savedWindowHeight.load(), 667.0f);
    EXPECT_DOUBLE_EQ(processor.preparedSampleRate.load(), 44100.0);
    EXPECT_DOUBLE_EQ(processor.currentBpm.load(), 120.0);
    EXPECT_EQ(processor.captureFill.load(), 0);
    EXPECT_EQ(processor.activeGrainCount.load(), 0);
}

TEST(ProcessorCore, AnyParameterChangeMarksThePresetModified)
{
    for (const auto* id : nimbra::ParamID::all)
    {
        SCOPED_TRACE(id);
        // Each parameter gets a fresh processor so the modified mark left by one cannot hide a
        // missing mark for the next.
        NimbraAudioProcessor processor;
        auto* parameter = processor.apvts.getParameter(id);
        ASSERT_NE(parameter, nullptr);
        // The value jumps to the far end of the normalised range from where it starts, so the
        // value surely changes.
        const float moved = parameter->getValue() > 0.5f ? 0.0f : 1.0f;
        parameter->setValueNotifyingHost(moved);

        EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Presets *");
        EXPECT_EQ(processor.getCurrentPresetName(), "Presets");
        EXPECT_FALSE(processor.isCurrentPresetUser());
        // A host-side change adds no undo step.
        EXPECT_FALSE(processor.canUndo());
    }
}

TEST(ProcessorCore, HostAutomationFromTheAudioThreadMarksThePresetModified)
{
    NimbraAudioProcessor processor;
    std::thread audioThread(
        [&]
        {
            // A host moves a parameter from its own thread; the listener must not need the
            // message thread or any lock to take note.
            processor.apvts.getParameter("grainSize")->setValueNotifyingHost(0.9f);
        });
    audioThread.join();
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Presets *");
}

TEST(ProcessorCore, PresetBookkeeping)
{
    NimbraAudioProcessor processor;

    // The arguments read as name, user flag and modified flag: here a factory preset marked as
    // modified.
    processor.setCurrentPresetInfo("Gentle Drift", false, true);
    EXPECT_EQ(processor.getCurrentPresetName(), "Gentle Drift");
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Gentle Drift *");

    processor.setCurrentPresetInfo("My Pad", true, false);
    EXPECT_EQ(processor.getCurrentPresetName(), "My Pad");
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "My Pad");
    EXPECT_TRUE(processor.isCurrentPresetUser());

    // An empty name falls back to "Presets", even with the user flag set.
    processor.setCurrentPresetInfo("", true, false);
    EXPECT_EQ(processor.getCurrentPresetName(), "Presets");
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Presets");
}
