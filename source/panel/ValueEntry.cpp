/*
 * Turns slider values into display text and handles typed entry in a slider's value label.
 * formattedValueForSlider picks units and decimals for each knob, and prepareValueEditor styles
 * the label's editor when it opens. commitTypedValue parses and clamps the typed text, applies it
 * inside one undo transaction, then rewrites the label with the formatted value.
 */
#include "panel/NimbraGUI.h"

#include <cmath>

namespace
{
juce::String fixed(double value, int decimals)
{
    return juce::String(value, decimals);
}

// Up to six significant digits, trailing zeros dropped: 55 and 55.37 both read naturally.
juce::String plain(double value)
{
    return juce::String(value, 0);
}

juce::String percent(double value)
{
    // Values below 10 keep one decimal so small amounts stay distinct: 8 reads "8.0%" and 55 reads
    // "55%".
    return (value < 10.0 ? fixed(value, 1) : plain(value)) + "%";
}

juce::String frequency(double hz)
{
    // Example: 1500 gives "1.50 kHz", 12000 gives "12.0 kHz" and 180 gives "180 Hz".
    if (hz >= 1000.0)
        return fixed(hz / 1000.0, hz < 10000.0 ? 2 : 1) + " kHz";
    return plain(hz) + " Hz";
}
} // namespace

juce::String NimbraGUI::formattedValueForSlider(const juce::Slider& slider) const
{
    const auto x = slider.getValue();

    // Any knob without its own case here falls through to the percent format.
    switch (knobIndex(slider))
    {
    case kGrainSize:
        // 8 reads "8.0 ms" and 120 reads "120 ms".
        return (x < 100.0 ? fixed(x, 1) : plain(x)) + " ms";
    case kGrainRate:
        // 0.5 reads "0.50 Hz" and 14 reads "14.0 Hz".
        return fixed(x, x < 10.0 ? 2 : 1) + " Hz";
    case kDensity:
        return juce::String(juce::roundToInt(x));
    case kCaptureLength:
        return fixed(x, 1) + " s";
    case kHpf:
    case kLpf:
        return frequency(x);
    case kOutput:
        return fixed(x, 1) + " dB";
    case kWidth:
        // Width skips the under-10 decimal rule of percent, so 5 reads "5%" rather than "5.0%".
        return plain(x) + "%";
    default:
        return percent(x);
    }
}

void NimbraGUI::prepareValueEditor(juce::Label& label)
{
    auto* editor = label.getCurrentTextEditor();
    // There is only something to style once the label has opened its editor.
    if (editor == nullptr)
        return;

    // The border scales with unit() but never drops below one pixel.
    const auto border = juce::jmax(1, juce::roundToInt(2.0f * unit()));
    editor->setBorder(juce::BorderSize<int>(border));
    editor->setIndents(border, border);
    editor->applyFontToAllText(label.getFont());
    editor->setJustification(juce::Justification::centred);
    editor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff070b11));
    editor->setColour(juce::TextEditor::textColourId, juce::Colour(0xfff5f9fd));
    editor->setColour(juce::TextEditor::highlightColourId, juce::Colour(0x9e3dcfdc));
    editor->setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xffffffff));
    editor->setColour(juce::TextEditor::outlineColourId, juce::Colour(0xb83dcfdc));
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xff3dcfdc));
    // Typing replaces the shown value rather than appending to it.
    editor->selectAll();
}

void NimbraGUI::commitTypedValue(juce::Label& label, juce::Slider& slider)
{
    // By now the label holds the typed text (Return or focus loss) or its old text (Escape).
    auto value = slider.getValueFromText(label.getText());
    // Typed values outside the slider range are pinned to the nearest end.
    value = juce::jlimit(slider.getMinimum(), slider.getMaximum(), value);

    // Re-reading a rounded display must not create a step for a sub-grid difference.
    const auto threshold = juce::jmax(0.25 * slider.getInterval(), 1.0e-9);
    if (std::abs(value - slider.getValue()) > threshold)
    {
        processorRef.beginUndoTransaction("Edit Nimbra Value");
        // The notification is synchronous, so the parameter has changed before the commit checks
        // whether anything changed.
        slider.setValue(value, juce::sendNotificationSync);
        processorRef.commitUndoTransactionIfNeeded();
    }

    // This runs even when nothing changed, so the label always ends up showing the formatted text
    // rather than what was typed.
    label.setText(formattedValueForSlider(slider), juce::dontSendNotification);
}
