#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the menu bar's preset dialogs: dark box, light outline, buttons laid out by proportion.
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeel();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& backgroundColour, bool highlighted,
                              bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    // Places the alert's first one or two buttons in proportion to the alert's size.
    static void layOutAlertButtons(juce::AlertWindow& alert);
};
