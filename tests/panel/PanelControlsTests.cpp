/*
 * Drives one NimbraGUI panel through the fixture's helpers and checks how its controls and the
 * processor's parameters affect each other. It covers knob attachments in both directions, the
 * undo steps that drags make, the power button's glow and dimming, the freeze and clear buttons,
 * the rate-sync box that disables the rate knob, and the panel's lifetime. Fades are checked after
 * a counted number of tick() calls. Hidden panel state is read through NimbraGUITestAccess.
 */
#include "PanelTestSupport.h"

using namespace nimbra::test;
using Access = NimbraGUITestAccess;

using PanelControls = PanelFixture;

TEST_F(PanelControls, KnobsAreAttachedToTheirParameters)
{
    // Each pair is a knob's component name and the parameter id it should drive. The two match in
    // every pair except the capture knob, which drives captureLength.
    const std::pair<const char*, const char*> pairs[] = {{"transform", "transform"},
                                                         {"grainSize", "grainSize"},
                                                         {"grainRate", "grainRate"},
                                                         {"density", "density"},
                                                         {"position", "position"},
                                                         {"jitter", "jitter"},
                                                         {"capture", "captureLength"},
                                                         {"drift", "drift"},
                                                         {"reverse", "reverse"},
                                                         {"spread", "spread"},
                                                         {"width", "width"},
                                                         {"feedback", "feedback"},
                                                         {"smooth", "smooth"},
                                                         {"hpf", "hpf"},
                                                         {"lpf", "lpf"},
                                                         {"color", "color"},
                                                         {"motion", "motion"},
                                                         {"diffuse", "diffuse"},
                                                         {"space", "space"},
                                                         {"spaceSize", "spaceSize"},
                                                         {"mix", "mix"},
                                                         {"output", "output"}};

    for (const auto& [name, id] : pairs)
    {
        auto& knob = knobNamed(*panel, name);
        auto* parameter = processor.apvts.getParameter(id);
        // ASSERT rather than EXPECT, because the range read below would dereference a null
        // parameter.
        ASSERT_NE(parameter, nullptr) << id;
        EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag) << name;
        EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox) << name;

        // The attachment gives the knob the parameter's range, both ways.
        const auto& range = parameter->getNormalisableRange();
        EXPECT_DOUBLE_EQ(knob.getMinimum(), range.start) << name;
        EXPECT_DOUBLE_EQ(knob.getMaximum(), range.end) << name;
        // Converting normalised 0.5 and then snapping it gives a value the parameter can hold
        // exactly. A stepped parameter then cannot fail the comparison through its own rounding.
        const auto middle = range.snapToLegalValue(range.convertFrom0to1(0.5f));
        setPlainValue(processor, id, middle);
        // A value set on the processor side must already be on the knob, with no tick in between.
        EXPECT_NEAR(knob.getValue(), middle, 1.0e-3) << name;
        // Synchronous notification makes the attachment write the parameter before the next line
        // reads it back. This checks the knob-to-parameter direction of the same attachment.
        knob.setValue(range.start, juce::sendNotificationSync);
        EXPECT_NEAR(plainValue(processor, id), range.start, 1.0e-3f) << name;
    }

    EXPECT_EQ(knobNamed(*panel, "grainSize").getTextValueSuffix(), " ms");
    EXPECT_EQ(knobNamed(*panel, "grainRate").getTextValueSuffix(), " Hz");
    EXPECT_EQ(knobNamed(*panel, "output").getTextValueSuffix(), " dB");
    // transform carries no suffix; the reopened-panel test below shows its text formatted as
    // "70%".
    EXPECT_EQ(knobNamed(*panel, "transform").getTextValueSuffix(), "");
}

TEST_F(PanelControls, ADragMakesExactlyOneEditStep)
{
    auto& knob = knobNamed(*panel, "grainSize");
    const auto before = plainValue(processor, "grainSize");

    // The whole drag must raise grainSize and leave a single undo step named "Edit Nimbra", not
    // one step per mouse move.
    dragVertically(knob, 40.0f);

    EXPECT_GT(plainValue(processor, "grainSize"), before);
    EXPECT_EQ(undoSteps(processor), juce::StringArray("Edit Nimbra"));

    // Undo must return exactly the value from before the drag, so the one step covers the whole
    // gesture.
    processor.performUndo();
    EXPECT_FLOAT_EQ(plainValue(processor, "grainSize"), before);
}

TEST_F(PanelControls, PressAndReleaseWithoutMovingMakesNoStep)
{
    // A click with no movement opens no undo step and leaves transform at its starting 55.
    click(knobNamed(*panel, "transform"));
    EXPECT_FALSE(processor.canUndo());
    EXPECT_FLOAT_EQ(plainValue(processor, "transform"), 55.0f);
}

TEST_F(PanelControls, PowerButtonSwitchesTheEffectAndTheGlow)
{
    auto& power = buttonNamed(*panel, "power");
    EXPECT_TRUE(power.getToggleState());
    EXPECT_FLOAT_EQ(Access::powerGlow(*panel), 1.0f);

    click(power);
    EXPECT_FLOAT_EQ(plainValue(processor, "power"), 0.0f);
    EXPECT_FLOAT_EQ(Access::powerGlow(*panel), 0.0f); // at once, not on the next tick
    EXPECT_FALSE(processor.canUndo());                // power toggles open no step of their own

    // After one tick with power off, the logo is dimmed to 0.5 alpha and the value labels to 0.58.
    tick();
    EXPECT_NEAR(Access::logo(*panel).getAlpha(), 0.5f, 0.005f); // alpha is stored in 8 bits
    EXPECT_NEAR(panel->valueLabelForSlider(knobNamed(*panel, "mix"))->getAlpha(), 0.58f, 0.005f);

    click(power);
    EXPECT_FLOAT_EQ(plainValue(processor, "power"), 1.0f);
    tick();
    // With power back on, the glow closes 22 % of its gap to 1 on each tick. That gives 0.22 after
    // one tick and 1 − 0.78^10 ≈ 0.917 after ten.
    EXPECT_NEAR(Access::powerGlow(*panel), 0.22f, 1.0e-6f);
    tick(9);
    EXPECT_NEAR(Access::powerGlow(*panel), 1.0f - std::pow(0.78f, 10.0f), 1.0e-5f); // ~90 %
    // The logo's alpha follows the glow linearly, from 0.5 when dark to 0.92 at full glow.
    EXPECT_NEAR(Access::logo(*panel).getAlpha(), 0.5f + 0.42f * Access::powerGlow(*panel), 0.005f);
}

TEST_F(PanelControls, PowerOffFromTheHostDropsTheGlowOnTheNextTick)
{
    // A change that does not come from the button still flips the toggle at once. Unlike a click,
    // it zeroes the glow only on the next tick.
    setPlainValue(processor, "power", 0.0f);
    EXPECT_FALSE(buttonNamed(*panel, "power").getToggleState());
    tick();
    EXPECT_FLOAT_EQ(Access::powerGlow(*panel), 0.0f);
}

TEST_F(PanelControls, PanelOpenedWithPowerOffStartsDark)
{
    setPlainValue(processor, "power", 0.0f);
    // A panel built while power is off takes its glow from the parameter at construction, with no
    // tick needed.
    NimbraGUI darkPanel(processor);
    EXPECT_FLOAT_EQ(Access::powerGlow(darkPanel), 0.0f);
}

TEST_F(PanelControls, FreezeButtonTogglesTheParameter)
{
    auto& freeze = buttonNamed(*panel, "freeze");
    EXPECT_EQ(freeze.getButtonText(), "FREEZE");
    click(freeze);
    EXPECT_FLOAT_EQ(plainValue(processor, "freeze"), 1.0f);
    // While freeze is on, the field's status text begins with "FROZEN".
    EXPECT_TRUE(Access::fieldStatusText(*panel).startsWith("FROZEN"));
    click(freeze);
    EXPECT_FLOAT_EQ(plainValue(processor, "freeze"), 0.0f);
}

TEST_F(PanelControls, ClearRequestsAnEmptyBufferAndFlashes)
{
    auto& clear = buttonNamed(*panel, "clearText");
    EXPECT_EQ(clear.getButtonText(), "CLEAR");
    // Clear is momentary: clicking it sets the processor's request flag but never latches the
    // button's toggle state.
    EXPECT_FALSE(clear.getClickingTogglesState());
    EXPECT_FALSE(processor.clearCaptureRequested.load());

    click(clear);
    EXPECT_TRUE(processor.clearCaptureRequested.load());
    EXPECT_FLOAT_EQ(Access::clearFlash(*panel), 1.0f);
    EXPECT_FALSE(clear.getToggleState());

    tick();
    // The flash starts at 1 and is 0.86 after one tick. It is still above zero after 31 ticks and
    // exactly zero after 41, so the fade is cut to zero rather than only approaching it.
    EXPECT_NEAR(Access::clearFlash(*panel), 0.86f, 1.0e-6f);
    tick(30);
    EXPECT_GT(Access::clearFlash(*panel), 0.0f);
    tick(10);
    EXPECT_FLOAT_EQ(Access::clearFlash(*panel), 0.0f);

    // The engine consumes the request; the panel only ever sets it.
    processor.clearCaptureRequested.store(false);
    // Once the flag is cleared from the processor side, a tick must not raise it again.
    tick();
    EXPECT_FALSE(processor.clearCaptureRequested.load());
}

TEST_F(PanelControls, RateSyncDisablesAndDimsTheRateKnob)
{
    auto& box = Access::rateSyncBox(*panel);
    auto& rate = knobNamed(*panel, "grainRate");
    // Five items: index 0 leaves the rate free and indices 1 to 4 sync it. The rateSync value
    // equals the selected index.
    ASSERT_EQ(box.getNumItems(), 5);
    EXPECT_EQ(box.getItemText(3), "1/16");
    EXPECT_EQ(box.getSelectedItemIndex(), 0);

    tick();
    EXPECT_TRUE(rate.isEnabled());
    EXPECT_FLOAT_EQ(rate.getAlpha(), 1.0f);

    for (int index = 1; index <= 4; ++index)
    {
        box.setSelectedItemIndex(index, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(plainValue(processor, "rateSync"), (float)index);
        tick();
        EXPECT_FALSE(rate.isEnabled()) << index;
        EXPECT_NEAR(rate.getAlpha(), 0.48f, 0.005f) << index;
    }

    box.setSelectedItemIndex(0, juce::sendNotificationSync);
    tick();
    EXPECT_TRUE(rate.isEnabled());
    EXPECT_FLOAT_EQ(rate.getAlpha(), 1.0f);

    // A host change reaches the box and the knob the same way.
    setPlainValue(processor, "rateSync", 2.0f);
    // A host write of 2 selects "1/8" at once, but the rate knob's enabled state changes only on
    // the next tick.
    EXPECT_EQ(box.getText(), "1/8");
    tick();
    EXPECT_FALSE(rate.isEnabled());
}

TEST_F(PanelControls, ClosingThePanelLeavesTheProcessorUsable)
{
    // The processor outlives the panel, and its parameters must still take and report values once
    // the panel is destroyed.
    panel.reset();
    setPlainValue(processor, "transform", 70.0f);
    EXPECT_FLOAT_EQ(plainValue(processor, "transform"), 70.0f);

    // A second panel on the same processor picks up the current values.
    NimbraGUI reopened(processor);
    EXPECT_EQ(reopened.formattedValueForSlider(knobNamed(reopened, "transform")), "70%");
}

TEST(PanelConstruction, LeavesItsSizeToTheEditor)
{
    NimbraAudioProcessor processor;
    NimbraGUI panel(processor);
    // A fresh panel has empty bounds, so its owner must size it. Its 33 ms timer, about 30 ticks a
    // second, is already running after construction.
    EXPECT_TRUE(panel.getBounds().isEmpty());
    EXPECT_TRUE(panel.getWantsKeyboardFocus());
    EXPECT_TRUE(panel.isTimerRunning());
    EXPECT_EQ(panel.getTimerInterval(), 33);
}
