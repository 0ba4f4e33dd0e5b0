// Drawing checks, rendered headlessly into images.
#include "EditorTestSupport.h"

#include <algorithm>

namespace
{
juce::Image render(juce::Component& component, juce::Colour background)
{
    // The image takes the component's current size; the background fill is done first so drawn
    // light can be measured against it.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(background);
    // Child components are painted too, and the true argument ignores the component's own alpha
    // level.
    component.paintEntireComponent(g, true);
    return image;
}

// The brightest red value inside `area`.
int maxRed(const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    // Clipped to the image first, so an area that reaches past the edge is read only where pixels
    // exist; an empty overlap gives 0.
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max(best, static_cast<int>(image.getPixelAt(x, y).getRed()));
    return best;
}

int countOpaquePixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}

juce::Image renderMenuItem(MenuBarLookAndFeel& lookAndFeel, int width, int height,
                           const juce::String& text, bool ticked, bool highlighted = false)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    // The arguments draw one active, non-separator item with no submenu, no shortcut text, no icon
    // and the default text colour over black, so the red channel measures only what was drawn.
    lookAndFeel.drawPopupMenuItem(g, {0, 0, width, height}, false, true, highlighted, ticked, false,
                                  text, {}, nullptr, nullptr);
    return image;
}
} // namespace

TEST(IconButtonDrawing, DisabledArrowIsDrawnAtAThirdOfItsStrength)
{
    juce::Component parent;
    // The button sits inside a parent so the test can disable it through the parent.
    IconButton undo("Undo");
    parent.setSize(45, 45);
    parent.addAndMakeVisible(undo);
    undo.setBounds(0, 0, 45, 45);
    undo.setIconKind(IconButton::undoArrow);
    undo.setIconSize(30.464f, 30.464f);

    const auto enabled = render(undo, juce::Colours::black);
    const int enabledPeak = maxRed(enabled, undo.getLocalBounds());
    EXPECT_EQ(enabledPeak, 0xdc); // the arrow in full strength

    // Disabling the parent disables the button too.
    parent.setEnabled(false);
    const auto disabled = render(undo, juce::Colours::black);
    // 0xdc × 89 / 255 = 220 × 89 / 255 ≈ 76.8, so the peak red must come out at 76 or 77; a
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(maxRed(disabled, undo.getLocalBounds()), 0xdc * 89 / 255, 1);
}

TEST(IconButtonDrawing, UndoPointsLeftAndRedoRight)
{
    // The arrow head sits on the side the arrow points to: compare the light in each half.
    for (auto kind : {IconButton::undoArrow, IconButton::redoArrow})
    {
        IconButton button("b");
        button.setBounds(0, 0, 60, 60);
        button.setIconKind(kind);
        const auto image = render(button, juce::Colours::black);
        long left = 0, right = 0;
        // Red is summed over the upper 30 rows, split at x = 30, and the brighter half is taken as
        // the head side.
        for (int y = 0; y < 30; ++y) // the head is in the upper half
            for (int x = 0; x < 60; ++x)
                (x < 30 ? left : right) += image.getPixelAt(x, y).getRed();
        if (kind == IconButton::undoArrow)
            EXPECT_GT(left, right);
        else
            EXPECT_GT(right, left);
    }
}

TEST(IconButtonDrawing, CaptionIsSqueezedIntoTheButton)
{
    IconButton button("Preset");
    button.setBounds(0, 0, 120, 40);
    button.setText("A very long preset name that does not fit  \xe2\x96\xbe");
    const auto image = render(button, juce::Colours::black);

    // Text pixels (much brighter than the dark fill) only left of w - 6.
    EXPECT_GT(maxRed(image, {0, 0, 114, 40}), 0x80);
    // The probe is the 4-pixel column from x = 114 to 117, rows 2 to 37, i.e. between w − 6 and
    // the right edge of the 120-pixel button.
    EXPECT_LT(maxRed(image, {114, 2, 4, 36}), 0x40);
}

TEST(IconButtonDrawing, GearHasAHoleAndLightTeeth)
{
    auto gear = createGearDrawable();
    ASSERT_NE(gear, nullptr);
    juce::Image image(juce::Image::ARGB, 240, 240, true);
    {
        juce::Graphics g(image);
        // stretchToFit maps the drawable's bounds onto the whole 240 × 240 image, so the pixel
        // positions below are fixed fractions of the gear.
        gear->drawWithin(g, {0.0f, 0.0f, 240.0f, 240.0f}, juce::RectanglePlacement::stretchToFit,
                         1.0f);
    }
    // (120, 120) is the image centre; (120, 180) lies 60 pixels below it, inside the ring; (120,
    // 28) is near the top edge, on a tooth.
    EXPECT_EQ(image.getPixelAt(120, 120).getAlpha(), 0) << "hole";
    EXPECT_EQ(image.getPixelAt(120, 120 + 60).getARGB(), 0xffd1d1d1) << "body";
    EXPECT_EQ(image.getPixelAt(120, 28).getARGB(), 0xffd1d1d1) << "tooth at the top";
    EXPECT_EQ(image.getPixelAt(4, 4).getAlpha(), 0) << "corner outside the gear";
    const auto bounds = gear->getDrawableBounds();
    // These bounds are in the drawable's own coordinates, before it is scaled into the image.
    EXPECT_NEAR(bounds.getX(), 2.5f, 0.2f);
    EXPECT_NEAR(bounds.getRight(), 21.5f, 0.2f);
}

TEST(MenuLookAndFeel, NarrowItemsDrawNoText)
{
    MenuBarLookAndFeel lookAndFeel;
    // Below 33 pixels there is no room for text at all; a little wider, some shows.
    for (const auto& c : {std::pair<int, bool>{20, false}, {32, false}, {48, true}})
    {
        const auto image = renderMenuItem(lookAndFeel, c.first, 30, "Wide", false);
        // 0x40 is the threshold for counting a pixel as text against the black background.
        EXPECT_EQ(maxRed(image, image.getBounds()) > 0x40, c.second) << c.first;
    }
}

TEST(MenuLookAndFeel, MakeDefaultIsACheckBoxWithAColouredLabel)
{
    MenuBarLookAndFeel lookAndFeel;
    lookAndFeel.itemFontSize = 19.04f;
    const int w = 200, h = 22;
    const auto ticked = renderMenuItem(lookAndFeel, w, h, "Make Default", true);
    const auto unticked = renderMenuItem(lookAndFeel, w, h, "make default", false);

    // The label starts to the right of the box: 16 + round(0.9 * 22) = 36.
    const juce::Rectangle<int> label(36, 0, w - 36, h);
    // The expected peaks work out as 245 × 240 / 255 ≈ 230.6 for the ticked label and 180 × 132 /
    // 255 ≈ 93.2 for the unticked one, each within 3.
    EXPECT_NEAR(maxRed(ticked, label), 0xf5 * 0xf0 / 255, 3);
    EXPECT_NEAR(maxRed(unticked, label), 0xb4 * 0x84 / 255, 3);

    // The check mark only when ticked: inside the box of side min(18, 0.52 * 20) = 10.4 at
    // (16, 5.8), away from its outline.
    const juce::Rectangle<int> box(18, 8, 6, 6);
    EXPECT_GT(maxRed(ticked, box), 0xa0);
    EXPECT_LT(maxRed(unticked, box), 0x60);

    // Any other ticked item is bold text from x 16, no box.
    const auto plain = renderMenuItem(lookAndFeel, w, h, "100%", true);
    EXPECT_GT(maxRed(plain, {16, 0, 10, h}), 0xa0);
}

TEST(MenuLookAndFeel, ItemSizesAndFonts)
{
    MenuBarLookAndFeel lookAndFeel;
    EXPECT_FLOAT_EQ(lookAndFeel.itemFontSize, 14.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.headerFontSize, 13.0f);
    EXPECT_EQ(lookAndFeel.itemHeight, 30);

    // 68 is the bar height used elsewhere; the font size read back afterwards, 19.04, equals 0.28
    // × 68.
    lookAndFeel.setSizesForBarHeight(68);
    int width = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSize("Gentle Drift", false, 50, width, height);
    EXPECT_EQ(height, 22);
    EXPECT_GT(width, 0);
    // An empty text with the separator flag set asks for the separator's height.
    lookAndFeel.getIdealPopupMenuItemSize({}, true, 50, width, height);
    EXPECT_EQ(height, 6);
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 19.04f);
}

TEST(MenuLookAndFeel, SeparatorIsOneLineInset)
{
    MenuBarLookAndFeel lookAndFeel;
    juce::Image image(juce::Image::ARGB, 100, 6, true);
    {
        juce::Graphics g(image);
        lookAndFeel.drawPopupMenuItem(g, {0, 0, 100, 6}, true, true, false, false, false, {}, {},
                                      nullptr, nullptr);
    }
    // Row 3 of the 6-pixel strip carries the line.
    EXPECT_EQ(image.getPixelAt(50, 3).getARGB(), 0xff2a333d);
    EXPECT_EQ(image.getPixelAt(7, 3).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(92, 3).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 2).getAlpha(), 0);
    // 84 opaque pixels, with x = 7 and x = 92 clear, fits one single-pixel row from x = 8 to 91,
    // i.e. 8 pixels of inset on each side.
    EXPECT_EQ(countOpaquePixels(image), 84);
}
