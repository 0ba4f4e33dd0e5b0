#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the menu bar's pop-up menus; the bar scales the three sizes to its height before showing.
class MenuBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    float itemFontSize = 14.0f;
    float headerFontSize = 13.0f;
    int itemHeight = 30;

    // Sizes that follow a bar of height barHeight.
    void setSizesForBarHeight(int barHeight);

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                   int standardMenuItemHeight, int& idealWidth,
                                   int& idealHeight) override;
};
