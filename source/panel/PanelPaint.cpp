#include "panel/NimbraGUI.h"
#include "panel/PanelDrawing.h"

using namespace nimbra::panel;

namespace
{
juce::ColourGradient verticalGradient(juce::Colour top, juce::Colour bottom,
                                      juce::Rectangle<float> r)
{
    return juce::ColourGradient(top, r.getCentreX(), r.getY(), bottom, r.getCentreX(),
                                r.getBottom(), false);
}

juce::Rectangle<float> topStrip(juce::Rectangle<float> r, float height)
{
    return r.withHeight(juce::jmin(r.getHeight(), height));
}
} // namespace

void NimbraGUI::drawPanel(juce::Graphics& g, juce::Rectangle<float> r) const
{
    const auto u = unit();
    const auto p = r.reduced(u);

    drawOutside(g, opaqueCore(p, 12.0f * u),
                [&]
                {
                    g.setColour(juce::Colour(0x3d000000));
                    g.fillRoundedRectangle(p.translated(0.0f, 2.0f * u), 12.0f * u);
                });
    fillVerticalGradientRoundedRect(
        g, verticalGradient(juce::Colour(0xff171d26), juce::Colour(0xff0e1218), p), p, 12.0f * u);
    g.setColour(juce::Colour(0x8c515e6e));
    g.drawRoundedRectangle(p, 12.0f * u, 0.9f * u);
}

void NimbraGUI::drawKnobCaption(juce::Graphics& g, const juce::String& text,
                                const juce::Slider& slider) const
{
    const auto u = unit();
    const auto alpha = juce::jmin(255, roundHalfAway((0.62f + 0.38f * powerGlow) * 255.0f));
    const auto k = slider.getBounds().toFloat();
    drawBoldText(g, text,
                 {k.getX() - 5.0f * u, k.getY() - 15.0f * u, k.getWidth() + 10.0f * u, 14.0f * u},
                 10.9f * u, juce::Colour(((juce::uint32)juce::jmax(0, alpha) << 24) | 0x00ccd9e5u),
                 juce::Justification::centred);
}

void NimbraGUI::drawColumnCaption(juce::Graphics& g, const juce::String& text,
                                  juce::Rectangle<float> column) const
{
    const auto u = unit();
    drawBoldText(g, text, topStrip(column.reduced(7.0f * u, 5.0f * u), 14.0f * u), 9.6f * u,
                 juce::Colour(0xff97aabc), juce::Justification::centred);
}

void NimbraGUI::paint(juce::Graphics& g)
{
    const auto u = unit();
    const auto W = (float)getWidth();
    const auto H = (float)getHeight();
    const auto glow = juce::jlimit(0.0f, 1.0f, powerGlow);

    // Opaque fills drawn later hide whatever lies under their cores, so the layers beneath
    // skip those pixels: the picture is the same, the 30 Hz repaint does far less work.
    const auto b = getLocalBounds().toFloat().reduced(13.0f * u);
    const auto h = headerArea.reduced(u);
    const auto f = fieldArea.reduced(u);
    const auto bezelCore = opaqueCore(b, 18.0f * u);
    const auto headerCore = opaqueCore(h, 12.0f * u);
    const auto fieldCore = opaqueCore(f, 12.0f * u);
    auto coveredOnBezel = headerCore;
    coveredOnBezel.add(fieldCore);
    for (const auto& area : {transformArea, grainPanelArea, effectsPanelArea})
        coveredOnBezel.add(opaqueCore(area.reduced(u), 12.0f * u));

    // Backdrop, and the bezel's drop shadow on it.
    drawOutside(g, bezelCore,
                [&]
                {
                    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff07090c), 0.5f * W, 0.0f,
                                                           juce::Colour(0xff020305), 0.5f * W, H,
                                                           false));
                    g.fillAll();
                    g.setColour(juce::Colour(0x7a000000));
                    g.fillRoundedRectangle(b.translated(0.0f, 4.0f * u), 18.0f * u);
                });

    // Light metal bezel.
    {
        drawOutside(g, coveredOnBezel,
                    [&]
                    {
                        auto metal =
                            verticalGradient(juce::Colour(0xffe0e4e9), juce::Colour(0xffa6aeb8), b);
                        metal.addColour(0.5, juce::Colour(0xffc6ccd4));
                        fillVerticalGradientRoundedRect(g, metal, b, 18.0f * u);
                    });
        g.setColour(juce::Colour(0xb8ffffff));
        g.drawRoundedRectangle(b.reduced(1.1f * u), 17.0f * u, u);
        g.setColour(juce::Colour(0x8c48515c));
        g.drawRoundedRectangle(b, 18.0f * u, 1.1f * u);
    }

    // Header strip.
    {
        drawOutside(g, headerCore,
                    [&]
                    {
                        g.setColour(juce::Colour(0x21000000));
                        g.fillRoundedRectangle(h.translated(0.0f, 1.8f * u), 12.0f * u);
                    });
        fillVerticalGradientRoundedRect(
            g, verticalGradient(juce::Colour(0xffdfe3e8), juce::Colour(0xffb8bfc8), h), h,
            12.0f * u);
        g.setColour(juce::Colour(0x6bffffff));
        g.drawRoundedRectangle(h.reduced(u), 11.0f * u, 0.8f * u);
        g.setColour(juce::Colour(0x8c5e6874));
        g.drawRoundedRectangle(h, 12.0f * u, 0.9f * u);
    }

    // Field frame: pure black while the power is off.
    {
        drawOutside(g, fieldCore,
                    [&]
                    {
                        g.setColour(juce::Colour(0x6b000000));
                        g.fillRoundedRectangle(f.translated(0.0f, 2.0f * u), 12.0f * u);
                    });
        fillVerticalGradientRoundedRect(
            g,
            verticalGradient(juce::Colours::black.interpolatedWith(juce::Colour(0xff0a0e14), glow),
                             juce::Colours::black.interpolatedWith(juce::Colour(0xff020407), glow),
                             f),
            f, 12.0f * u);
        g.setColour(juce::Colour(0xff3f4e5e).withAlpha(0.2f + 0.42f * glow));
        g.drawRoundedRectangle(f, 12.0f * u, 0.9f * u);
        if (glow > 0.002f)
        {
            g.setColour(juce::Colour(0xff3dcfdc).withAlpha(0.06f * glow));
            g.drawRoundedRectangle(f.reduced(2.0f * u), 10.0f * u, 0.8f * u);
        }
    }

    drawPanel(g, transformArea);
    drawPanel(g, grainPanelArea);
    drawPanel(g, effectsPanelArea);

    for (const auto& column : effectColumnAreas)
    {
        const auto c = column.reduced(u);
        g.setColour(juce::Colour(0x8a090d12));
        g.fillRoundedRectangle(c, 8.0f * u);
        g.setColour(juce::Colour(0x574a5767));
        g.drawRoundedRectangle(c, 8.0f * u, 0.7f * u);
    }

    // Title and subtitle, between the logo and the power button.
    {
        auto t = headerArea.reduced(12.0f * u, 6.0f * u);
        t.removeFromLeft(juce::jmin(t.getWidth(), 0.095f * headerArea.getWidth()));
        t.removeFromRight(juce::jmin(t.getWidth(), 1.15f * headerArea.getHeight()));
        const auto titleRow = t.removeFromTop(juce::jmin(t.getHeight(), 0.61f * t.getHeight()));
        drawBoldText(g, "NIMBRA", titleRow, 0.38f * headerArea.getHeight(),
                     juce::Colour(0xff1f262f), juce::Justification::centredLeft);
        drawBoldText(g, "GRANULAR TRANSFORMATION ENGINE", t, 0.2f * headerArea.getHeight(),
                     juce::Colour(0xff4b5663), juce::Justification::centredLeft);
    }

    drawGranularField(g);

    drawBoldText(g, "TRANSFORM", topStrip(transformArea.reduced(10.0f * u, 8.0f * u), 20.0f * u),
                 11.8f * u, juce::Colour(0xffdae4ee), juce::Justification::centred);

    // Halo behind the transform knob, in the particles' colour.
    {
        const auto k = knob(kTransform).getBounds().toFloat().expanded(10.0f * u);
        const auto c = particleBaseColour();
        const auto centreAlpha =
            (0.11f * (float)knob(kTransform).getValue() / 100.0f + 0.07f) * powerGlow;
        if (k.getWidth() > 0.0f)
        {
            g.setGradientFill(radialGradient(c.withAlpha(centreAlpha), k.getCentre(),
                                             c.withAlpha(0.0f), 0.5f * k.getWidth()));
            g.fillEllipse(k);
        }
    }

    drawBoldText(g, "GRAIN ENGINE",
                 topStrip(grainPanelArea.reduced(14.0f * u, 8.0f * u), 18.0f * u), 11.4f * u,
                 juce::Colour(0xffcfdae5), juce::Justification::centredLeft);
    drawBoldText(g, "FINISHING FX",
                 topStrip(effectsPanelArea.reduced(12.0f * u, 8.0f * u), 18.0f * u), 11.4f * u,
                 juce::Colour(0xffcfdae5), juce::Justification::centredLeft);

    static const std::pair<Knob, const char*> grainCaptions[] = {
        {kGrainSize, "SIZE"},    {kGrainRate, "RATE"},    {kDensity, "DENSITY"},
        {kPosition, "POSITION"}, {kJitter, "JITTER"},     {kCaptureLength, "CAPTURE"},
        {kDrift, "DRIFT"},       {kReverse, "REVERSE"},   {kSpread, "SPREAD"},
        {kWidth, "WIDTH"},       {kFeedback, "FEEDBACK"}, {kSmooth, "SMOOTH"}};
    for (const auto& [slot, text] : grainCaptions)
        drawKnobCaption(g, text, knob(slot));

    static const char* columnCaptions[] = {"TONE", "TEXTURE", "SPACE", "OUTPUT"};
    for (size_t i = 0; i < effectColumnAreas.size(); ++i)
        drawColumnCaption(g, columnCaptions[i], effectColumnAreas[i]);

    static const std::pair<Knob, const char*> effectCaptions[] = {
        {kHpf, "HPF"},        {kLpf, "LPF"},         {kColor, "COLOR"},
        {kMotion, "MOTION"},  {kDiffuse, "DIFFUSE"}, {kSpace, "AMOUNT"},
        {kSpaceSize, "SIZE"}, {kMix, "MIX"},         {kOutput, "OUTPUT"}};
    for (const auto& [slot, text] : effectCaptions)
        drawKnobCaption(g, text, knob(slot));

    const auto box = rateSyncBox.getBounds().toFloat();
    drawBoldText(g, "RATE SYNC", {box.getX() - 67.0f * u, box.getY(), 62.0f * u, box.getHeight()},
                 9.4f * u, juce::Colour(0xff9dafbf), juce::Justification::centredRight);
}
