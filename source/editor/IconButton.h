#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The menu bar's button: a caption, a drawable, or one of the built-in undo/redo arrows.
class IconButton : public juce::Button
{
public:
    enum IconKind
    {
        none = 0,
        undoArrow = 4,
        redoArrow = 5
    };

    explicit IconButton(const juce::String& buttonName);
    ~IconButton() override;

    void setText(const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void setDrawable(std::unique_ptr<juce::Drawable> newDrawable);
    const juce::Drawable* getDrawable() const noexcept { return drawable.get(); }

    void setIconKind(IconKind newKind);
    IconKind getIconKind() const noexcept { return iconKind; }

    void setIconSize(float width, float height);
    bool hasCustomIconSize() const noexcept { return customIconSize; }
    float getIconWidth() const noexcept { return iconWidth; }
    float getIconHeight() const noexcept { return iconHeight; }

    void setDrawsHoverFrame(bool shouldDraw);
    bool getDrawsHoverFrame() const noexcept { return drawsHoverFrame; }

    // x of the caption so that it sits centred on the button; shared with the tests.
    static int captionX(float buttonWidth, float textWidth);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void paintCaption(juce::Graphics& g, bool highlighted, bool down, float alpha);
    void paintIcon(juce::Graphics& g, bool highlighted, bool down, float alpha);
    void paintArrow(juce::Graphics& g, bool highlighted, bool down, float alpha,
                    juce::Rectangle<float> iconArea);

    juce::String text;
    std::unique_ptr<juce::Drawable> drawable;
    IconKind iconKind = none;
    bool customIconSize = false;
    float iconWidth = 0.0f;
    float iconHeight = 0.0f;
    bool drawsHoverFrame = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IconButton)
};

// The settings button's gear, parsed from its SVG text; null only if the text failed to parse.
std::unique_ptr<juce::Drawable> createGearDrawable();
