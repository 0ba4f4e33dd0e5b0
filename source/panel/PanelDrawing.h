#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Small drawing helpers shared by the panel's layout, painting and field code.
namespace nimbra::panel
{
// Half away from zero, independent of the FPU rounding mode.
inline int roundHalfAway(float v)
{
    return (int)std::lround(v);
}

// Each of x, y, width and height rounded separately, as the layout places children.
inline juce::Rectangle<int> snapToPixels(juce::Rectangle<float> r)
{
    return {roundHalfAway(r.getX()), roundHalfAway(r.getY()), roundHalfAway(r.getWidth()),
            roundHalfAway(r.getHeight())};
}

inline juce::Font boldFont(float height)
{
    return juce::Font(height, juce::Font::bold);
}

// Texts land on whole pixels and are never shortened with an ellipsis.
inline void drawBoldText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                         float height, juce::Colour colour, juce::Justification justification)
{
    g.setColour(colour);
    g.setFont(boldFont(height));
    g.drawText(text, snapToPixels(area), justification, false);
}

inline juce::ColourGradient radialGradient(juce::Colour inner, juce::Point<float> centre,
                                           juce::Colour outer, float radius)
{
    return juce::ColourGradient(inner, centre, outer, centre.translated(radius, 0.0f), true);
}

inline void fillCircle(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

// A circle filled with a radial gradient that fades from `inner` at the centre to `outer`.
inline void fillGlow(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour inner,
                     juce::Colour outer)
{
    if (!(radius > 0.0f))
        return;
    g.setGradientFill(radialGradient(inner, centre, outer, radius));
    fillCircle(g, centre, radius);
}
} // namespace nimbra::panel
