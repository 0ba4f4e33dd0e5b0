/*
 * Draws the menu bar's pop-up menus in a dark style. setSizesForBarHeight derives three sizes from
 * the bar's height. getPopupMenuFont, drawPopupMenuItem, drawPopupMenuSectionHeader and
 * getIdealPopupMenuItemSize all read those sizes, so menus shown after a resize match the bar.
 * Items show their ticked state as bold text, except "Make Default", which gets a drawn check box.
 * Every rectangle is clamped to zero size so very small menus never get negative widths.
 */
#include "editor/MenuBarLookAndFeel.h"

#include <algorithm>
#include <cmath>

void MenuBarLookAndFeel::setSizesForBarHeight(int barHeight)
{
    const auto h = static_cast<float>(barHeight);
    // All three sizes scale linearly with the bar. For a 60 px bar the item font is 16.8, the
    // header font is 19.2 and the item height is round(19.8) = 20.
    itemFontSize = 0.28f * h;
    headerFontSize = 0.32f * h;
    itemHeight = static_cast<int>(std::round(0.33f * h));
}

void MenuBarLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    // The outer frame is inset 1 px on each side and the inner frame 3 px. For a 100×50 menu that
    // gives 1,1,98,48 and 3,3,94,44. The max(0, …) keeps menus under 6 px from making negative
    // sizes.
    const juce::Rectangle<float> outer(1.0f, 1.0f, static_cast<float>(std::max(0, width - 2)),
                                       static_cast<float>(std::max(0, height - 2)));
    const juce::Rectangle<float> inner(3.0f, 3.0f, static_cast<float>(std::max(0, width - 6)),
                                       static_cast<float>(std::max(0, height - 6)));

    // The gradient runs top to bottom between two nearly equal dark colours, so the fill is almost
    // flat.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff101112), 0.0f, 0.0f,
                                           juce::Colour(0xff0f1011), 0.0f,
                                           static_cast<float>(height), false));
    g.fillRect(outer);
    g.setColour(juce::Colour(0xff384452));
    g.drawRect(outer, 1.0f);
    g.setColour(juce::Colour(0xb44e4f51));
    g.drawRect(inner, 1.0f);
}

void MenuBarLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool, bool isHighlighted,
                                           bool isTicked, bool hasSubMenu, const juce::String& text,
                                           const juce::String&, const juce::Drawable*,
                                           const juce::Colour*)
{
    if (isSeparator)
    {
        // The test reduces to width > 16. Narrower separators draw nothing, and wider ones get a 1
        // px line inset 8 px on each side at the vertical middle.
        if (area.getX() + area.getWidth() - 8 > area.getX() + 8)
        {
            g.setColour(juce::Colour(0xff2a333d));
            g.fillRect(area.getX() + 8, area.getY() + area.getHeight() / 2, area.getWidth() - 16,
                       1);
        }
        return;
    }

    // The highlight rectangle is inset 4 px left and right and 1 px top and bottom.
    const juce::Rectangle<int> inner(area.getX() + 4, area.getY() + 1,
                                     std::max(0, area.getWidth() - 8),
                                     std::max(0, area.getHeight() - 2));
    int textX = area.getX() + 16;
    // Text starts 16 px in and leaves 16 px on the right. Width is only given when the area is at
    // least 33 px wide. A 200 px item gets 168 px of text width.
    int textW = area.getWidth() - 8 >= 25 ? area.getWidth() - 32 : 0;

    if (isHighlighted)
    {
        g.setColour(juce::Colour(0x28ffffff));
        g.fillRect(inner);
        g.setColour(juce::Colour(0xffffffff));
    }
    else
    {
        g.setColour(juce::Colour(0xf0e6eef2));
    }

    // Ticked items show only as bold text. No tick mark is drawn, except the check box below.
    g.setFont(juce::Font(itemFontSize, isTicked ? juce::Font::bold : juce::Font::plain));

    // "Make Default" is a switch, so it gets a check box rather than a tick.
    if (text.equalsIgnoreCase("Make Default"))
    {
        // The box side is 52% of the inner height, at most 18 px; an inner height of 28 gives
        // 14.56. It sits at the text start, centred vertically.
        const float b = std::min(18.0f, 0.52f * static_cast<float>(inner.getHeight()));
        const juce::Rectangle<float> box(
            static_cast<float>(textX),
            static_cast<float>(inner.getY() + inner.getHeight() / 2) - 0.5f * b, b, b);
        g.setColour(juce::Colour(isTicked ? 0x34ffffffu : 0x14ffffffu));
        g.fillRoundedRectangle(box, 4.0f);
        g.setColour(juce::Colour(isTicked ? 0xdcb4c2d4u : 0x84b4c2d4u));
        g.drawRoundedRectangle(box, 4.0f, 1.1f);

        if (isTicked)
        {
            // The check mark is drawn as fractions of the box side, so it scales with the box.
            juce::Path check;
            check.startNewSubPath(box.getX() + 0.22f * b, box.getY() + 0.5f * b);
            check.lineTo(box.getX() + 0.43f * b, box.getY() + 0.78f * b);
            check.lineTo(box.getX() + 0.82f * b, box.getY() + 0.24f * b);
            g.setColour(juce::Colour(0xf0f5faff));
            g.strokePath(check, juce::PathStrokeType(1.8f, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
        }

        // The label moves right by 0.9 of the item height, capped at the text width. A 30 px item
        // moves it 27 px.
        const int shift =
            std::min(textW, juce::roundToInt(0.9f * static_cast<float>(area.getHeight())));
        textX += shift;
        textW -= shift;
    }

    g.drawText(text, textX, inner.getY(), std::max(0, textW), inner.getHeight(),
               juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        // The chevron sits 14 px from the inner right edge and is 4.5 px wide and 8 px tall. It
        // uses the colour set above, so it follows the highlight.
        const float x = static_cast<float>(inner.getX() + inner.getWidth() - 14);
        const float y = static_cast<float>(inner.getY() + inner.getHeight() / 2);
        juce::Path arrow;
        arrow.startNewSubPath(x - 3.0f, y - 4.0f);
        arrow.lineTo(x + 1.5f, y);
        arrow.lineTo(x - 3.0f, y + 4.0f);
        g.strokePath(arrow, juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
    }
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g,
                                                    const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    // Headers are bold and upper-cased at the header size, inset 10 px on each side.
    g.setFont(juce::Font(headerFontSize, juce::Font::bold));
    g.setColour(juce::Colour(0xffffffff));
    g.drawText(sectionName.toUpperCase(), area.getX() + 10, area.getY(),
               std::max(0, area.getWidth() - 20), std::max(0, area.getHeight()),
               juce::Justification::centredLeft, true);
}

juce::Font MenuBarLookAndFeel::getPopupMenuFont()
{
    // The menu font follows the bar-scaled item size.
    return juce::Font(itemFontSize, juce::Font::plain);
}

void MenuBarLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                   int standardMenuItemHeight, int& idealWidth,
                                                   int& idealHeight)
{
    // The base class still supplies the ideal width from the text. Only the height is replaced: 6
    // px for separators and the scaled item height otherwise. The standard height passed in is
    // ignored.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight,
                                                    idealWidth, idealHeight);
    idealHeight = isSeparator ? 6 : itemHeight;
}
