/*
 * Tests the value labels under the panel's knobs, in two parts. The first checks that each label
 * shows its knob's value in that knob's unit and follows every change to it. The second types into
 * a label's inline editor and checks how the text is read back. Typed text must set the parameter,
 * the knob and the label together, as exactly one undo step and only when the value really
 * changes. Escape must leave everything untouched, and a value change that arrives while the
 * editor is open must not overwrite the typing.
 */
#include "PanelTestSupport.h"

using namespace nimbra::test;

namespace
{
struct DisplayCase
{
    // Case table for the shown text: each plain value set on a parameter must appear as exactly
    // this string.
    const char* knob;      // component name
    const char* parameter; // parameter ID
    // Set through setPlainValue, so the parameter's 0.01 grid and range apply before the text is
    // made.
    float value;
    const char* text;
};

const DisplayCase displayCases[] = {
    {"transform", "transform", 55.0f, "55%"},
    {"transform", "transform", 55.37f, "55.37%"},
    {"transform", "transform", 5.37f, "5.4%"},
    {"transform", "transform", 0.0f, "0.0%"},
    {"feedback", "feedback", 85.0f, "85%"},
    {"mix", "mix", 9.99f, "10.0%"},
    {"width", "width", 0.0f, "0%"},
    {"width", "width", 150.25f, "150.25%"},
    {"grainSize", "grainSize", 8.0f, "8.0 ms"},
    {"grainSize", "grainSize", 99.99f, "100.0 ms"},
    {"grainSize", "grainSize", 120.0f, "120 ms"},
    {"grainSize", "grainSize", 123.45f, "123.45 ms"},
    {"grainRate", "grainRate", 0.5f, "0.50 Hz"},
    {"grainRate", "grainRate", 9.99f, "9.99 Hz"},
    {"grainRate", "grainRate", 14.0f, "14.0 Hz"},
    {"density", "density", 2.0f, "2"},
    {"density", "density", 6.0f, "6"},
    {"capture", "captureLength", 4.0f, "4.0 s"},
    {"hpf", "hpf", 20.0f, "20 Hz"},
    {"hpf", "hpf", 180.0f, "180 Hz"},
    {"hpf", "hpf", 999.99f, "999.99 Hz"},
    {"hpf", "hpf", 1234.56f, "1.23 kHz"},
    {"lpf", "lpf", 20000.0f, "20.0 kHz"},
    {"lpf", "lpf", 9999.99f, "10.00 kHz"},
    {"output", "output", -3.5f, "-3.5 dB"},
    {"output", "output", 0.0f, "0.0 dB"},
    {"output", "output", 12.0f, "12.0 dB"},
};

// Opens the label's inline editor, types, and leaves it the given way.
enum class Leave
{
    returnKey,
    escapeKey
};

// The panel has no window here, so the inline editor cannot take the keyboard focus; JUCE
// debug builds log an assertion for that focus request, which does not affect the entry.
void typeIntoLabel(juce::Label& label, const juce::String& text, Leave leave = Leave::returnKey)
{
    // Opening the editor fills it with the label's current text.
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    // In a void helper this ASSERT returns from the helper only, so the test carries on and the
    // missing editor shows up as a failure.
    ASSERT_NE(editor, nullptr);
    // Empty text leaves the shown text in the editor, so committing reads back what the label
    // already displayed.
    if (text.isNotEmpty())
        editor->setText(text, false);
    // The editor's own key handling posts asynchronously; these are the label's synchronous
    // equivalents: clicking elsewhere commits like Return, and Escape drops the typing.
    if (leave == Leave::returnKey)
        static_cast<juce::Component&>(label).inputAttemptWhenModal();
    else
        label.hideEditor(true);
    // Holds for both ways of leaving: after either one the editor must be closed.
    EXPECT_FALSE(label.isBeingEdited());
}
} // namespace

using ValueDisplay = PanelFixture;

TEST_F(ValueDisplay, LabelsShowEachKnobInItsUnit)
{
    for (const auto& c : displayCases)
    {
        // Each row sets the parameter and then checks both the panel's formatter and the live
        // label text, so a label that missed the change would fail the second check.
        setPlainValue(processor, c.parameter, c.value);
        auto& knob = knobNamed(*panel, c.knob);
        EXPECT_EQ(panel->formattedValueForSlider(knob), juce::String(c.text))
            << c.knob << " at " << c.value;
        // The label follows every value change of its knob.
        EXPECT_EQ(panel->valueLabelForSlider(knob)->getText(), juce::String(c.text)) << c.knob;
    }
}

TEST_F(ValueDisplay, LabelsStartWithTheDefaults)
{
    // These are the texts before any parameter is touched, as formatted from the processor's
    // defaults.
    const std::pair<const char*, const char*> defaults[] = {
        {"transform", "55%"}, {"grainSize", "120 ms"}, {"grainRate", "14.0 Hz"},
        {"density", "2"},     {"capture", "4.0 s"},    {"hpf", "20 Hz"},
        {"lpf", "20.0 kHz"},  {"width", "100%"},       {"output", "0.0 dB"}};
    for (const auto& [name, text] : defaults)
        EXPECT_EQ(panel->valueLabelForSlider(knobNamed(*panel, name))->getText(),
                  juce::String(text))
            << name;
}

TEST_F(ValueDisplay, OnlyThePanelsKnobsHaveLabels)
{
    juce::Slider stranger;
    // A slider the panel does not own gets no label.
    EXPECT_EQ(panel->valueLabelForSlider(stranger), nullptr);

    // A set collapses duplicates, so the size check also proves that no two panel sliders share a
    // label.
    std::set<juce::Label*> labels;
    for (auto* child : panel->getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*>(child))
            labels.insert(panel->valueLabelForSlider(*slider));
    EXPECT_EQ(labels.size(), 22u);
    EXPECT_EQ(labels.count(nullptr), 0u);
}

TEST_F(ValueDisplay, LabelsInviteTypingAndStyleTheEditor)
{
    auto& label = *panel->valueLabelForSlider(knobNamed(*panel, "grainSize"));
    EXPECT_TRUE(label.isEditableOnSingleClick());
    EXPECT_TRUE(label.isEditableOnDoubleClick());
    // Losing focus commits the typing instead of throwing it away.
    EXPECT_FALSE(label.doesLossOfFocusDiscardChanges());
    EXPECT_EQ(label.getTooltip(), "Double-click to enter a value");

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findColour(juce::TextEditor::backgroundColourId), juce::Colour(0xff070b11));
    EXPECT_EQ(editor->findColour(juce::TextEditor::focusedOutlineColourId),
              juce::Colour(0xff3dcfdc));
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightColourId), juce::Colour(0x9e3dcfdc));
    EXPECT_EQ(editor->getBorder(), juce::BorderSize<int>(2));
    // The whole current text starts selected, so the first typed character replaces it.
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, label.getText().length()));
    EXPECT_EQ(editor->getJustificationType(), juce::Justification::centred);
    label.hideEditor(true);
}

//==============================================================================
struct EntryCase
{
    const char* knob;
    const char* parameter;
    float startValue;
    const char* typed;
    float expected;
    const char* shownAfter;
};

// Worked readings: "2.5k" and "2.5 kHz" both give 2500, shown as "2.50 kHz". "12.346" snaps to the
// 0.01 grid as 12.35. "90k" reads as 90000 and clamps to lpf's 20000, which equals the start, so
// no undo step is made. "abc" reads as 0, which clamps to grainSize's 8 and hpf's 20 but stays 0
// for output. "1000" clamps feedback to 85, "-40 dB" clamps output to -18, and "2.7" lands density
// on 2.
const EntryCase entryCases[] = {
    {"grainSize", "grainSize", 120.0f, "250", 250.0f, "250 ms"},
    {"grainSize", "grainSize", 120.0f, "250 ms", 250.0f, "250 ms"},
    {"grainSize", "grainSize", 120.0f, "  250", 250.0f, "250 ms"},
    {"transform", "transform", 55.0f, "40%", 40.0f, "40%"},
    {"transform", "transform", 55.0f, "12.346", 12.35f, "12.35%"},
    {"hpf", "hpf", 20.0f, "2.5 kHz", 2500.0f, "2.50 kHz"},
    {"hpf", "hpf", 20.0f, "2.5k", 2500.0f, "2.50 kHz"},
    {"hpf", "hpf", 20.0f, "2500", 2500.0f, "2.50 kHz"},
    {"lpf", "lpf", 20000.0f, "1.2K", 1200.0f, "1.20 kHz"},
    {"lpf", "lpf", 20000.0f, "90k", 20000.0f, "20.0 kHz"},     // no change: limited to the range
    {"grainSize", "grainSize", 120.0f, "abc", 8.0f, "8.0 ms"}, // unreadable reads as 0
    {"hpf", "hpf", 300.0f, "abc", 20.0f, "20 Hz"},
    {"output", "output", -6.0f, "abc", 0.0f, "0.0 dB"},
    {"feedback", "feedback", 10.0f, "1000", 85.0f, "85%"},
    {"output", "output", 0.0f, "-40 dB", -18.0f, "-18.0 dB"},
    {"density", "density", 4.0f, "2.7", 2.0f, "2"},
    {"grainRate", "grainRate", 14.0f, "3.5 Hz", 3.5f, "3.50 Hz"},
    {"capture", "captureLength", 4.0f, "6.5 s", 6.5f, "6.5 s"},
};

struct TypedEntry : PanelFixture, ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(TypedEntry, SetsTheValueAsOneUndoStep)
{
    const auto& c = GetParam();
    setPlainValue(processor, c.parameter, c.startValue);
    auto& knob = knobNamed(*panel, c.knob);
    auto& label = *panel->valueLabelForSlider(knob);
    // The count is taken after setPlainValue, so only the typed entry can add to it.
    const auto stepsBefore = undoSteps(processor).size();

    typeIntoLabel(label, c.typed);

    EXPECT_NEAR(plainValue(processor, c.parameter), c.expected, 1.0e-3f);
    EXPECT_NEAR(knob.getValue(), c.expected, 1.0e-3);
    EXPECT_EQ(label.getText(), juce::String(c.shownAfter));

    // A change smaller than the test tolerance counts as none, and then no undo step may be added.
    const auto changed = std::abs(c.expected - c.startValue) > 1.0e-3f;
    const auto steps = undoSteps(processor);
    ASSERT_EQ(steps.size(), stepsBefore + (changed ? 1 : 0)) << c.typed;
    if (changed)
    {
        // The new step's description is read from index 0.
        EXPECT_EQ(steps[0], "Edit Nimbra Value");
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, TypedEntry, ::testing::ValuesIn(entryCases));

using ValueEntry = PanelFixture;

TEST_F(ValueEntry, UndoAndRedoOfATypedValue)
{
    auto& label = *panel->valueLabelForSlider(knobNamed(*panel, "grainSize"));
    typeIntoLabel(label, "250");
    // The typed entry must have recorded a step, or undo and redo below would have nothing to act
    // on.
    ASSERT_TRUE(processor.canUndo());

    processor.performUndo();
    EXPECT_NEAR(plainValue(processor, "grainSize"), 120.0f, 1.0e-3f);
    // The label follows the undone value, not only the parameter.
    EXPECT_EQ(label.getText(), "120 ms");
    processor.performRedo();
    EXPECT_NEAR(plainValue(processor, "grainSize"), 250.0f, 1.0e-3f);
}

TEST_F(ValueEntry, RetypingTheCurrentValueMakesNoStep)
{
    struct Case
    {
        const char* typed;
        bool makesStep;
    };
    // transform stands at 55: the grid is 0.01, a step needs a quarter of it.
    for (const auto& c : {Case{"55", false}, Case{"55%", false}, Case{"55.004", false},
                          Case{"55.0", false}, Case{"55.006", true}})
    {
        // Each case builds its own processor and panel, so the undo history of one case cannot
        // make another case's canUndo() true.
        NimbraAudioProcessor fresh;
        NimbraGUI freshPanel(fresh);
        freshPanel.setSize(defaultPanelWidth, defaultPanelHeight);
        auto& label = *freshPanel.valueLabelForSlider(knobNamed(freshPanel, "transform"));

        typeIntoLabel(label, c.typed);
        EXPECT_EQ(fresh.canUndo(), c.makesStep) << c.typed;
        // Whatever was typed, the label ends up showing the formatter's text for the stored value.
        EXPECT_EQ(label.getText(),
                  freshPanel.formattedValueForSlider(knobNamed(freshPanel, "transform")));
    }
}

TEST_F(ValueEntry, LeavingWithoutTypingRereadsTheShownText)
{
    // An exact display changes nothing.
    auto& transformLabel = *panel->valueLabelForSlider(knobNamed(*panel, "transform"));
    typeIntoLabel(transformLabel, {});
    EXPECT_FALSE(processor.canUndo());
    EXPECT_FLOAT_EQ(plainValue(processor, "transform"), 55.0f);

    // A rounded display ("5.4%" for 5.37) is taken at its word, as one step.
    setPlainValue(processor, "jitter", 5.37f);
    auto& jitterLabel = *panel->valueLabelForSlider(knobNamed(*panel, "jitter"));
    ASSERT_EQ(jitterLabel.getText(), "5.4%");
    typeIntoLabel(jitterLabel, {});
    EXPECT_NEAR(plainValue(processor, "jitter"), 5.4f, 1.0e-4f);
    // Only one step exists, because the transform entry above changed nothing.
    EXPECT_EQ(undoSteps(processor), juce::StringArray("Edit Nimbra Value"));
}

TEST_F(ValueEntry, EscapeKeepsTheShownValue)
{
    auto& label = *panel->valueLabelForSlider(knobNamed(*panel, "grainSize"));
    typeIntoLabel(label, "640", Leave::escapeKey);
    // The typed 640 is dropped, so grainSize keeps its default of 120 and no step is recorded.
    EXPECT_FLOAT_EQ(plainValue(processor, "grainSize"), 120.0f);
    EXPECT_EQ(label.getText(), "120 ms");
    EXPECT_FALSE(processor.canUndo());
}

TEST_F(ValueEntry, AnOpenEditorIsNotOverwrittenByValueChanges)
{
    auto& label = *panel->valueLabelForSlider(knobNamed(*panel, "mix"));
    label.showEditor();
    ASSERT_NE(label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText("42", false);

    setPlainValue(processor, "mix", 70.0f); // automation while the user types
    // While the editor is open the label keeps its old text, here the mix default of 100, and the
    // editor keeps the user's digits.
    EXPECT_EQ(label.getText(), "100%");
    EXPECT_EQ(label.getCurrentTextEditor()->getText(), "42");

    // Committing parses the editor's text, so the 42 typed earlier wins over the 70 that arrived
    // during typing.
    static_cast<juce::Component&>(label).inputAttemptWhenModal();
    EXPECT_FLOAT_EQ(plainValue(processor, "mix"), 42.0f);
    EXPECT_EQ(label.getText(), "42%");
}
