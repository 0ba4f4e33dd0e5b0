/*
 * Builds and runs the main panel: twenty-two rotary knobs described by a table, each with an
 * editable value label, plus a rate-sync box, power, freeze and clear buttons, and the logo. The
 * constructor styles the controls, wires their callbacks and attaches them to the processor's
 * parameter tree. Only then does it fill the labels, seed the particle cloud and start a 33 ms
 * timer. resized lays everything out in units of unit(). Each timer tick eases the power glow,
 * advances the particles and repaints the panels. The destructor stops the timer, detaches the
 * look-and-feels, then drops the attachments.
 */
#include "panel/NimbraGUI.h"

#include "panel/PanelDrawing.h"
#include "processor/ParameterIDs.h"

#include <cmath>

namespace
{
using nimbra::panel::snapToPixels;
using APVTS = juce::AudioProcessorValueTreeState;

void configureRotary(juce::Slider& slider)
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    // No text box: the separate value labels show and edit the value.
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
}

void configurePercentSlider(juce::Slider& slider)
{
    configureRotary(slider);
    slider.setRange(0.0, 100.0, 0.01);
}

void configureFrequencySlider(juce::Slider& slider, double minHz, double maxHz, double centreHz)
{
    configureRotary(slider);
    slider.setRange(minHz, maxHz, 0.01);
    // The centre frequency sits at the middle of the knob's travel, such as 180 Hz for the
    // high-pass knob.
    slider.setSkewFactorFromMidPoint(centreHz);
}

enum class Setup
{
    percent,
    range,
    frequency
};

struct KnobSetup
{
    const char* parameterID;
    const char* componentName;
    Setup setup;
    // A zero interval makes a range knob continuous; density's interval of 1 limits it to whole
    // steps 1..6.
    double start, end, extra; // extra: interval for ranges, centre for frequencies
    const char* suffix;
};

// In the order of the panel's knob slots (the label pairing order).
const KnobSetup knobSetups[] = {
    {nimbra::ParamID::transform, "transform", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::grainSize, "grainSize", Setup::range, 8.0, 800.0, 0.0, " ms"},
    {nimbra::ParamID::grainRate, "grainRate", Setup::range, 0.5, 60.0, 0.0, " Hz"},
    {nimbra::ParamID::density, "density", Setup::range, 1.0, 6.0, 1.0, ""},
    {nimbra::ParamID::position, "position", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::jitter, "jitter", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::drift, "drift", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::reverse, "reverse", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::spread, "spread", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::width, "width", Setup::range, 0.0, 200.0, 0.01, ""},
    {nimbra::ParamID::feedback, "feedback", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::smooth, "smooth", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::captureLength, "capture", Setup::range, 1.0, 8.0, 0.0, ""},
    {nimbra::ParamID::hpf, "hpf", Setup::frequency, 20.0, 5000.0, 180.0, ""},
    {nimbra::ParamID::lpf, "lpf", Setup::frequency, 400.0, 20000.0, 5000.0, ""},
    {nimbra::ParamID::motion, "motion", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::diffuse, "diffuse", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::space, "space", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::spaceSize, "spaceSize", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::color, "color", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::mix, "mix", Setup::percent, 0, 0, 0, ""},
    {nimbra::ParamID::output, "output", Setup::range, -18.0, 12.0, 0.0, " dB"},
};

// Knob slots in the order their attachments are made (the host's parameter order).
const int attachmentOrder[] = {0,  1, 2,  3,  4,  5,  6,  7,  8,  10, 11,
                               12, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21};

const juce::String valueEntryTooltip{"Double-click to enter a value"};
} // namespace

NimbraGUI::NimbraGUI(NimbraAudioProcessor& processor) : processorRef(processor)
{
    static_assert(sizeof(VisualGrain) == 26 * sizeof(float), "VisualGrain is 26 plain floats");
    // Both tables need one row per knob slot, so adding a knob without its rows fails to compile.
    // attachmentOrder must also name each slot exactly once, as it does now, with width (slot 9)
    // placed after capture (slot 12).
    static_assert(std::size(knobSetups) == numKnobs);
    static_assert(std::size(attachmentOrder) == numKnobs);

    rotaryLookAndFeel = std::make_unique<RotaryLookAndFeel>(this);
    buttonLookAndFeel = std::make_unique<ButtonLookAndFeel>(this);
    comboLookAndFeel = std::make_unique<ComboLookAndFeel>(this);
    comboLookAndFeel->setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff080c11));
    comboLookAndFeel->setColour(juce::PopupMenu::textColourId, juce::Colour(0xffdee8f1));
    comboLookAndFeel->setColour(juce::PopupMenu::headerTextColourId, juce::Colour(0xff9aaec0));
    comboLookAndFeel->setColour(juce::PopupMenu::highlightedBackgroundColourId,
                                juce::Colour(0xff182732));
    comboLookAndFeel->setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(0xffffffff));

    // Set before the controls exist; corrected from the power parameter once the attachments are
    // in place.
    powerGlow = 1.0f;
    clearFlash = 0.0f;
    setWantsKeyboardFocus(true);

    configureKnobs();
    configureValueLabels();

    for (auto& slider : knobs)
    {
        slider.setLookAndFeel(rotaryLookAndFeel.get());
        addAndMakeVisible(slider);

        // Keeps the label in step with the knob, except while the user is typing in it, so their
        // text isn't overwritten.
        slider.onValueChange = [this, &slider]
        {
            if (auto* label = valueLabelForSlider(slider);
                label != nullptr && !label->isBeingEdited())
                label->setText(formattedValueForSlider(slider), juce::dontSendNotification);
        };
        // The start and end of a drag bracket one undo transaction, so a whole drag undoes as one
        // step.
        slider.onDragStart = [this] { processorRef.beginUndoTransaction("Edit Nimbra"); };
        slider.onDragEnd = [this] { processorRef.commitUndoTransactionIfNeeded(); };
    }

    rateSyncBox.setName("rateSync");
    // Item IDs start at 1, so selected indices 0..4 are Free then 1/4 to 1/32, matching syncSpeeds
    // in the field code.
    rateSyncBox.addItemList({"Free", "1/4", "1/8", "1/16", "1/32"}, 1);
    rateSyncBox.setJustificationType(juce::Justification::centred);
    rateSyncBox.setLookAndFeel(comboLookAndFeel.get());
    rateSyncBox.setColour(juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    rateSyncBox.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    rateSyncBox.setColour(juce::ComboBox::textColourId, juce::Colour(0xffe2ebf3));
    rateSyncBox.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xff3dcfdc));
    addAndMakeVisible(rateSyncBox);

    configureButtons();

    logo.setAlpha(0.92f);
    addAndMakeVisible(logo);

    // Made after the controls are styled and given ranges; the attachments then set each control
    // from its parameter.
    createAttachments();

    // Fills each label from the attached value rather than the slider's default.
    for (size_t i = 0; i < knobs.size(); ++i)
        valueLabels[i].setText(formattedValueForSlider(knobs[i]), juce::dontSendNotification);

    // The grains must exist before the timer's first updateVisualGrains.
    createVisualGrains();

    // Starts at the final glow, so the panel doesn't fade in when opened with power on.
    powerGlow = isPowerOn() ? 1.0f : 0.0f;
    // Baseline for the first timer tick's dt.
    lastTimerMs = juce::Time::getMillisecondCounterHiRes();
    startTimer(33);
}

NimbraGUI::~NimbraGUI()
{
    // Stopped first, so no tick runs against a half-destroyed panel.
    stopTimer();

    if (rateSyncBox.isPopupActive())
        juce::PopupMenu::dismissAllActiveMenus();

    // Detach every look-and-feel before their owning pointers destroy them, so no control points
    // at a deleted one.
    for (auto& slider : knobs)
        slider.setLookAndFeel(nullptr);
    rateSyncBox.setLookAndFeel(nullptr);
    powerButton.setLookAndFeel(nullptr);
    freezeButton.setLookAndFeel(nullptr);
    clearButton.setLookAndFeel(nullptr);

    // Attachments hold listeners on the controls: drop them while the controls still exist.
    freezeAttachment.reset();
    powerAttachment.reset();
    rateSyncAttachment.reset();
    sliderAttachments.clear();
}

void NimbraGUI::configureKnobs()
{
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& setup = knobSetups[i];
        auto& slider = knobs[i];

        switch (setup.setup)
        {
        case Setup::percent:
            configurePercentSlider(slider);
            break;
        case Setup::range:
            configureRotary(slider);
            slider.setRange(setup.start, setup.end, setup.extra);
            break;
        case Setup::frequency:
            configureFrequencySlider(slider, setup.start, setup.end, setup.extra);
            break;
        }

        slider.setTextValueSuffix(setup.suffix);
    }

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].setName(knobSetups[i].componentName);
}

void NimbraGUI::configureValueLabels()
{
    for (size_t i = 0; i < valueLabels.size(); ++i)
    {
        auto& label = valueLabels[i];
        auto& slider = knobs[i];

        label.setJustificationType(juce::Justification::centred);
        // Editable on single and double click; losing focus keeps the typed text instead of
        // discarding it.
        label.setEditable(true, true, false);
        label.setTooltip(valueEntryTooltip);
        label.setColour(juce::Label::textColourId, juce::Colour(0xffecf3fa));
        label.setColour(juce::Label::backgroundColourId, juce::Colour(0xd10a0e14));
        label.setColour(juce::Label::outlineColourId, juce::Colour(0x9e4e5c6c));
        label.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0xff070b11));
        label.setColour(juce::Label::textWhenEditingColourId, juce::Colour(0xfff5f9fd));
        label.setColour(juce::Label::outlineWhenEditingColourId, juce::Colour(0xe03dcfdc));

        label.onEditorShow = [this, &label] { prepareValueEditor(label); };
        // Closing the editor hands the typed text to commitTypedValue for this label's own knob.
        label.onEditorHide = [this, &label, &slider] { commitTypedValue(label, slider); };

        addAndMakeVisible(label);
    }
}

void NimbraGUI::configureButtons()
{
    powerButton.setName("power");
    powerButton.setButtonText("Power");
    powerButton.setClickingTogglesState(true);
    powerButton.setLookAndFeel(buttonLookAndFeel.get());
    // The click has already toggled the button (and the parameter) when this runs.
    powerButton.onClick = [this]
    {
        // Turning power off blanks the glow at once; turning it on is left to the timer's fade-in.
        if (!powerButton.getToggleState())
        {
            powerGlow = 0.0f;
            repaint();
        }
    };
    addAndMakeVisible(powerButton);

    freezeButton.setName("freeze");
    freezeButton.setButtonText("FREEZE");
    freezeButton.setClickingTogglesState(true);
    freezeButton.setTooltip("Freeze the captured audio while granular processing continues");
    freezeButton.setLookAndFeel(buttonLookAndFeel.get());
    addAndMakeVisible(freezeButton);

    // Named "clearText" so the look-and-feel draws it as a plain text button.
    clearButton.setName("clearText");
    clearButton.setButtonText("CLEAR");
    clearButton.setClickingTogglesState(false);
    clearButton.setTooltip("Clear capture buffer");
    clearButton.setLookAndFeel(buttonLookAndFeel.get());
    clearButton.onClick = [this]
    {
        // The panel only sets this flag, with a release store, and starts the flash; the capture
        // buffer is not touched here.
        processorRef.clearCaptureRequested.store(true, std::memory_order_release);
        clearFlash = 1.0f;
        repaintRegion(fieldArea, 3.0f);
    };
    addAndMakeVisible(clearButton);
}

void NimbraGUI::createAttachments()
{
    auto& apvts = processorRef.apvts;

    // One attachment per knob, made in attachmentOrder rather than slot order.
    sliderAttachments.reserve(numKnobs);
    for (const int slot : attachmentOrder)
        sliderAttachments.push_back(std::make_unique<APVTS::SliderAttachment>(
            apvts, knobSetups[slot].parameterID, knobs[(size_t)slot]));

    // The attachment installs the parameter's plain-number reader; the filter knobs
    // also take kilohertz ("2.5k", "2.5 kHz").
    installFrequencyTextReader(knob(kHpf));
    installFrequencyTextReader(knob(kLpf));

    rateSyncAttachment =
        std::make_unique<APVTS::ComboBoxAttachment>(apvts, nimbra::ParamID::rateSync, rateSyncBox);
    powerAttachment =
        std::make_unique<APVTS::ButtonAttachment>(apvts, nimbra::ParamID::power, powerButton);
    freezeAttachment =
        std::make_unique<APVTS::ButtonAttachment>(apvts, nimbra::ParamID::freeze, freezeButton);
}

void NimbraGUI::installFrequencyTextReader(juce::Slider& slider)
{
    auto* parameter =
        processorRef.apvts.getParameter(knobSetups[(size_t)knobIndex(slider)].parameterID);
    // Without the parameter, the attachment's plain-number reader stays in place.
    if (parameter == nullptr)
        return;

    slider.valueFromTextFunction = [parameter](const juce::String& text)
    {
        // "2.5k" or "2.5 kHz" reads as 2.5 and becomes 2500 Hz; text without a k is taken as
        // hertz.
        auto hz = text.getFloatValue();
        if (text.containsChar('k') || text.containsChar('K'))
            hz *= 1000.0f;
        // Through the parameter's range: limited to it and put on its 0.01 grid.
        return (double)parameter->convertFrom0to1(parameter->convertTo0to1(hz));
    };
}

int NimbraGUI::knobIndex(const juce::Slider& slider) const noexcept
{
    // Finds a slider by address; returns -1 for a slider that isn't one of the knobs.
    for (size_t i = 0; i < knobs.size(); ++i)
        if (&knobs[i] == &slider)
            return (int)i;
    return -1;
}

juce::Label* NimbraGUI::valueLabelForSlider(const juce::Slider& slider)
{
    const auto index = knobIndex(slider);
    return index < 0 ? nullptr : &valueLabels[(size_t)index];
}

float NimbraGUI::rawParameter(const char* id, float fallback) const
{
    // The fallback is returned for an unknown ID.
    if (auto* value = processorRef.apvts.getRawParameterValue(id))
        return value->load(std::memory_order_relaxed);
    return fallback;
}

bool NimbraGUI::isPowerOn() const
{
    return rawParameter(nimbra::ParamID::power, 0.0f) >= 0.5f;
}

void NimbraGUI::repaintRegion(juce::Rectangle<float> area, float expansion)
{
    // Grow the area, round it outwards to whole pixels and clip it to the panel, so repaint never
    // gets an area outside the panel.
    const auto region =
        area.expanded(expansion).getSmallestIntegerContainer().getIntersection(getLocalBounds());
    if (!region.isEmpty())
        repaint(region);
}

//==============================================================================
void NimbraGUI::placeKnobAndLabel(juce::Slider& slider, juce::Rectangle<float> cell,
                                  juce::Rectangle<float> knobArea, juce::Rectangle<float> valueRow,
                                  float heightFactor, float widthFactor)
{
    const auto u = unit();
    // The knob is square, sized by the smaller of a share of the knob area's height and a share of
    // the cell's width. For example, 0.98 x 100 against 0.86 x 90 gives 77.4. It is centred across
    // the cell and down the knob area.
    const auto side = juce::jmax(
        0.0f, juce::jmin(heightFactor * knobArea.getHeight(), widthFactor * cell.getWidth()));
    slider.setBounds(snapToPixels(
        juce::Rectangle<float>(side, side).withCentre({cell.getCentreX(), knobArea.getCentreY()})));

    if (auto* label = valueLabelForSlider(slider))
    {
        // The label is up to 80 units wide and 18 units tall, centred on the value row.
        const auto labelWidth = juce::jmin(80.0f * u, cell.getWidth());
        label->setBounds(snapToPixels({cell.getCentreX() - 0.5f * labelWidth,
                                       valueRow.getCentreY() - 9.0f * u, labelWidth, 18.0f * u}));
    }
}

void NimbraGUI::layoutEffectCell(juce::Rectangle<float> cell, juce::Slider& slider)
{
    const auto u = unit();
    auto c = cell.reduced(u);
    auto rest = c;
    // Reserves 14 units at the top and 19 for the value row at the bottom; the knob fills what is
    // left.
    rest.removeFromTop(14.0f * u);
    const auto valueRow = rest.removeFromBottom(19.0f * u);
    rest.removeFromBottom(u);
    placeKnobAndLabel(slider, c, rest, valueRow, 0.99f, 0.91f);
}

void NimbraGUI::resized()
{
    const auto u = unit();
    // The chrome follows the layout below: the next frame draws it directly.
    chromeCache = {};
    previousChromeKey = {};

    // Two reductions: 13 units all round, then 17 across and 13 down, giving 30 units at the sides
    // and 26 at the top and bottom.
    auto content = getLocalBounds().toFloat().reduced(13.0f * u).reduced(17.0f * u, 13.0f * u);
    const auto CW = content.getWidth();
    const auto CH = content.getHeight();

    headerArea = content.removeFromTop(0.095f * CH);
    content.removeFromTop(7.0f * u);
    // The top row takes 35 percent of what is left under the header, not of the whole content.
    topRowArea = content.removeFromTop(0.35f * content.getHeight());
    content.removeFromTop(9.0f * u);
    auto bottomRow = content;

    auto topRow = topRowArea;
    // The transform cell takes 21.5 percent of the content width on the right of the top row; the
    // granular field gets the rest.
    transformArea = topRow.removeFromRight(0.215f * CW);
    topRow.removeFromRight(9.0f * u);
    fieldArea = topRow;

    grainPanelArea = bottomRow.removeFromLeft(0.615f * CW);
    bottomRow.removeFromLeft(9.0f * u);
    effectsPanelArea = bottomRow;

    // The status line is the top 28 units of the field, inside its padding; drawGranularField
    // writes into it.
    statusArea = fieldArea.reduced(14.0f * u, 10.0f * u).removeFromTop(28.0f * u);

    // Header: logo at the left, power button at the right.
    {
        const auto h = headerArea.reduced(12.0f * u, 6.0f * u);
        // The logo is square and limited by both the header height and 8.5 percent of the width.
        const auto logoSide = juce::jmin(0.92f * h.getHeight(), 0.085f * CW);
        logo.setBounds(snapToPixels(juce::Rectangle<float>(
            h.getX(), h.getCentreY() - 0.5f * logoSide, logoSide, logoSide)));
        const auto powerSide = juce::jmin(45.0f * u, 0.9f * h.getHeight());
        powerButton.setBounds(snapToPixels(juce::Rectangle<float>(
            h.getRight() - powerSide, h.getCentreY() - 0.5f * powerSide, powerSide, powerSide)));
    }

    // Transform cell: caption, big knob, its value, then freeze and clear.
    {
        const auto t = transformArea.reduced(12.0f * u, 9.0f * u);
        auto rest = t;
        rest.removeFromTop(23.0f * u);
        auto buttonsRow = rest.removeFromBottom(33.0f * u);
        rest.removeFromBottom(4.0f * u);
        const auto valueRow = rest.removeFromBottom(19.0f * u);
        rest.removeFromBottom(2.0f * u);
        placeKnobAndLabel(knob(kTransform), t, rest, valueRow, 0.98f, 0.94f);

        buttonsRow = buttonsRow.reduced(2.0f * u, u);
        // Two equal buttons with a 6-unit gap between them.
        freezeButton.setBounds(
            snapToPixels(buttonsRow.removeFromLeft((buttonsRow.getWidth() - 6.0f * u) / 2.0f)));
        buttonsRow.removeFromLeft(6.0f * u);
        clearButton.setBounds(snapToPixels(buttonsRow));
    }

    // Grain panel: title row with the rate-sync box, then a 6 x 2 grid of knobs.
    {
        auto g = grainPanelArea.reduced(12.0f * u, 9.0f * u);
        auto titleRow = g.removeFromTop(31.0f * u);
        g.removeFromTop(3.0f * u);
        rateSyncBox.setBounds(
            snapToPixels(titleRow.removeFromRight(108.0f * u).reduced(u, 3.0f * u)));

        static constexpr Knob grid[2][6] = {
            {kGrainSize, kGrainRate, kDensity, kPosition, kJitter, kCaptureLength},
            {kDrift, kReverse, kSpread, kWidth, kFeedback, kSmooth}};

        const auto columnGap = 4.0f * u;
        const auto rowGap = 2.0f * u;
        // Six columns share the width after five gaps; sizes are held at zero or more for tiny
        // windows.
        const auto columnWidth = juce::jmax(0.0f, (g.getWidth() - 5.0f * columnGap) / 6.0f);
        const auto rowHeight = juce::jmax(0.0f, (g.getHeight() - rowGap) / 2.0f);

        for (int row = 0; row < 2; ++row)
        {
            for (int column = 0; column < 6; ++column)
            {
                const juce::Rectangle<float> cell(
                    g.getX() + (float)column * (columnWidth + columnGap),
                    g.getY() + (float)row * (rowHeight + rowGap), columnWidth, rowHeight);
                const auto c = cell.reduced(1.5f * u, u);
                auto rest = c;
                rest.removeFromTop(15.0f * u);
                const auto valueRow = rest.removeFromBottom(19.0f * u);
                rest.removeFromBottom(u);
                placeKnobAndLabel(knob(grid[row][column]), c, rest, valueRow, 0.98f, 0.86f);
            }
        }
    }

    // Finishing effects: tone, motion, space and output columns.
    {
        auto e = effectsPanelArea.reduced(9.0f * u);
        e.removeFromTop(31.0f * u);
        const auto gap = 4.0f * u;
        const auto usable = e.getWidth() - 3.0f * gap;
        // Column shares of the width left after three gaps; they add up to one.
        static constexpr float shares[4] = {0.34f, 0.22f, 0.22f, 0.22f};
        for (size_t i = 0; i < effectColumnAreas.size(); ++i)
        {
            if (i > 0)
                e.removeFromLeft(gap);
            effectColumnAreas[i] = e.removeFromLeft(shares[i] * usable);
        }

        static constexpr Knob columnKnobs[4][2] = {
            {kHpf, kColor}, {kMotion, kDiffuse}, {kSpace, kSpaceSize}, {kMix, kOutput}};

        for (size_t i = 0; i < effectColumnAreas.size(); ++i)
        {
            auto k = effectColumnAreas[i].reduced(5.0f * u);
            k.removeFromTop(21.0f * u);
            k.removeFromBottom(5.0f * u);
            auto upper = k.removeFromTop((k.getHeight() - 2.0f * u) / 2.0f);
            k.removeFromTop(2.0f * u);
            auto lower = k;

            // The first column holds three knobs: high- and low-pass side by side above, and
            // colour below at 60 percent of the width. columnKnobs[0] is not read.
            if (i == 0)
            {
                auto left = upper.removeFromLeft((upper.getWidth() - 3.0f * u) / 2.0f);
                upper.removeFromLeft(3.0f * u);
                layoutEffectCell(left, knob(kHpf));
                layoutEffectCell(upper, knob(kLpf));
                layoutEffectCell(
                    lower.withSizeKeepingCentre(0.6f * lower.getWidth(), lower.getHeight()),
                    knob(kColor));
            }
            else
            {
                layoutEffectCell(upper, knob(columnKnobs[i][0]));
                layoutEffectCell(lower, knob(columnKnobs[i][1]));
            }
        }
    }

    // Label fonts last; replacing an equal font would only cause a repaint.
    const juce::Font valueFont(10.7f * u, juce::Font::bold);
    for (auto& label : valueLabels)
        if (label.getFont() != valueFont)
            label.setFont(valueFont);
    const juce::Font transformFont(12.0f * u, juce::Font::bold);
    // The transform value uses a larger font, set after the shared one.
    if (valueLabels[kTransform].getFont() != transformFont)
        valueLabels[kTransform].setFont(transformFont);
}

//==============================================================================
void NimbraGUI::timerCallback()
{
    if (isPowerOn())
        powerGlow += (1.0f - powerGlow) * 0.22f;
    else
        powerGlow = 0.0f;

    // With power off, the logo and labels dim to 50 and 58 percent opacity.
    logo.setAlpha(0.5f + 0.42f * powerGlow);
    for (auto& label : valueLabels)
        label.setAlpha(0.58f + 0.42f * powerGlow);

    auto& rateKnob = knob(kGrainRate);
    // The grain-rate knob only applies when free running, so it is disabled and dimmed while a
    // sync rate is chosen.
    rateKnob.setEnabled(rateSyncBox.getSelectedItemIndex() == 0);
    rateKnob.setAlpha(rateKnob.isEnabled() ? 1.0f : 0.48f);

    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Elapsed seconds, clamped to 4..80 ms, so a stalled message thread doesn't make the particles
    // jump.
    const auto dt = juce::jlimit(0.004, 0.08, (now - lastTimerMs) * 0.001);
    lastTimerMs = now;
    updateVisualGrains((float)dt);

    // The flash loses 14 percent per tick and is zeroed below 0.005, about 36 ticks (roughly 1.2
    // s) after a clear.
    clearFlash *= 0.86f;
    if (clearFlash < 0.005f)
        clearFlash = 0.0f;

    // Each panel is repainted every tick, widened slightly so glows at its edges are refreshed
    // too.
    repaintRegion(fieldArea, 4.0f);
    repaintRegion(transformArea, 3.0f);
    repaintRegion(grainPanelArea, 2.0f);
    repaintRegion(effectsPanelArea, 2.0f);
}
