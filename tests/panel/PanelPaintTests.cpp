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
