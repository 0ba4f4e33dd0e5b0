/*
 * Paints a menu-bar button in one of three modes: a non-empty caption wins, otherwise a drawable,
 * otherwise one of the two built-in arrows; with none of these only the optional hover frame is
 * drawn. Each setter stores its value and repaints. A disabled button passes an alpha of 0.35 to
 * the caption and arrow painting. Both arrows come from one path built on nine x fractions,
 * mirrored between undo and redo.
 */
#include "editor/IconButton.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rounds k times 255 and caps the byte at 255: 0.35 gives 89, and 1.2 gives 255.
juce::uint8 alphaByte(float k)
{
    return static_cast<juce::uint8>(std::min(255, juce::roundToInt(k * 255.0f)));
}

juce::Colour withAlpha(juce::uint32 rgb, float k)
{
    return juce::Colour(rgb).withAlpha(alphaByte(k));
}

// Eight rounded teeth around a round hole of radius 3.6 at the centre of a 24 x 24 box.
const char* const gearSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#D1D1D1">)"
    R"(<path fill-rule="evenodd" d="M10.23 4.92 L10.51 2.62 Q12.00 2.31 13.49 2.62 L13.77 4.92 )"
    R"(Q14.82 5.18 15.76 5.74 L17.58 4.31 Q18.85 5.15 19.69 6.42 L18.26 8.24 Q18.82 9.18 19.08 10.23 )"
    R"(L21.38 10.51 Q21.69 12.00 21.38 13.49 L19.08 13.77 Q18.82 14.82 18.26 15.76 L19.69 17.58 )"
    R"(Q18.85 18.85 17.58 19.69 L15.76 18.26 Q14.82 18.82 13.77 19.08 L13.49 21.38 )"
    R"(Q12.00 21.69 10.51 21.38 L10.23 19.08 Q9.18 18.82 8.24 18.26 L6.42 19.69 Q5.15 18.85 4.31 17.58 )"
    R"(L5.74 15.76 Q5.18 14.82 4.92 13.77 L2.62 13.49 Q2.31 12.00 2.62 10.51 L4.92 10.23 )"
    R"(Q5.18 9.18 5.74 8.24 L4.31 6.42 Q5.15 5.15 6.42 4.31 L8.24 5.74 Q9.18 5.18 10.23 4.92 Z )"
    R"(M15.6 12 A3.6 3.6 0 1 0 8.4 12 A3.6 3.6 0 1 0 15.6 12 Z"/></svg>)";

// Nine x positions as fractions of the arrow box width. Each redo value is 1 minus the undo one
// (0.86 and 0.14, 0.15 and 0.85), which mirrors the arrow left to right.
struct ArrowFractions
{
    float x[9];
};

constexpr ArrowFractions undoFractions{
    {0.86f, 0.88f, 0.77f, 0.55f, 0.48f, 0.42f, 0.37f, 0.36f, 0.15f}};
constexpr ArrowFractions redoFractions{
    {0.14f, 0.12f, 0.23f, 0.45f, 0.52f, 0.58f, 0.63f, 0.64f, 0.85f}};
} // namespace

std::unique_ptr<juce::Drawable> createGearDrawable()
{
    const auto xml = juce::XmlDocument::parse(gearSvg);
    if (xml == nullptr)
        return nullptr;
    return juce::Drawable::createFromSVG(*xml);
}

IconButton::IconButton(const juce::String& buttonName) : juce::Button(buttonName) {}

IconButton::~IconButton() = default;

void IconButton::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

void IconButton::setDrawable(std::unique_ptr<juce::Drawable> newDrawable)
{
    drawable = std::move(newDrawable);
    repaint();
}

void IconButton::setIconKind(IconKind newKind)
{
    iconKind = newKind;
    repaint();
}

// Turns on fixed sizing for both the drawable and the arrow; no setter turns it off again.
void IconButton::setIconSize(float width, float height)
{
    customIconSize = true;
    iconWidth = width;
    iconHeight = height;
    repaint();
}

void IconButton::setDrawsHoverFrame(bool shouldDraw)
{
    drawsHoverFrame = shouldDraw;
    repaint();
}

// Takes the centre of the inner width after 10% padding per side, minus half the text. While the
// width exceeds 1 the padding cancels, leaving 0.5 + (w - 1) / 2 - textWidth / 2: w 101 and text
// 40 give 30.5, rounded to 31.
int IconButton::captionX(float buttonWidth, float textWidth)
{
    const float p = 0.1f * (buttonWidth - 1.0f);
    const float a = std::max(0.0f, (buttonWidth - 1.0f) - 2.0f * p);
    return static_cast<int>(std::round(0.5f + p + 0.5f * a - 0.5f * textWidth));
}

void IconButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float alpha = isEnabled() ? 1.0f : 0.35f;
    if (text.isNotEmpty())
        paintCaption(g, highlighted, down, alpha);
    else
        paintIcon(g, highlighted, down, alpha);
}

void IconButton::paintCaption(juce::Graphics& g, bool highlighted, bool down, float alpha)
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Rectangle<float> frame(0.5f, 0.5f, static_cast<float>(std::max(0, w - 1)),
                                       static_cast<float>(std::max(0, h - 1)));

    auto fill = juce::Colour(0xff181e24);
    if (down)
        fill = fill.brighter(0.18f);
    else if (highlighted)
        fill = fill.brighter(0.12f);
    g.setColour(fill.withAlpha(alphaByte(alpha)));
    g.fillRoundedRectangle(frame, 5.0f);
    g.setColour(withAlpha(0x384452, alpha));
    g.drawRoundedRectangle(frame, 5.0f, 1.0f);

    // Half the height less one, but at least 11: a 30-pixel button gets 14.5, a 20-pixel one 11.
    const juce::Font font(std::max(11.0f, 0.5f * static_cast<float>(h - 1)), juce::Font::bold);
    g.setFont(font);
    const int x = captionX(static_cast<float>(w), font.getStringWidthFloat(text));
    g.setColour(withAlpha(0xdce6f0, alpha));
    // The text runs on one line from x to 6 pixels short of the right edge; at w 101 and x 31 that
    // is 64 pixels.
    g.drawFittedText(text, x, 0, w - x - 6, h, juce::Justification::centredLeft, 1);
}

void IconButton::paintIcon(juce::Graphics& g, bool highlighted, bool down, float alpha)
{
    const auto size = getLocalBounds().toFloat();
    const float mx = 0.03f * size.getWidth();
    const float my = 0.03f * size.getHeight();
    const juce::Rectangle<float> iconArea(mx, my, std::max(0.0f, size.getWidth() - 2.0f * mx),
                                          std::max(0.0f, size.getHeight() - 2.0f * my));

    // The circular frame is drawn only while the button is enabled and hovered or pressed. It sits
    // 8% inside the icon area, with a stronger fill and outline when pressed.
    if ((highlighted || down) && isEnabled() && drawsHoverFrame)
    {
        const auto frame =
            iconArea.reduced(0.08f * iconArea.getWidth(), 0.08f * iconArea.getHeight());
        g.setColour(
            juce::Colours::white.withAlpha(alphaByte(down ? 60.0f / 255.0f : 40.0f / 255.0f)));
        g.fillEllipse(frame);
        g.setColour(withAlpha(0x8296af, down ? 120.0f / 255.0f : 82.0f / 255.0f));
        g.drawEllipse(frame, std::max(1.0f, 0.03f * size.getHeight()));
    }

    if (drawable != nullptr)
    {
        juce::Rectangle<float> box;
        // A fixed size is clipped to the icon area; otherwise the box is a square of 62% of the
        // shorter side. Centred placement keeps the drawable's proportions inside that box.
        if (customIconSize)
            box.setSize(std::min(iconWidth, iconArea.getWidth()),
                        std::min(iconHeight, iconArea.getHeight()));
        else
        {
            const float side = 0.62f * std::min(iconArea.getWidth(), iconArea.getHeight());
            box.setSize(side, side);
        }
        box.setCentre(iconArea.getCentre());
        drawable->drawWithin(g, box, juce::RectanglePlacement::centred, 1.0f);
        // A drawable takes precedence, so the arrow kind is ignored while one is set.
        return;
    }

    if (iconKind == undoArrow || iconKind == redoArrow)
        paintArrow(g, highlighted, down, alpha, iconArea);
}

void IconButton::paintArrow(juce::Graphics& g, bool highlighted, bool down, float alpha,
                            juce::Rectangle<float> iconArea)
{
    // The square leaves 7% of the shorter side free on each side: with q 40 it is 34.4 wide, with
    // 6.19 corners and 0.86 strokes.
    const float q = std::min(iconArea.getWidth(), iconArea.getHeight());
    const float e = 0.07f * q;
    const float side = std::max(0.0f, q - 2.0f * e);
    auto square = juce::Rectangle<float>(side, side).withCentre(iconArea.getCentre());
    const float corner = 0.18f * side;
    const float tq = 0.025f * side;

    // The white fill is drawn only when highlighted; the outline and the darker inner outline are
    // drawn in every state.
    g.setColour(juce::Colours::white.withAlpha(alphaByte((down ? 60.0f : 40.0f) / 255.0f * alpha)));
    if (highlighted)
        g.fillRoundedRectangle(square, corner);
    g.drawRoundedRectangle(square, corner, tq);

    g.setColour(withAlpha(0x445260, (highlighted ? 0.78f : 0.54f) * alpha));
    g.drawRoundedRectangle(square.reduced(0.5f * tq), corner, tq);

    g.setColour(juce::Colours::white.withAlpha(alphaByte(0.065f * alpha)));
    g.fillRoundedRectangle(square.getX() + 0.13f * side, square.getY() + 0.045f * side,
                           side - 0.26f * side, 0.018f * side, 0.009f * side);

    // 57% of the square unless a fixed size is set; then the smallest of the two sizes and the
    // side keeps the arrow inside the square.
    float a = 0.57f * side;
    if (customIconSize)
        a = std::min({iconWidth, iconHeight, side});
    const auto arrowBox = juce::Rectangle<float>(a, a).withCentre(square.getCentre());
    const auto& fx = (iconKind == undoArrow ? undoFractions : redoFractions).x;
    const auto pt = [&](float xf, float yf)
    { return juce::Point<float>(arrowBox.getX() + xf * a, arrowBox.getY() + yf * a); };

    // The curve rises from y 0.76 to about 0.30 and ends at 0.34. The head is a chevron whose
    // point sits at fx[8], y 0.35: on the left for undo and on the right for redo.
    juce::Path curve;
    curve.startNewSubPath(pt(fx[0], 0.76f));
    curve.cubicTo(pt(fx[1], 0.54f), pt(fx[2], 0.34f), pt(fx[3], 0.30f));
    curve.cubicTo(pt(fx[4], 0.29f), pt(fx[5], 0.30f), pt(fx[6], 0.34f));

    juce::Path head;
    head.startNewSubPath(pt(fx[7], 0.15f));
    head.lineTo(pt(fx[8], 0.35f));
    head.lineTo(pt(fx[7], 0.55f));

    const juce::PathStrokeType stroke(0.095f * a, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded);
    // The shadow is stroked first, 2.5% of the box lower in 30% black, so the main stroke lands on
    // top of it.
    const auto shadowShift = juce::AffineTransform::translation(0.0f, 0.025f * a);
    g.setColour(juce::Colours::black.withAlpha(alphaByte(0.3f * alpha)));
    g.strokePath(curve, stroke, shadowShift);
    g.strokePath(head, stroke, shadowShift);
    g.setColour(withAlpha(0xdce6f0, alpha));
    g.strokePath(curve, stroke);
    g.strokePath(head, stroke);
}
