/*
 * Draws the panel's knobs, buttons, combo boxes and popup menus for three look-and-feel classes
 * nested in NimbraGUI. Every length is scaled by the panel's width relative to 1120 pixels, and
 * accent colours fade with the panel's powerGlow. A knob is drawn in two steps that share one
 * geometry from knobGeometry. First comes the static face from drawKnobFace, which is skipped when
 * the panel reports that face already painted into its backdrop. Then come the value arc and
 * pointer, whose stroked outlines indicatorOutlines keeps per slider until an input changes.
 */
#include "panel/NimbraGUI.h"
#include "panel/PanelDrawing.h"

using namespace nimbra::panel;

namespace
{
// The single accent colour at a given opacity; callers multiply that opacity by powerGlow so the
// accent fades out as the glow drops to 0.
juce::Colour accent(float alpha)
{
    return juce::Colour(0xff3dcfdc).withAlpha(alpha);
}

// Scale for every size in this file: 1.0 at a 1120-pixel-wide panel, 0.5 at 560 wide. With no
// panel, the sizes are used as written.
float unitOf(const NimbraGUI* panel)
{
    return panel != nullptr ? (float)panel->getWidth() / 1120.0f : 1.0f;
}

// Round joints and caps give the arcs and pointer round tips; direct stroking and cached outlines
// both use it, so their shapes agree.
const juce::PathStrokeType roundStroke(float thickness)
{
    return juce::PathStrokeType(thickness, juce::PathStrokeType::curved,
                                juce::PathStrokeType::rounded);
}

// Angle 0 points straight up and angles grow clockwise on screen, as in addCentredArc. For
// example, angle pi/2 gives centre + (radius, 0).
juce::Point<float> pointOnCircle(juce::Point<float> centre, float radius, float angle)
{
    return centre + juce::Point<float>(radius * std::sin(angle), -radius * std::cos(angle));
}

// Strokes directly on every call, unlike strokedArc; used for the static track, which lives in the
// face.
void strokeArc(juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to,
               juce::Colour colour, float thickness)
{
    juce::Path arc;
    arc.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.setColour(colour);
    g.strokePath(arc, roundStroke(thickness));
}

// The outline Graphics::strokePath fills for this arc: the same path, stroke and pixel scale.
juce::Path strokedArc(juce::Point<float> centre, float radius, float from, float to,
                      float thickness, float pixelScale)
{
    juce::Path arc, outline;
    arc.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    roundStroke(thickness).createStrokedPath(outline, arc, {}, pixelScale);
    return outline;
}

// A linear gradient down the rectangle's vertical centre line, from the top colour at its top edge
// to the bottom colour at its bottom edge.
juce::ColourGradient verticalGradient(juce::Colour top, juce::Colour bottom,
                                      juce::Rectangle<float> r)
{
    return juce::ColourGradient(top, r.getCentreX(), r.getY(), bottom, r.getCentreX(),
                                r.getBottom(), false);
}
} // namespace

//==============================================================================
juce::Font NimbraGUI::RotaryLookAndFeel::getLabelFont(juce::Label&)
{
    // Label text on the knobs scales with the panel: 10.6 at 1120 wide, 5.3 at 560.
    return boldFont(10.6f * unitOf(panel));
}

namespace
{
// Sizes of one knob, from the rectangle the slider hands to its look-and-feel.
struct KnobGeometry
{
    // isTransform marks the larger transform knob; s is the side of the square fitted into the
    // padded area, inner the body diameter inside the indicator ring, and body that circle's
    // bounds around centre c.
    bool isTransform = false;
    float u = 1.0f, s = 0.0f, inner = 0.0f;
    juce::Point<float> c;
    juce::Rectangle<float> body;
};

KnobGeometry knobGeometry(const NimbraGUI* panel, int x, int y, int width, int height,
                          const juce::Slider& slider)
{
    // Knob kinds are told apart by slider name only. For an ordinary knob at u = 1 in a 60x50
    // area: pad 3.8 gives a 52.4x42.4 rectangle, s = 42.4, ring 2.6, inner = 42.4 - 5.2 = 37.2.
    KnobGeometry k;
    k.u = unitOf(panel);
    const auto name = slider.getName();
    k.isTransform = name == "transform";
    const auto isLargeEffect = name == "hpf" || name == "lpf" || name == "color";

    const auto pad = (k.isTransform ? 4.6f : (isLargeEffect ? 4.1f : 3.8f)) * k.u;
    const auto ring = (k.isTransform ? 2.8f : 2.6f) * k.u;

    // The clamps keep sizes non-negative when the area is narrower than two pads; s then comes out
    // 0, and both drawing methods return early.
    const juce::Rectangle<float> r((float)x + pad, (float)y + pad,
                                   juce::jmax(0.0f, (float)width - 2.0f * pad),
                                   juce::jmax(0.0f, (float)height - 2.0f * pad));
    k.s = juce::jmin(r.getWidth(), r.getHeight());
    k.c = r.getCentre();
    k.inner = juce::jmax(0.0f, k.s - 2.0f * ring);
    k.body = juce::Rectangle<float>(k.inner, k.inner).withCentre(k.c);
    return k;
}
} // namespace

void NimbraGUI::RotaryLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width,
                                                    int height, float sliderPos,
                                                    float rotaryStartAngle, float rotaryEndAngle,
                                                    juce::Slider& slider)
{
    // The face, drawn here or cached in the backdrop, and the indicator use this same geometry, so
    // they line up either way.
    const auto k = knobGeometry(panel, x, y, width, height, slider);
    if (k.s <= 0.0f)
        return;

    // The panel may have painted this knob's face into its backdrop already.
    if (panel == nullptr || !panel->knobFaceIsInBackdrop(g, slider, {x, y, width, height},
                                                         rotaryStartAngle, rotaryEndAngle))
        drawKnobFace(g, x, y, width, height, rotaryStartAngle, rotaryEndAngle, slider);

    // Without a panel the knob is drawn as at full power.
    const auto glow = panel != nullptr ? panel->powerGlow : 1.0f;
    // sliderPos is the proportion of travel. For example, start -2.4, end 2.4 and position 0.25
    // give -2.4 + 0.25 * 4.8 = -1.2.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto& outlines = indicatorOutlines(g, slider, k.c, k.s, k.inner, k.u, k.isTransform,
                                             rotaryStartAngle, angle);

    // Below this glow the arcs would be nearly invisible and are skipped; the pointer is still
    // drawn.
    if (glow > 0.002f)
    {
        // A wide translucent stroke under the narrow bright one makes a glow around the value arc.
        g.setColour(accent(0.2f * glow));
        g.fillPath(outlines.wideArc);
        g.setColour(accent(0.98f * glow));
        g.fillPath(outlines.arc);
    }

    // The pointer moves from the light shade at full glow to the grey at zero glow.
    g.setColour(juce::Colour(0xffebf1f7).interpolatedWith(juce::Colour(0xff747c87), 1.0f - glow));
    g.fillPath(outlines.pointer);
}

// Stroking the arcs and the pointer is most of what a knob costs per frame, and between
// frames most knobs stand still: their outlines are kept until anything they depend on moves.
const NimbraGUI::RotaryLookAndFeel::IndicatorOutlines&
NimbraGUI::RotaryLookAndFeel::indicatorOutlines(const juce::Graphics& g, const juce::Slider& slider,
                                                juce::Point<float> centre, float side, float inner,
                                                float u, bool isTransform, float startAngle,
                                                float angle)
{
    // The outlines are flattened for this scale, so the same knob shown at another display scale
    // needs new ones.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Every input the outlines depend on, with the bool as 1 or 0, so one array comparison decides
    // whether to rebuild.
    const std::array<float, 9> key{centre.x,   centre.y, side,
                                   inner,      u,        isTransform ? 1.0f : 0.0f,
                                   startAngle, angle,    pixelScale};

    // The entry is created empty on first use; its empty pointer path forces a build even when the
    // default key happens to equal the new one.
    auto& outlines = indicatorCache[&slider];
    if (outlines.key != key || outlines.pointer.isEmpty())
    {
        outlines.key = key;
        outlines.wideArc = strokedArc(centre, 0.5f * side, startAngle, angle,
                                      (isTransform ? 6.6f : 5.5f) * u, pixelScale);
        outlines.arc = strokedArc(centre, 0.5f * side, startAngle, angle,
                                  (isTransform ? 3.0f : 2.5f) * u, pixelScale);

        juce::Path pointer;
        pointer.startNewSubPath(centre);
        // The pointer runs from the centre to 31% of the inner diameter: inner 37.2 gives about
        // 11.5.
        pointer.lineTo(pointOnCircle(centre, 0.31f * inner, angle));
        outlines.pointer.clear();
        roundStroke((isTransform ? 2.2f : 1.8f) * u)
            .createStrokedPath(outlines.pointer, pointer, {}, pixelScale);
    }
    return outlines;
}

// Draws only what does not move with the value or with powerGlow, which is why the panel can paint
// it once into a cached backdrop.
void NimbraGUI::RotaryLookAndFeel::drawKnobFace(juce::Graphics& g, int x, int y, int width,
                                                int height, float rotaryStartAngle,
                                                float rotaryEndAngle, const juce::Slider& slider)
{
    const auto k = knobGeometry(panel, x, y, width, height, slider);
    if (k.s <= 0.0f)
        return;

    const auto u = k.u;
    const auto body = k.body;

    // Each layer skips the pixels the next, opaque, layer covers completely.
    const auto face = body.reduced(0.13f * k.inner);
    drawOutside(g, opaqueCore(body),
                [&]
                {
                    g.setColour(juce::Colour(0x6b000000));
                    g.fillEllipse(body.translated(0.0f, 2.0f * u));
                });
    drawOutside(g, opaqueCore(face),
                [&]
                {
                    fillVerticalGradientEllipse(
                        g,
                        verticalGradient(juce::Colour(0xff5b6573), juce::Colour(0xff202630), body),
                        body);
                });
    fillVerticalGradientEllipse(
        g, verticalGradient(juce::Colour(0xff313946), juce::Colour(0xff12171f), face), face);

    // The rim line is inset by its own width so it stays inside the body.
    const auto t = 0.8f * u;
    g.setColour(juce::Colour(0x1cffffff));
    g.drawEllipse(body.reduced(t), t);

    // The full-travel track uses the same radius as the value arc, so the lit arc covers it from
    // the start to the current angle.
    strokeArc(g, k.c, 0.5f * k.s, rotaryStartAngle, rotaryEndAngle, juce::Colour(0xff11161d),
              (k.isTransform ? 3.3f : 2.8f) * u);
}

//==============================================================================
void NimbraGUI::ButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                        const juce::Colour&, bool highlighted,
                                                        bool down)
{
    const auto u = unitOf(panel);
    const auto glow = panel != nullptr ? panel->powerGlow : 1.0f;
    const auto m = 0.6f * u;
    const juce::Rectangle<float> r(m, m, juce::jmax(0.0f, (float)button.getWidth() - 2.0f * m),
                                   juce::jmax(0.0f, (float)button.getHeight() - 2.0f * m));
    const auto on = button.getToggleState();

    // The power button gets its own shape and symbol; drawButtonText skips its text.
    if (button.getName() == "power")
    {
        g.setColour(juce::Colour(0x2e000000));
        g.fillRoundedRectangle(r.translated(0.0f, 1.5f * u), 8.0f * u);

        // Opacity and colour are chosen separately and joined into ARGB: pressing raises the
        // opacity, hovering picks the other grey.
        const juce::uint32 alpha = down ? 0x3du : 0x29u;
        const juce::uint32 rgb = highlighted ? 0xbfc5ceu : 0xbcc3ccu;
        g.setColour(juce::Colour((alpha << 24) | rgb));
        g.fillRoundedRectangle(r, 8.0f * u);
        g.setColour(juce::Colour(on ? 0xeb3dcfdc : 0xff68717c));
        g.drawRoundedRectangle(r, 8.0f * u, u);

        // Power symbol: an open ring with its gap at the top, and a stem through the gap.
        const auto c = r.getCentre();
        const auto R = 0.245f * juce::jmin(r.getWidth(), r.getHeight());
        constexpr float startAngle = 0.72256637f;
        constexpr float sweep = 4.8380527f;
        juce::Path ring;
        ring.startNewSubPath(pointOnCircle(c, R, startAngle));
        // Thirty straight segments approximate the ring from startAngle across sweep.
        for (int i = 1; i <= 30; ++i)
            ring.lineTo(pointOnCircle(c, R, startAngle + ((float)i / 30.0f) * sweep));

        juce::Path stem;
        // The stem starts above the ring (1.17 R from the centre) and stops just below the centre.
        stem.startNewSubPath(c.x, c.y - 1.17f * R);
        stem.lineTo(c.x, c.y + 0.08f * R);

        g.setColour(juce::Colour(on ? 0xff6fdbe5 : 0xff38414c));
        g.strokePath(ring, roundStroke(2.35f * u));
        g.strokePath(stem, roundStroke(2.35f * u));
        return;
    }

    g.setColour(juce::Colour(0x57000000));
    g.fillRoundedRectangle(r.translated(0.0f, 1.3f * u), 7.0f * u);

    // When a button is on, it fills with the accent scaled by glow, stronger while pressed; off
    // uses a fixed dark fill. Hovering brightens either.
    auto fill = on ? accent((down ? 0.42f : 0.28f) * glow) : juce::Colour(0xff181e27);
    if (highlighted)
        fill = fill.brighter(0.08f);
    g.setColour(fill);
    g.fillRoundedRectangle(r, 7.0f * u);
    g.setColour(on ? accent(0.95f * glow) : juce::Colour(0xff576576));
    g.drawRoundedRectangle(r, 7.0f * u, 0.9f * u);
}

void NimbraGUI::ButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool,
                                                  bool)
{
    if (button.getName() == "power")
        return;

    g.setColour(juce::Colour(button.getToggleState() ? 0xffeffcfd : 0xffd5dfe9));
    g.setFont(boldFont(10.4f * unitOf(panel)));
    // Centred over the whole button, without ellipsis when the text is too long.
    g.drawText(button.getButtonText(), juce::Rectangle<int>(button.getWidth(), button.getHeight()),
               juce::Justification::centred, false);
}

//==============================================================================
void NimbraGUI::ComboLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(juce::Colour(0xff080c11));
    g.setColour(juce::Colour(0xff465868));
    // The border is at least one pixel wide: at u = 0.5, roundToInt(0.4) is 0 and is raised to 1.
    g.drawRect(juce::Rectangle<int>(width, height),
               juce::jmax(1, juce::roundToInt(0.8f * unitOf(panel))));
}

juce::Font NimbraGUI::ComboLookAndFeel::getPopupMenuFont()
{
    return boldFont(10.8f * unitOf(panel));
}

void NimbraGUI::ComboLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height,
                                               bool isButtonDown, int, int, int, int,
                                               juce::ComboBox&)
{
    const auto u = unitOf(panel);
    const auto glow = panel != nullptr ? panel->powerGlow : 1.0f;
    // A half-unit inset on each side keeps the outline inside the bounds, so width and height lose
    // u in total.
    const auto d = 0.5f * u;
    const juce::Rectangle<float> r(d, d, juce::jmax(0.0f, (float)width - u),
                                   juce::jmax(0.0f, (float)height - u));

    g.setColour(juce::Colour(0x57000000));
    g.fillRoundedRectangle(r.translated(0.0f, u), 6.0f * u);
    g.setColour(juce::Colour(isButtonDown ? 0xff212a36 : 0xff151b24));
    g.fillRoundedRectangle(r, 6.0f * u);
    g.setColour(accent(0.42f * glow));
    g.drawRoundedRectangle(r, 6.0f * u, 0.8f * u);

    const auto cx = (float)width - 12.5f * u;
    const auto cy = 0.5f * (float)height;
    juce::Path chevron;
    chevron.startNewSubPath(cx - 3.5f * u, cy - 1.6f * u);
    chevron.lineTo(cx, cy + 2.0f * u);
    chevron.lineTo(cx + 3.5f * u, cy - 1.6f * u);
    // The glow becomes the chevron's alpha byte, clamped to 0..255: glow 0.2 gives 51.
    const auto alpha = juce::jlimit(0, 255, juce::roundToInt(255.0f * glow));
    g.setColour(juce::Colour(((juce::uint32)alpha << 24) | 0x5ad6e1u));
    g.strokePath(chevron, roundStroke(1.6f * u));
}

juce::Font NimbraGUI::ComboLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return boldFont(10.2f * unitOf(panel));
}

void NimbraGUI::ComboLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    const auto u = unitOf(panel);
    // The label ends at width - 17u, just left of the chevron, whose left tip lies at width - 16u.
    label.setBounds((int)(7.0f * u), 0, box.getWidth() - juce::roundToInt(24.0f * u),
                    box.getHeight());
    // The font follows the panel width, so it is checked each time the text is positioned.
    const auto font = getComboBoxFont(box);
    if (label.getFont() != font)
        label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
}
