/*
 * Exercises the undo history. A begin and commit pair forms one step named by the begin, and a
 * pair with no net change records nothing. Preset name, user flag, modified marker and the
 * remembered window size come back along with parameter values. Changes made outside a transaction
 * fold into the previous step's after-state. It also checks that undo during an open transaction
 * abandons it and that a new step drops redo. It checks that undo requested from a parameter
 * listener during an undo is ignored. Finally, it checks that the history keeps only the newest
 * 30000 steps.
 */
#include "state/StateTestSupport.h"

using namespace nimbra;
using namespace nimbra::test;

TEST(Undo, KnobDragIsOneStepThatUndoesAndRedoes)
{
    NimbraAudioProcessor processor;
    // Set outside any transaction, so 20 is the baseline and not a step.
    setPlainValue(processor, ParamID::transform, 20.0f);
    recordEdit(processor, ParamID::transform, 40.0f);

    // One step, named by the begin call.
    EXPECT_EQ(processor.getUndoManager().getUndoDescriptions(), juce::StringArray("Edit Nimbra"));
    processor.performUndo();
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::transform), 20.0f);
    EXPECT_TRUE(processor.canRedo());
    processor.performRedo();
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::transform), 40.0f);
    EXPECT_FALSE(processor.canRedo());
}

TEST(Undo, TransactionThatChangesNothingRecordsNothing)
{
    NimbraAudioProcessor processor;
    processor.beginUndoTransaction("Edit Nimbra");
    processor.commitUndoTransactionIfNeeded();
    EXPECT_FALSE(processor.canUndo());

    // A drag that returns to where it started, on a preset already marked modified.
    processor.setCurrentPresetInfo("Mine", true, true);
    processor.beginUndoTransaction("Edit Nimbra");
    setPlainValue(processor, ParamID::width, 150.0f);
    // Back at the start with the marker already on, so the state at commit equals the state at
    // begin.
    setPlainValue(processor, ParamID::width, 100.0f);
    processor.commitUndoTransactionIfNeeded();
    EXPECT_FALSE(processor.canUndo());
}

TEST(Undo, ModifiedMarkerAloneIsAChange)
{
    // The marker is part of the state, so a returning drag on a clean preset is a step whose
    // undo takes the marker away again.
    NimbraAudioProcessor processor;
    // A clean preset: the third argument leaves the marker off.
    processor.setCurrentPresetInfo("Mine", true, false);
    processor.beginUndoTransaction("Edit Nimbra");
    setPlainValue(processor, ParamID::width, 150.0f);
    setPlainValue(processor, ParamID::width, 100.0f);
    // Width returned to its start, but the marker went from off to on, so the states differ and a
    // step is recorded.
    processor.commitUndoTransactionIfNeeded();
    ASSERT_TRUE(processor.canUndo());
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Mine *");

    processor.performUndo();
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Mine");
}

TEST(Undo, CommitWithoutBeginAndSecondBeginAreIgnored)
{
    NimbraAudioProcessor processor;
    setPlainValue(processor, ParamID::drift, 50.0f);
    // A commit without a begin records nothing, even though drift changed.
    processor.commitUndoTransactionIfNeeded();
    EXPECT_FALSE(processor.canUndo());

    processor.beginUndoTransaction("Edit Nimbra");
    setPlainValue(processor, ParamID::drift, 60.0f);
    // The second begin is ignored, so one step named "Edit Nimbra" spans both sets and undoes back
    // to 50.
    processor.beginUndoTransaction("Edit Nimbra Value");
    setPlainValue(processor, ParamID::drift, 70.0f);
    processor.commitUndoTransactionIfNeeded();

    EXPECT_EQ(processor.getUndoManager().getUndoDescriptions(), juce::StringArray("Edit Nimbra"));
    processor.performUndo();
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::drift), 50.0f);
}

TEST(Undo, PresetMarkerComesAndGoesWithTheSteps)
{
    NimbraAudioProcessor processor;
    setPlainValue(processor, ParamID::spread, 10.0f);
    // Baseline before the preset, and it forms no step.
    processor.setCurrentPresetInfo("Mine", true, false);

    processor.applyFactoryPreset("Gentle Drift");
    recordEdit(processor, ParamID::spread, 90.0f);
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Gentle Drift *");

    processor.performUndo();
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Gentle Drift");
    // 24 is Gentle Drift's spread in the factory table.
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::spread), 24.0f);

    processor.performUndo();
    // The second undo reverts the preset step itself, bringing back the user preset name and
    // spread 10.
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Mine");
    EXPECT_TRUE(processor.isCurrentPresetUser());
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::spread), 10.0f);
}

TEST(Undo, ChangeBetweenStepsBelongsToTheEarlierStepsAfterState)
{
    NimbraAudioProcessor processor;
    recordEdit(processor, ParamID::position, 30.0f); // step A
    setPlainValue(processor, ParamID::freeze, 1.0f); // no transaction of its own
    recordEdit(processor, ParamID::jitter, 70.0f);   // step B

    processor.performUndo();
    // Freeze stays 1 because it belongs to step A's after-state, while jitter returns to its value
    // before step B.
    EXPECT_EQ(plainValue(processor, ParamID::freeze), 1.0f);
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::jitter), 8.0f);

    processor.performUndo();
    // Undoing A removes the freeze change too, and position returns to its value before A.
    EXPECT_EQ(plainValue(processor, ParamID::freeze), 0.0f);
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::position), 12.0f);
}

TEST(Undo, UndoDuringAnOpenTransactionAbandonsIt)
{
    NimbraAudioProcessor processor;
    recordEdit(processor, ParamID::smooth, 10.0f);

    processor.beginUndoTransaction("Edit Nimbra");
    setPlainValue(processor, ParamID::color, 50.0f);
    // Undo abandons the open transaction and restores step A's before-state, which also puts color
    // back to 0.
    processor.performUndo();
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::smooth), 62.0f);
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::color), 0.0f);

    setPlainValue(processor, ParamID::color, 60.0f);
    // The abandoned transaction's commit records nothing, so color 60 is not a step, and the
    // undone edit stays redoable.
    processor.commitUndoTransactionIfNeeded();
    EXPECT_FALSE(processor.canUndo());
    EXPECT_TRUE(processor.canRedo());
}

TEST(Undo, NewStepDropsTheRedoHistory)
{
    NimbraAudioProcessor processor;
    recordEdit(processor, ParamID::motion, 10.0f);
    recordEdit(processor, ParamID::motion, 20.0f);
    processor.performUndo();
    processor.performUndo();
    ASSERT_TRUE(processor.canRedo());

    recordEdit(processor, ParamID::diffuse, 33.0f);
    // The new step drops both undone steps, so redo has nothing left and motion stays at its value
    // from before them.
    EXPECT_FALSE(processor.canRedo());
    processor.performRedo();
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::motion), 0.0f);
    EXPECT_EQ(processor.getUndoManager().getUndoDescriptions().size(), 1);
}

TEST(Undo, NothingToUndoOrRedoDoesNothing)
{
    NimbraAudioProcessor processor;
    processor.setCurrentPresetInfo("Mine", true, false);
    // A change with no history behind it, so undo and redo are no-ops and the marker stays.
    setPlainValue(processor, ParamID::hpf, 300.0f);
    const auto values = allPlainValues(processor);
    processor.performUndo();
    processor.performRedo();
    EXPECT_EQ(allPlainValues(processor), values);
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Mine *");
}

TEST(Undo, StepsRestoreTheRememberedWindowSize)
{
    NimbraAudioProcessor processor;
    processor.beginUndoTransaction("Edit Nimbra");
    processor.savedWindowWidth = 1500.0f;
    processor.savedWindowHeight = 893.0f;
    processor.savedWindowSizeSet = true;
    // Only the window fields changed, yet that still counts as a step.
    processor.commitUndoTransactionIfNeeded();
    ASSERT_TRUE(processor.canUndo());

    processor.performUndo();
    // Undo brings back the earlier flag, and redo brings back the flag and the size.
    EXPECT_FALSE(processor.savedWindowSizeSet.load());
    processor.performRedo();
    EXPECT_TRUE(processor.savedWindowSizeSet.load());
    EXPECT_FLOAT_EQ(processor.savedWindowWidth.load(), 1500.0f);
}

namespace
{
// A listener that tries to undo again while an undo is restoring.
struct ReentrantUndo : juce::AudioProcessorValueTreeState::Listener
{
    // Tries to undo and redo again from inside every change notification for the watched
    // parameter.
    explicit ReentrantUndo(NimbraAudioProcessor& p) : processor(p) {}
    void parameterChanged(const juce::String&, float) override
    {
        ++calls;
        processor.performUndo();
        processor.performRedo();
    }
    NimbraAudioProcessor& processor;
    int calls = 0;
};
} // namespace

TEST(Undo, UndoRequestedDuringAnUndoIsDropped)
{
    NimbraAudioProcessor processor;
    recordEdit(processor, ParamID::feedback, 10.0f);
    recordEdit(processor, ParamID::feedback, 20.0f);

    ReentrantUndo listener(processor);
    // Attached only to feedback, which the undo below changes.
    processor.apvts.addParameterListener(ParamID::feedback, &listener);
    processor.performUndo();
    processor.apvts.removeParameterListener(ParamID::feedback, &listener);

    // The listener did run, yet feedback is 10 after exactly one undo. Both directions remain
    // available, so the nested undo and redo were dropped.
    EXPECT_GT(listener.calls, 0);
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::feedback), 10.0f);
    EXPECT_TRUE(processor.canUndo());
    EXPECT_TRUE(processor.canRedo());
}

TEST(Undo, HistoryKeepsTheNewest30000Steps)
{
    NimbraAudioProcessor processor;
    // Step i leaves a pair of values no other step leaves.
    auto positionFor = [](int step) { return (float)(step % 10000) * 0.01f; };
    auto jitterFor = [](int step) { return (float)(step / 10000); };

    // 30001 is one more than the cap, so the oldest step must be dropped.
    constexpr int steps = 30001;
    for (int step = 1; step <= steps; ++step)
    {
        processor.beginUndoTransaction("Edit Nimbra");
        setPlainValue(processor, ParamID::position, positionFor(step));
        setPlainValue(processor, ParamID::jitter, jitterFor(step));
        processor.commitUndoTransactionIfNeeded();
    }

    const auto& history = processor.getUndoManager();
    // Each step takes one unit, so 30000 units means 30000 steps.
    EXPECT_EQ(history.getNumberOfUnitsTakenUpByStoredCommands(), 30000);
    EXPECT_EQ(history.getUndoDescriptions().size(), 30000);

    int undone = 0;
    while (processor.canUndo())
    {
        processor.performUndo();
        ++undone;
    }
    EXPECT_EQ(undone, 30000);
    // The oldest step kept is step 2, so undoing everything lands on step 1's result.
    EXPECT_NEAR(plainValue(processor, ParamID::position), positionFor(1), 1.0e-4f);
    // Jitter values are whole numbers, so an exact comparison works here.
    EXPECT_EQ(plainValue(processor, ParamID::jitter), jitterFor(1));
}
