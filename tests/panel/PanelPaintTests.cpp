#include "PanelTestSupport.h"

using namespace nimbra::test;
using Access = NimbraGUITestAccess;

namespace
{
int channelDistance(juce::Colour a, juce::Colour b)
{
    return juce::jmax(std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                      std::abs(a.getBlue() - b.getBlue()), std::abs(a.getAlpha() - b.getAlpha()));
}

bool isCyanish(juce::Colour c)
{
    return c.getBlue() > 120 && c.getGreen() > 120 && c.getRed() + 60 < c.getGreen();
}

int countPixels(const juce::Image& image, juce::Rectangle<int> area,
                const std::function<bool(juce::Colour)>& predicate)
{
    int count = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += predicate(image.getPixelAt(x, y)) ? 1 : 0;
    return count;
}
} // namespace

using PanelPaint = PanelFixture;

TEST_F(PanelPaint, PaintsAtEveryScaleAndAtZeroSize)
{
    struct SizeCase
    {
        int width, height;
    };
    for (const auto power : {1.0f, 0.0f})
    {
        setPlainValue(processor, "power", power);
        for (const auto& size : {SizeCase{560, 304}, SizeCase{1120, 607}, SizeCase{1680, 911},
                                 SizeCase{0, 0}, SizeCase{1, 1}, SizeCase{3000, 200}})
        {
            panel->setSize(size.width, size.height);
            tick(3);
            const auto image = renderPanel(*panel);
            if (size.width >= 560)
            {
                // Corner: the backdrop, near its top colour.
                EXPECT_LE(channelDistance(image.getPixelAt(2, 2), juce::Colour(0xff07090c)), 2)
                    << size.width;
                // Just inside the bezel's top edge: the light metal.
                const auto u = (float)size.width / 1120.0f;
                const auto bezel = image.getPixelAt(size.width / 2, juce::roundToInt(15.0f * u));
                EXPECT_GT(bezel.getBrightness(), 0.75f) << size.width;
            }
        }
    }
}

TEST_F(PanelPaint, FieldIsBlackAndEmptyWithPowerOff)
{
    setPlainValue(processor, "power", 0.0f);
    processor.activeGrainCount = 7;
    tick();
    click(buttonNamed(*panel, "clearText")); // not even the clear flash shows
    const auto image = renderPanel(*panel);

    // Everything inside the field's frame is pure black: no cloud, orb, status or timeline.
    const auto field =
        Access::fieldArea(*panel).reduced(4.0f).getSmallestIntegerContainer().reduced(2);
    const auto nonBlack =
        countPixels(image, field, [](juce::Colour c) { return c != juce::Colour(0xff000000); });
    EXPECT_EQ(nonBlack, 0);
}

TEST_F(PanelPaint, FieldShowsTheCloudWithPowerOn)
{
    tick();
    const auto image = renderPanel(*panel);
    const auto field = Access::fieldArea(*panel).reduced(4.0f).getSmallestIntegerContainer();

    // The orb's white core sits at the middle of the plot area.
    const auto orb = image.getPixelAt(441, 174);
    EXPECT_GT(orb.getBrightness(), 0.9f);
    EXPECT_GT(countPixels(image, field, isCyanish), 200);
}

TEST_F(PanelPaint, KnobArcsFollowThePower)
{
    const auto arcArea = knobNamed(*panel, "transform").getBounds();

    tick();
    const auto lit = renderPanel(*panel);
    const auto cyanLit = countPixels(lit, arcArea, isCyanish);
    EXPECT_GT(cyanLit, 30);

    click(buttonNamed(*panel, "power"));
    const auto dark = renderPanel(*panel);
    EXPECT_EQ(countPixels(dark, arcArea, isCyanish), 0);
}

TEST_F(PanelPaint, HeaderShowsTheTitleOnLightMetal)
{
    const auto image = renderPanel(*panel);
    // "NIMBRA" is dark text on the light header: the title row holds both.
    const juce::Rectangle<int> titleRow(143, 32, 200, 25);
    EXPECT_GT(countPixels(image, titleRow, [](juce::Colour c) { return c.getBrightness() < 0.3f; }),
              50);
    EXPECT_GT(countPixels(image, titleRow, [](juce::Colour c) { return c.getBrightness() > 0.7f; }),
              500);
}

TEST_F(PanelPaint, PaintingChangesNoState)
{
    tick();
    const auto phase = Access::fieldPhase(*panel);
    const auto glow = Access::powerGlow(*panel);
    const auto x = Access::grains(*panel)[0].x;
    const auto first = renderPanel(*panel);
    const auto second = renderPanel(*panel);
    EXPECT_EQ(Access::fieldPhase(*panel), phase);
    EXPECT_EQ(Access::powerGlow(*panel), glow);
    EXPECT_EQ(Access::grains(*panel)[0].x, x);
    for (int y = 0; y < first.getHeight(); y += 7)
        for (int px = 0; px < first.getWidth(); px += 7)
            ASSERT_EQ(first.getPixelAt(px, y), second.getPixelAt(px, y)) << px << "," << y;
}

namespace
{
// The panel painted the way the editor paints it, with the chrome from the cache, and painted
// with every layer drawn afresh; pixelScale > 1 paints as on a high-density display.
juce::Image renderPanelAtScale(NimbraGUI& panel, int pixelScale)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, panel.getWidth() * pixelScale),
                      juce::jmax(1, panel.getHeight() * pixelScale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale((float)pixelScale));
    panel.paintEntireComponent(g, true);
    return image;
}

juce::Image renderFresh(NimbraGUI& panel, int pixelScale = 1)
{
    Access::chromeCacheEnabled(panel) = false;
    auto image = renderPanelAtScale(panel, pixelScale);
    Access::chromeCacheEnabled(panel) = true;
    return image;
}

// The first pixel where two renders differ, or an empty string when they are identical.
std::string firstDifference(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return "sizes differ";
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour(x, y) != db.getPixelColour(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + da.getPixelColour(x, y).toDisplayString(true).toStdString() +
                       " vs " + db.getPixelColour(x, y).toDisplayString(true).toStdString();
    return {};
}
} // namespace

// Every change the chrome depends on, applied in turn to one panel: after each, the next three
// paints (drawn directly, then building the cache, then reusing it) equal a fresh paint.
TEST_F(PanelPaint, CachedChromeNeverShowsStalePixels)
{
    struct Step
    {
        const char* what;
        std::function<void(PanelPaint&)> apply;
    };
    const Step steps[] = {
        {"first paint", [](PanelPaint&) {}},
        {"larger", [](PanelPaint& t) { t.panel->setSize(1680, 910); }},
        {"smaller", [](PanelPaint& t) { t.panel->setSize(560, 304); }},
        {"squeezed flat", [](PanelPaint& t) { t.panel->setSize(3000, 200); }},
        {"tall", [](PanelPaint& t) { t.panel->setSize(700, 900); }},
        {"default size", [](PanelPaint& t) { t.panel->setSize(1120, 607); }},
        {"glow settled", [](PanelPaint& t) { t.tick(40); }},
        {"power off", [](PanelPaint& t) { click(buttonNamed(*t.panel, "power")); }},
        {"off, ticking", [](PanelPaint& t) { t.tick(2); }},
        {"power on", [](PanelPaint& t) { click(buttonNamed(*t.panel, "power")); }},
        {"glow rising", [](PanelPaint& t) { t.tick(1); }},
        {"glow halfway", [](PanelPaint& t) { Access::powerGlow(*t.panel) = 0.5f; }},
        {"glow just above the outline threshold",
         [](PanelPaint& t) { Access::powerGlow(*t.panel) = 0.0021f; }},
        {"glow at the outline threshold",
         [](PanelPaint& t) { Access::powerGlow(*t.panel) = 0.002f; }},
        {"knobs moved",
         [](PanelPaint& t)
         {
             setPlainValue(t.processor, "color", 80.0f);
             setPlainValue(t.processor, "transform", 100.0f);
             setPlainValue(t.processor, "density", 6.0f);
             t.tick(3);
         }},
        {"rate synced (rate knob dimmed)",
         [](PanelPaint& t)
         {
             Access::rateSyncBox(*t.panel).setSelectedItemIndex(2, juce::sendNotificationSync);
             t.tick();
         }},
        {"rate free again",
         [](PanelPaint& t)
         {
             Access::rateSyncBox(*t.panel).setSelectedItemIndex(0, juce::sendNotificationSync);
             t.tick();
         }},
        {"a knob hidden", [](PanelPaint& t) { knobNamed(*t.panel, "mix").setVisible(false); }},
        {"a label over a knob",
         [](PanelPaint& t)
         {
             auto* label = t.panel->valueLabelForSlider(knobNamed(*t.panel, "drift"));
             label->setTopLeftPosition(knobNamed(*t.panel, "drift").getPosition());
         }},
    };

    for (const auto& step : steps)
    {
        step.apply(*this);
        const juce::Image paints[] = {renderPanel(*panel), renderPanel(*panel),
                                      renderPanel(*panel)};
        const auto fresh = renderFresh(*panel);
        for (const auto& paint : paints)
            EXPECT_EQ(firstDifference(paint, fresh), "") << step.what;
    }
}

TEST_F(PanelPaint, CachedChromeMatchesOnHighDensityDisplays)
{
    tick(3);
    for (const auto scale : {2, 3})
    {
        const auto direct = renderPanelAtScale(*panel, scale);
        const auto cached = renderPanelAtScale(*panel, scale);
        const auto fresh = renderFresh(*panel, scale);
        EXPECT_EQ(firstDifference(direct, fresh), "") << scale;
        EXPECT_EQ(firstDifference(cached, fresh), "") << scale;
        // The cache was rendered at the display's density, not stretched.
        EXPECT_EQ(Access::chromeCache(*panel).getWidth(), panel->getWidth() * scale);
    }
    // Back at one pixel per unit the cache follows.
    renderPanel(*panel);
    EXPECT_EQ(firstDifference(renderPanel(*panel), renderFresh(*panel)), "");
    EXPECT_EQ(Access::chromeCache(*panel).getWidth(), panel->getWidth());
}

TEST_F(PanelPaint, ChromeCacheIsKeptUntilSomethingItShowsChanges)
{
    tick(40); // the power glow has settled
    renderPanel(*panel);
    EXPECT_FALSE(Access::chromeCache(*panel).isValid()) << "one frame is drawn directly";
    renderPanel(*panel);
    const auto settled = Access::chromeCache(*panel);
    ASSERT_TRUE(settled.isValid()) << "the repeated chrome is cached";

    // Every knob but the transform knob (which has the live halo beneath it) takes its face
    // from the cache.
    constexpr juce::uint32 allButTransform = ((1u << 22) - 1u) & ~1u;
    EXPECT_EQ(Access::cachedKnobFaces(*panel), allButTransform);

    // Frames that only move the particles and the knobs reuse it.
    setPlainValue(processor, "transform", 90.0f);
    tick(5);
    renderPanel(*panel);
    EXPECT_EQ(Access::chromeCache(*panel), settled);

    // The rate knob, dimmed while the rate is synced, paints its own face.
    Access::rateSyncBox(*panel).setSelectedItemIndex(3, juce::sendNotificationSync);
    tick();
    renderPanel(*panel);
    renderPanel(*panel);
    EXPECT_EQ(Access::cachedKnobFaces(*panel), allButTransform & ~(1u << 2));
    Access::rateSyncBox(*panel).setSelectedItemIndex(0, juce::sendNotificationSync);
    tick();
    renderPanel(*panel);
    renderPanel(*panel);
    EXPECT_EQ(Access::cachedKnobFaces(*panel), allButTransform);
    const auto freeRate = Access::chromeCache(*panel);

    // A new size drops it; the second frame at that size draws it anew.
    panel->setSize(1400, 759);
    renderPanel(*panel);
    EXPECT_FALSE(Access::chromeCache(*panel).isValid());
    renderPanel(*panel);
    const auto resized = Access::chromeCache(*panel);
    EXPECT_EQ(resized.getWidth(), 1400);

    // So does a change of power, which the first frame after it already shows (drawn directly).
    click(buttonNamed(*panel, "power"));
    renderPanel(*panel);
    EXPECT_EQ(Access::chromeCache(*panel), resized);
    renderPanel(*panel);
    EXPECT_NE(Access::chromeCache(*panel), resized);
    EXPECT_NE(Access::chromeCache(*panel), freeRate);
}

// The faces in the cache serve only the pass that blitted them: a knob painted on its own
// afterwards (a snapshot, a drag image) draws its whole face.
TEST_F(PanelPaint, AKnobPaintedOnItsOwnKeepsItsFace)
{
    tick(3);
    auto& knob = knobNamed(*panel, "grainSize");
    for (const auto afterPanelPaint : {false, true})
    {
        if (afterPanelPaint)
        {
            renderPanel(*panel);
            renderPanel(*panel); // from the cache, with this knob's face in it
            ASSERT_NE(Access::cachedKnobFaces(*panel) & (1u << 1), 0u);
        }
        juce::Image image(juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g(image);
        knob.paintEntireComponent(g, true);
        // Just below the centre, clear of the pointer: the opaque, dark face.
        const auto face = image.getPixelAt(knob.getWidth() / 2, knob.getHeight() / 2 + 8);
        EXPECT_EQ(face.getAlpha(), 255) << afterPanelPaint;
        EXPECT_LT(face.getBrightness(), 0.3f) << afterPanelPaint;
    }
}
