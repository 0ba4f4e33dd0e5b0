/*
 * Gives alert windows their dark styling: the constructor sets colour ids for the window, its text
 * editors and its text buttons, and the overrides draw the box, the button backgrounds and
 * fixed-size fonts. drawAlertBox places the buttons through layOutAlertButtons before painting, so
 * their positions follow the window's current size on each paint.
 */
#include "editor/DialogLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
// std::round takes halves away from zero (2.5 gives 3, -2.5 gives -3); the cast only drops the now
// empty fraction.
int roundHalfAway(float value)
{
    return static_cast<int>(std::round(value));
}
} // namespace

DialogLookAndFeel::DialogLookAndFeel()
{
    setColour(juce::AlertWindow::backgroundColourId, juce::Colour(0xff12161b));
    setColour(juce::AlertWindow::textColourId, juce::Colour(0xdcd2e1eb));
    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff161c22));
    setColour(juce::TextEditor::textColourId, juce::Colour(0xffeff5ff));
    setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xffffffff));
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0xff384452));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xff4eff24));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff1c232b));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff26303a));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xffeff5ff));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xffeff5ff));
}

// The passed background colour is ignored. A press brightens the fixed fill more than a hover, and
// a press wins when both are set.
void DialogLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour&, bool highlighted, bool down)
{
    auto fill = juce::Colour(0xff181e24);
    if (down)
        fill = fill.brighter(0.18f);
    else if (highlighted)
        fill = fill.brighter(0.12f);

    // Inset by half a pixel so the 1-pixel outline stays inside the bounds; the max keeps the size
    // non-negative for buttons under 1 pixel.
    const juce::Rectangle<float> shape(
        0.5f, 0.5f, std::max(0.0f, static_cast<float>(button.getWidth()) - 1.0f),
        std::max(0.0f, static_cast<float>(button.getHeight()) - 1.0f));
    g.setColour(fill);
    g.fillRoundedRectangle(shape, 5.0f);
    g.setColour(juce::Colour(0xff384452));
    g.drawRoundedRectangle(shape, 5.0f, 1.0f);
}

juce::Font DialogLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Ninety percent of the button height, capped at 16: a 14-pixel button gets 12.6, a 30-pixel
    // one gets 16.
    return juce::Font(std::min(0.9f * static_cast<float>(buttonHeight), 16.0f), juce::Font::bold);
}

juce::Font DialogLookAndFeel::getAlertWindowTitleFont()
{
    return juce::Font(20.0f, juce::Font::bold);
}

juce::Font DialogLookAndFeel::getAlertWindowMessageFont()
{
    return juce::Font(16.0f, juce::Font::plain);
}

// Only TextButton children are collected, in child order. A third or later button is left where it
// is, and with none nothing moves.
void DialogLookAndFeel::layOutAlertButtons(juce::AlertWindow& alert)
{
    juce::Array<juce::TextButton*> buttons;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            buttons.add(button);

    const auto w = static_cast<float>(alert.getWidth());
    const auto h = static_cast<float>(alert.getHeight());
    // Buttons are 18% of the height tall and start at 72% of it: a 150-pixel alert gives 27 and
    // 108, so they end at 135.
    const int buttonH = roundHalfAway(0.18f * h);
    const int y = roundHalfAway(0.72f * h);

    if (buttons.size() >= 2)
    {
        const int buttonW = roundHalfAway(0.3f * w);
        // Two buttons of 30% width sit on either side of the centre with a 3% gap: at width 400
        // they are 120 wide at x 74 and x 206.
        buttons[0]->setBounds(roundHalfAway(0.5f * w - 0.3f * w - 0.015f * w), y, buttonW, buttonH);
        buttons[1]->setBounds(roundHalfAway(0.5f * w + 0.015f * w), y, buttonW, buttonH);
        buttons[0]->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff27374d));
        buttons[1]->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff27374d));
    }
    else if (buttons.size() == 1)
    {
        const int buttonW = roundHalfAway(0.34f * w);
        // A lone button is 34% wide and centred: at width 400 it is 136 wide at x 132.
        buttons[0]->setBounds(roundHalfAway((w - 0.34f * w) * 0.5f), y, buttonW, buttonH);
        buttons[0]->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff27374d));
    }
}

void DialogLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                     const juce::Rectangle<int>& textArea,
                                     juce::TextLayout& textLayout)
{
    layOutAlertButtons(alert);

    const auto w = static_cast<float>(alert.getWidth());
    const auto h = static_cast<float>(alert.getHeight());
    const juce::Rectangle<float> box(0.0f, 0.0f, w, h);

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff131415), 0.0f, 0.0f,
                                           juce::Colour(0xff0e0f10), 0.0f, h, false));
    g.fillRoundedRectangle(box, 5.0f);
    g.setColour(juce::Colour(0xffd2e1eb));
    g.drawRoundedRectangle(box, 5.0f, 1.0f);

    // The text layout is centred across the text area and starts a tenth of the area's height
    // below its top.
    const auto x = static_cast<float>(textArea.getX()) +
                   (static_cast<float>(textArea.getWidth()) - textLayout.getWidth()) * 0.5f;
    const auto top =
        static_cast<float>(textArea.getY()) + 0.1f * static_cast<float>(textArea.getHeight());
    textLayout.draw(g, {x, top, textLayout.getWidth(), textLayout.getHeight()});
}
