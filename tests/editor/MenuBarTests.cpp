/*
 * Tests the menu bar without an editor: button placement at fixed bar sizes, each button's name
 * and icon, when the settings button shows, and the preset caption and undo/redo state. The tests
 * call timerCallback directly instead of waiting for a timer, so each check sees the poll at once.
 * ScriptedProcessor lets them see which undo and redo calls reached the processor, and
 * NamedPresetProcessor feeds any display name into the caption rules.
 */
#include "EditorTestSupport.h"

using nimbra::test::ScriptedProcessor;

namespace
{
// The suffix every expected preset caption ends with: two spaces and one character given by its
// code point.
const juce::String arrow = juce::String("  ") + juce::String::charToString(0x25be);

// A processor whose current preset can be anything, for the button-text rules.
class NamedPresetProcessor : public ScriptedProcessor
{
public:
    using ScriptedProcessor::ScriptedProcessor;
    // Starts empty, which the caption rules below show as "Presets".
    juce::String displayName;
    juce::String getCurrentPresetDisplayName() const override { return displayName; }
};
} // namespace

TEST(MenuBarLayout, BoundsAndIconBoxesAt1276x68)
{
    MenuBar bar;
    bar.setShowSettingsButton(true);
    bar.setBounds(0, 0, 1276, 68);

    EXPECT_EQ(bar.getUndoButton().getBounds(), juce::Rectangle<int>(21, 12, 45, 45));
    EXPECT_EQ(bar.getRedoButton().getBounds(), juce::Rectangle<int>(74, 12, 45, 45));
    // At this bar height the undo and redo boxes are 45 pixels square, and the settings box is 54
    // pixels square.
    EXPECT_EQ(bar.getPresetButton().getBounds(), juce::Rectangle<int>(393, 8, 306, 45));
    EXPECT_EQ(bar.getSaveButton().getBounds(), juce::Rectangle<int>(712, 8, 122, 45));
    EXPECT_EQ(bar.getSettingsButton().getBounds(), juce::Rectangle<int>(1148, 6, 54, 54));

    for (auto* button : {&bar.getUndoButton(), &bar.getRedoButton()})
    {
        EXPECT_TRUE(button->hasCustomIconSize());
        // 30.464 equals 0.448 × 68, and the settings icon's 27.2 equals 0.4 × 68.
        EXPECT_FLOAT_EQ(button->getIconWidth(), 30.464f);
        EXPECT_FLOAT_EQ(button->getIconHeight(), 30.464f);
    }
    EXPECT_FLOAT_EQ(bar.getSettingsButton().getIconWidth(), 27.2f);
    EXPECT_FLOAT_EQ(bar.getSettingsButton().getIconHeight(), 27.2f);
}

TEST(MenuBarLayout, TinyBarKeepsItsMinimumButtonSize)
{
    MenuBar bar;
    bar.setBounds(0, 0, 300, 10);
    // pad 6, b = max(18, 9 - 12) = 18, so buttons never shrink below 18 pixels.
    EXPECT_EQ(bar.getUndoButton().getBounds(), juce::Rectangle<int>(9, -4, 18, 18));
    EXPECT_EQ(bar.getRedoButton().getX(), 9 + 18 + 3);
}

TEST(MenuBarButtons, ConstructionGivesEachButtonItsRole)
{
    MenuBar bar;
    EXPECT_EQ(bar.getUndoButton().getName(), "Undo");
    EXPECT_EQ(bar.getRedoButton().getName(), "Redo");
    EXPECT_EQ(bar.getPresetButton().getName(), "Preset");
    EXPECT_EQ(bar.getSaveButton().getName(), "Save");
    EXPECT_EQ(bar.getSettingsButton().getName(), "Settings");

    EXPECT_EQ(bar.getUndoButton().getIconKind(), IconButton::undoArrow);
    EXPECT_EQ(bar.getRedoButton().getIconKind(), IconButton::redoArrow);
    EXPECT_FALSE(bar.getUndoButton().getDrawsHoverFrame());
    EXPECT_FALSE(bar.getRedoButton().getDrawsHoverFrame());
    EXPECT_EQ(bar.getPresetButton().getText(), "Presets" + arrow);
    EXPECT_EQ(bar.getSaveButton().getText(), "Save");
    EXPECT_NE(bar.getSettingsButton().getDrawable(), nullptr);
    EXPECT_TRUE(bar.getSettingsButton().getText().isEmpty());
}

TEST(MenuBarButtons, SettingsButtonShowsWithTheFlagOrAHandler)
{
    MenuBar bar;
    EXPECT_FALSE(bar.getSettingsButton().isVisible());
    // Setting a handler alone makes the button visible, even though the show flag is still false.
    bar.setGuiScaleHandler([](MenuBar::GuiScalePreset) {});
    EXPECT_TRUE(bar.getSettingsButton().isVisible());
    // Clearing the handler hides the button again while the flag is still off.
    bar.setGuiScaleHandler(nullptr);
    EXPECT_FALSE(bar.getSettingsButton().isVisible());
    bar.setShowSettingsButton(true);
    EXPECT_TRUE(bar.getSettingsButton().isVisible());
}

TEST(MenuBarPresetText, DisplayNameRules)
{
    NimbraAudioProcessor real;
    NamedPresetProcessor processor(real);
    MenuBar bar;
    bar.setProcessor(&processor);

    struct Case
    {
        const char* displayName;
        const char* shown;
    };
    // Surrounding spaces are trimmed. Only the exact name "Preset" and blank names turn into
    // "Presets"; "Preset *" and lowercase "preset" are kept as they are.
    const Case cases[] = {
        {"Tape Bloom *", "Tape Bloom *"},
        {"  Bass  ", "Bass"},
        {"Preset", "Presets"},
        {"Preset *", "Preset *"},
        {"preset", "preset"},
        {"   ", "Presets"},
        {"", "Presets"},
        {"Presets", "Presets"},
    };
    for (const auto& c : cases)
    {
        processor.displayName = c.displayName;
        // Called directly, so each case's caption is updated without a timer tick.
        bar.refreshPresetButtonText();
        EXPECT_EQ(bar.getPresetButton().getText(), juce::String(c.shown) + arrow)
            << "'" << c.displayName << "'";
    }
}

TEST(MenuBarPresetText, FollowsTheProcessorThroughThePoll)
{
    NimbraAudioProcessor processor;
    MenuBar bar;
    // Before a processor is set, the poll leaves the default caption.
    bar.timerCallback();
    EXPECT_EQ(bar.getPresetButton().getText(), "Presets" + arrow);

    bar.setProcessor(&processor);
    processor.applyFactoryPreset("Tape Bloom");
    bar.timerCallback();
    EXPECT_EQ(bar.getPresetButton().getText(), "Tape Bloom" + arrow);

    // A parameter changed after the preset was loaded makes the next poll add " *" to the name.
    nimbra::test::setPlainValue(processor, "mix", 12.0f);
    bar.timerCallback();
    EXPECT_EQ(bar.getPresetButton().getText(), "Tape Bloom *" + arrow);
}

TEST(MenuBarUndoRedo, EnablementFollowsTheProcessor)
{
    NimbraAudioProcessor real;
    ScriptedProcessor processor(real);
    MenuBar bar;

    // No processor: disabled, and clicking does nothing.
    bar.timerCallback();
    EXPECT_FALSE(bar.getUndoButton().isEnabled());
    EXPECT_FALSE(bar.getRedoButton().isEnabled());
    // With no processor, clicking undo must do nothing and must not crash.
    bar.getUndoButton().onClick();

    bar.setProcessor(&processor);
    bar.timerCallback();
    EXPECT_FALSE(bar.getUndoButton().isEnabled());
    EXPECT_FALSE(bar.getRedoButton().isEnabled());

    // The preset is loaded on the real processor, so it is not recorded in calls; only the bar's
    // undo and redo clicks are.
    real.applyFactoryPreset("Deep Space");
    ASSERT_TRUE(real.canUndo());
    bar.timerCallback();
    EXPECT_TRUE(bar.getUndoButton().isEnabled());
    EXPECT_FALSE(bar.getRedoButton().isEnabled());

    // Clicking undo moves the single step to the redo side, so the next poll flips both buttons.
    bar.getUndoButton().onClick();
    EXPECT_EQ(processor.calls.back(), "undo()");
    bar.timerCallback();
    EXPECT_FALSE(bar.getUndoButton().isEnabled());
    EXPECT_TRUE(bar.getRedoButton().isEnabled());

    bar.getRedoButton().onClick();
    EXPECT_EQ(processor.calls.back(), "redo()");
    bar.timerCallback();
    EXPECT_TRUE(bar.getUndoButton().isEnabled());
    EXPECT_FALSE(bar.getRedoButton().isEnabled());

    // Hidden undo and redo are disabled whatever the processor says.
    bar.showUndoRedo = false;
    bar.timerCallback();
    EXPECT_FALSE(bar.getUndoButton().isVisible());
    EXPECT_FALSE(bar.getUndoButton().isEnabled());
    EXPECT_FALSE(bar.getRedoButton().isEnabled());
}

TEST(MenuBarUndoRedo, EditorShowsTheStateAtOnce)
{
    // Cleared first so a default scale saved by an earlier test cannot change the editor's size.
    nimbra::test::resetUserFiles();
    NimbraAudioProcessor processor;
    processor.applyFactoryPreset("Pulse Dust");

    NimbraAudioProcessorEditor editor(processor, nimbra::test::fixedArea(1920, 1055));
    auto& bar = editor.getMenuBar();
    EXPECT_TRUE(bar.getUndoButton().isVisible());
    // No poll is run here: the editor's constructor already shows that the preset loaded before it
    // is undoable.
    EXPECT_TRUE(bar.getUndoButton().isEnabled());
    EXPECT_FALSE(bar.getRedoButton().isEnabled());
    EXPECT_EQ(bar.getPresetButton().getText(), "Pulse Dust" + arrow);
    EXPECT_TRUE(bar.getSettingsButton().isVisible());
}
