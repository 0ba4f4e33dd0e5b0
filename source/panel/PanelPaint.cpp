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

bool NimbraGUI::ChromeInputs::operator==(const ChromeInputs& other) const noexcept
{
    return fieldTop == other.fieldTop && fieldBottom == other.fieldBottom &&
           fieldOutline == other.fieldOutline && fieldInnerOutline == other.fieldInnerOutline &&
           fieldInnerOutlineShown == other.fieldInnerOutlineShown &&
           knobCaption == other.knobCaption;
}

NimbraGUI::ChromeInputs NimbraGUI::chromeInputs() const
{
    const auto glow = juce::jlimit(0.0f, 1.0f, powerGlow);
    const auto captionAlpha = juce::jmin(255, roundHalfAway((0.62f + 0.38f * powerGlow) * 255.0f));

    ChromeInputs inputs;
    // Pure black while the power is off.
    inputs.fieldTop = juce::Colours::black.interpolatedWith(juce::Colour(0xff0a0e14), glow);
    inputs.fieldBottom = juce::Colours::black.interpolatedWith(juce::Colour(0xff020407), glow);
    inputs.fieldOutline = juce::Colour(0xff3f4e5e).withAlpha(0.2f + 0.42f * glow);
    inputs.fieldInnerOutlineShown = glow > 0.002f;
    inputs.fieldInnerOutline = inputs.fieldInnerOutlineShown
                                   ? juce::Colour(0xff3dcfdc).withAlpha(0.06f * glow)
                                   : juce::Colour();
    inputs.knobCaption =
        juce::Colour(((juce::uint32)juce::jmax(0, captionAlpha) << 24) | 0x00ccd9e5u);
    return inputs;
}

void NimbraGUI::drawChrome(juce::Graphics& g, const ChromeInputs& inputs) const
{
    const auto u = unit();
    const auto W = (float)getWidth();
    const auto H = (float)getHeight();

    // Opaque fills drawn later hide whatever lies under their cores, so the layers beneath
    // skip those pixels: the picture is the same, the pixels are not touched twice.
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

    // Field frame.
    {
        drawOutside(g, fieldCore,
                    [&]
                    {
                        g.setColour(juce::Colour(0x6b000000));
                        g.fillRoundedRectangle(f.translated(0.0f, 2.0f * u), 12.0f * u);
                    });
        fillVerticalGradientRoundedRect(g, verticalGradient(inputs.fieldTop, inputs.fieldBottom, f),
                                        f, 12.0f * u);
        g.setColour(inputs.fieldOutline);
        g.drawRoundedRectangle(f, 12.0f * u, 0.9f * u);
        if (inputs.fieldInnerOutlineShown)
        {
            g.setColour(inputs.fieldInnerOutline);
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
}

void NimbraGUI::drawTransformCaption(juce::Graphics& g) const
{
    const auto u = unit();
    drawBoldText(g, "TRANSFORM", topStrip(transformArea.reduced(10.0f * u, 8.0f * u), 20.0f * u),
                 11.8f * u, juce::Colour(0xffdae4ee), juce::Justification::centred);
}

void NimbraGUI::drawTransformHalo(juce::Graphics& g) const
{
    const auto u = unit();
    const auto k = knob(kTransform).getBounds().toFloat().expanded(10.0f * u);
    const auto c = particleBaseColour();
    const auto centreAlpha =
        (0.11f * (float)knob(kTransform).getValue() / 100.0f + 0.07f) * powerGlow;
    if (k.getWidth() > 0.0f)
    {
        g.setGradientFill(radialGradient(c.withAlpha(centreAlpha), k.getCentre(), c.withAlpha(0.0f),
                                         0.5f * k.getWidth()));
        g.fillEllipse(k);
    }
}

// The texts drawn after the halo: section titles, knob and column captions and "RATE SYNC".
// One list serves both the drawing and the check that they stay clear of the live layers.
template <typename Visit>
void NimbraGUI::forEachSectionCaption(juce::Colour knobCaptionColour, Visit&& visit) const
{
    const auto u = unit();
    const auto knobCaption = [&](Knob slot, const char* text)
    {
        const auto k = knob(slot).getBounds().toFloat();
        visit(text,
              juce::Rectangle<float>{k.getX() - 5.0f * u, k.getY() - 15.0f * u,
                                     k.getWidth() + 10.0f * u, 14.0f * u},
              10.9f * u, knobCaptionColour, juce::Justification::centred);
    };

    visit("GRAIN ENGINE", topStrip(grainPanelArea.reduced(14.0f * u, 8.0f * u), 18.0f * u),
          11.4f * u, juce::Colour(0xffcfdae5), juce::Justification::centredLeft);
    visit("FINISHING FX", topStrip(effectsPanelArea.reduced(12.0f * u, 8.0f * u), 18.0f * u),
          11.4f * u, juce::Colour(0xffcfdae5), juce::Justification::centredLeft);

    static const std::pair<Knob, const char*> grainCaptions[] = {
        {kGrainSize, "SIZE"},    {kGrainRate, "RATE"},    {kDensity, "DENSITY"},
        {kPosition, "POSITION"}, {kJitter, "JITTER"},     {kCaptureLength, "CAPTURE"},
        {kDrift, "DRIFT"},       {kReverse, "REVERSE"},   {kSpread, "SPREAD"},
        {kWidth, "WIDTH"},       {kFeedback, "FEEDBACK"}, {kSmooth, "SMOOTH"}};
    for (const auto& [slot, text] : grainCaptions)
        knobCaption(slot, text);

    static const char* columnCaptions[] = {"TONE", "TEXTURE", "SPACE", "OUTPUT"};
    for (size_t i = 0; i < effectColumnAreas.size(); ++i)
        visit(columnCaptions[i],
              topStrip(effectColumnAreas[i].reduced(7.0f * u, 5.0f * u), 14.0f * u), 9.6f * u,
              juce::Colour(0xff97aabc), juce::Justification::centred);

    static const std::pair<Knob, const char*> effectCaptions[] = {
        {kHpf, "HPF"},        {kLpf, "LPF"},         {kColor, "COLOR"},
        {kMotion, "MOTION"},  {kDiffuse, "DIFFUSE"}, {kSpace, "AMOUNT"},
        {kSpaceSize, "SIZE"}, {kMix, "MIX"},         {kOutput, "OUTPUT"}};
    for (const auto& [slot, text] : effectCaptions)
        knobCaption(slot, text);

    const auto box = rateSyncBox.getBounds().toFloat();
    visit("RATE SYNC",
          juce::Rectangle<float>{box.getX() - 67.0f * u, box.getY(), 62.0f * u, box.getHeight()},
          9.4f * u, juce::Colour(0xff9dafbf), juce::Justification::centredRight);
}

void NimbraGUI::drawSectionCaptions(juce::Graphics& g, juce::Colour knobCaptionColour) const
{
    forEachSectionCaption(knobCaptionColour,
                          [&g](const char* text, juce::Rectangle<float> area, float height,
                               juce::Colour colour, juce::Justification justification)
                          { drawBoldText(g, text, area, height, colour, justification); });
}

// The cache holds the captions only where drawing them before the field and the halo, rather
// than after, gives the same pixels: none of them may come near what those layers can touch.
// That holds at every sensible window shape; squeezed ones fall back to drawing them live.
bool NimbraGUI::captionsClearOfLiveLayers() const
{
    const auto u = unit();
    const auto field = fieldReach();
    // The halo plus a pixel of anti-aliasing.
    const auto halo = knob(kTransform).getBounds().toFloat().expanded(10.0f * u + 1.0f);
    // Glyphs may overhang their box; a font height around it is more than they can.
    const auto textReach = [](juce::Rectangle<float> area, float height)
    { return area.expanded(height + 1.0f); };

    const auto transformCaption = topStrip(transformArea.reduced(10.0f * u, 8.0f * u), 20.0f * u);
    auto clear = !textReach(transformCaption, 11.8f * u).intersects(field);
    forEachSectionCaption(juce::Colours::white,
                          [&](const char*, juce::Rectangle<float> area, float height, juce::Colour,
                              juce::Justification)
                          {
                              const auto reach = textReach(area, height);
                              clear = clear && !reach.intersects(field) && !reach.intersects(halo);
                          });
    return clear;
}

// A knob's face can be part of the backdrop when painting it there, before rather than after
// the live layers and the earlier children, lands on the same pixels: nothing drawn live lies
// under it (the halo lies under the transform knob), no other child overlaps it, it paints at
// full opacity with this panel's knob look, and the captions around it are cached as well.
juce::uint32 NimbraGUI::knobFacesForBackdrop() const
{
    if (!captionsClearOfLiveLayers())
        return 0;

    const auto u = unit();
    const auto field = fieldReach();
    const auto halo = knob(kTransform).getBounds().toFloat().expanded(10.0f * u + 1.0f);

    juce::uint32 faces = 0;
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& slider = knobs[i];
        if ((Knob)i == kTransform || !slider.isVisible() || slider.getAlpha() < 1.0f ||
            &slider.getLookAndFeel() != rotaryLookAndFeel.get())
            continue;

        const auto bounds = slider.getBounds();
        auto clear = !bounds.toFloat().intersects(field) && !bounds.toFloat().intersects(halo);
        for (auto* child : getChildren())
            clear = clear && (child == &slider || !child->isVisible() ||
                              !child->getBounds().intersects(bounds));
        if (clear)
            faces |= 1u << i;
    }
    return faces;
}

bool NimbraGUI::knobFaceIsInBackdrop(const juce::Graphics& g, const juce::Slider& slider,
                                     juce::Rectangle<int> area, float rotaryStartAngle,
                                     float rotaryEndAngle) const
{
    if (backdropWithKnobFaces == nullptr || &g.getInternalContext() != backdropWithKnobFaces)
        return false;
    const auto index = knobIndex(slider);
    if (index < 0 || (chromeCacheKey.knobFaces & (1u << index)) == 0)
        return false;
    const auto& face = chromeCacheKnobFaceAreas[(size_t)index];
    return face.area == area && face.startAngle == rotaryStartAngle &&
           face.endAngle == rotaryEndAngle;
}

bool NimbraGUI::ChromeKey::operator==(const ChromeKey& other) const noexcept
{
    return inputs == other.inputs && width == other.width && height == other.height &&
           scale == other.scale && knobFaces == other.knobFaces;
}

void NimbraGUI::rebuildChromeCache(const ChromeKey& key)
{
    // The chrome is opaque everywhere (the backdrop covers the whole panel), so the cache has
    // no alpha channel and blits as a plain copy.
    chromeCache = juce::Image(juce::Image::RGB, juce::roundToInt((float)key.width * key.scale),
                              juce::roundToInt((float)key.height * key.scale), true);
    chromeCacheKey = key;
    chromeCacheHasCaptions = captionsClearOfLiveLayers();

    juce::Graphics cg(chromeCache);
    cg.addTransform(juce::AffineTransform::scale(key.scale));
    drawChrome(cg, key.inputs);
    if (chromeCacheHasCaptions)
    {
        drawTransformCaption(cg);
        drawSectionCaptions(cg, key.inputs.knobCaption);
    }

    // Each face exactly as the slider would paint it: clipped to its bounds, at its origin.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        if ((key.knobFaces & (1u << i)) == 0)
            continue;
        auto& slider = knobs[i];
        const auto area = slider.getLookAndFeel().getSliderLayout(slider).sliderBounds;
        const auto angles = slider.getRotaryParameters();
        chromeCacheKnobFaceAreas[i] = {area, angles.startAngleRadians, angles.endAngleRadians};

        juce::Graphics::ScopedSaveState state(cg);
        if (cg.reduceClipRegion(slider.getBounds()))
        {
            cg.setOrigin(slider.getPosition());
            rotaryLookAndFeel->drawKnobFace(cg, area.getX(), area.getY(), area.getWidth(),
                                            area.getHeight(), angles.startAngleRadians,
                                            angles.endAngleRadians, slider);
        }
    }
}

void NimbraGUI::paint(juce::Graphics& g)
{
    const auto inputs = chromeInputs();
    backdropWithKnobFaces = nullptr;

    // A cached image lands on the same pixels as direct drawing only when it is rendered on
    // the same pixel grid: whole device pixels per unit. Other scales draw directly.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto useCache = chromeCacheEnabled && getWidth() > 0 && getHeight() > 0 &&
                          scale >= 1.0f && scale == std::round(scale);

    // A chrome unlike the previous frame's (a resize in progress, the power glow still moving)
    // is drawn directly: an image rendered for one frame only would cost more than it saves.
    // The cache is rendered once a frame repeats the previous frame's chrome.
    auto blitted = false;
    if (useCache)
    {
        const ChromeKey key{inputs, getWidth(), getHeight(), scale, knobFacesForBackdrop()};
        const auto cached = chromeCache.isValid() && key == chromeCacheKey;
        const auto repeated = key == previousChromeKey;
        previousChromeKey = key;

        if (cached || repeated)
        {
            if (!cached)
                rebuildChromeCache(key);

            // Images take the context's opacity: make sure it is full.
            g.setColour(juce::Colours::black);
            if (scale == 1.0f)
                g.drawImageAt(chromeCache, 0, 0);
            else
                g.drawImageTransformed(chromeCache, juce::AffineTransform::scale(1.0f / scale));
            blitted = true;
            if (chromeCacheKey.knobFaces != 0)
                backdropWithKnobFaces = &g.getInternalContext();
        }
    }

    if (!blitted)
        drawChrome(g, inputs);

    const auto captionsDrawn = blitted && chromeCacheHasCaptions;

    drawGranularField(g);

    if (!captionsDrawn)
        drawTransformCaption(g);

    drawTransformHalo(g);

    if (!captionsDrawn)
        drawSectionCaptions(g, inputs.knobCaption);
}

void NimbraGUI::paintOverChildren(juce::Graphics&)
{
    // The knobs have been painted; a later pass must not take the faces for granted.
    backdropWithKnobFaces = nullptr;
}
