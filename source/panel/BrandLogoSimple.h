#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The brand mark in the panel header: one drawable parsed once from an embedded SVG.
class BrandLogoSimple : public juce::Component
{
public:
    BrandLogoSimple();
    ~BrandLogoSimple() override;

    void paint(juce::Graphics& g) override;

    // Null only if the embedded artwork failed to parse.
    const juce::Drawable* getDrawable() const noexcept { return drawable.get(); }

    // The embedded SVG document, kept here so the artwork travels with the binary.
    static const char* svgDocument();

private:
    std::unique_ptr<juce::Drawable> drawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrandLogoSimple)
};
