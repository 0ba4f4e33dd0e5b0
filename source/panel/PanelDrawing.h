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

// Each of x, y, width and height rounded separately with the framework's roundToInt, as the
// layout places children (the listed default geometry depends on its handling of halves).
inline juce::Rectangle<int> snapToPixels(juce::Rectangle<float> r)
{
    return r.toNearestInt();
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
// Whole pixels lying entirely inside r.
inline juce::Rectangle<int> wholePixelsInside(juce::Rectangle<float> r)
{
    const auto x0 = (int)std::ceil(r.getX());
    const auto y0 = (int)std::ceil(r.getY());
    const auto x1 = (int)std::floor(r.getRight());
    const auto y1 = (int)std::floor(r.getBottom());
    return x1 > x0 && y1 > y0 ? juce::Rectangle<int>(x0, y0, x1 - x0, y1 - y0)
                              : juce::Rectangle<int>();
}

// The pixels an opaque fill of this rounded rectangle covers completely: anything drawn
// there before that fill can never show, so it need not be drawn at all.
inline juce::RectangleList<int> opaqueCore(juce::Rectangle<float> r, float cornerRadius)
{
    const auto radius =
        juce::jmin(cornerRadius, 0.5f * r.getWidth(), 0.5f * r.getHeight()); // as Path clamps it
    juce::RectangleList<int> core;
    core.add(wholePixelsInside(r.reduced(radius, 0.0f)));
    core.add(wholePixelsInside(r.reduced(0.0f, radius)));
    return core;
}

// The same for a circle: the square inscribed in it.
inline juce::RectangleList<int> opaqueCore(juce::Rectangle<float> circleBounds)
{
    const auto side = juce::jmin(circleBounds.getWidth(), circleBounds.getHeight()) *
                      juce::MathConstants<float>::sqrt2 * 0.5f;
    return juce::RectangleList<int>(
        wholePixelsInside(juce::Rectangle<float>(side, side).withCentre(circleBounds.getCentre())));
}

// Runs draw() with the occluded regions cut out of the clip. Used for fills that an opaque
// fill drawn later covers anyway: the picture is unchanged, the pixels are not touched twice.
template <typename DrawFunction>
void drawOutside(juce::Graphics& g, const juce::RectangleList<int>& occluded, DrawFunction&& draw)
{
    if (occluded.isEmpty())
    {
        draw();
        return;
    }
    juce::Graphics::ScopedSaveState state(g);
    for (const auto& r : occluded)
        g.excludeClipRegion(r);
    draw();
}

inline bool isOpaque(const juce::ColourGradient& gradient)
{
    for (int i = 0; i < gradient.getNumColours(); ++i)
        if (!gradient.getColour(i).isOpaque())
            return false;
    return true;
}

// Fills a shape with a vertical gradient. The software renderer blends a gradient pixel by
// pixel; over the shape's opaque core each row is one colour, so those rows are written as
// solid spans instead, and only the anti-aliased rim goes through the gradient filler.
template <typename FillShape>
void fillVerticalGradient(juce::Graphics& g, const juce::ColourGradient& gradient,
                          const juce::RectangleList<int>& core, FillShape&& fillShape)
{
    const auto top = gradient.point1.y;
    const auto span = gradient.point2.y - top;
    if (!isOpaque(gradient) || core.isEmpty() || !(std::abs(span) > 0.0f) ||
        gradient.point1.x != gradient.point2.x)
    {
        g.setGradientFill(gradient);
        fillShape();
        return;
    }

    drawOutside(g, core,
                [&]
                {
                    g.setGradientFill(gradient);
                    fillShape();
                });

    for (const auto& band : core)
    {
        for (int y = band.getY(); y < band.getBottom(); ++y)
        {
            const auto proportion = juce::jlimit(0.0, 1.0, ((double)y + 0.5 - top) / span);
            g.setColour(gradient.getColourAtPosition(proportion));
            g.fillRect(band.getX(), y, band.getWidth(), 1);
        }
    }
}

inline void fillVerticalGradientRoundedRect(juce::Graphics& g, const juce::ColourGradient& gradient,
                                            juce::Rectangle<float> r, float cornerRadius)
{
    fillVerticalGradient(g, gradient, opaqueCore(r, cornerRadius),
                         [&] { g.fillRoundedRectangle(r, cornerRadius); });
}

inline void fillVerticalGradientEllipse(juce::Graphics& g, const juce::ColourGradient& gradient,
                                        juce::Rectangle<float> r)
{
    fillVerticalGradient(g, gradient, opaqueCore(r), [&] { g.fillEllipse(r); });
}
} // namespace nimbra::panel
