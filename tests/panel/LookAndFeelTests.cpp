/*
 * Renders the panel's custom look-and-feels into transparent off-screen ARGB images and checks
 * them pixel by pixel. The checks cover knob arcs and pointers at different power glows, cached
 * knob outlines against a fresh look-and-feel, buttons, combo box text, scaled fonts and the logo.
 * drawKnob and drawButton call the look-and-feel methods directly, so each image holds only what
 * that one method paints, and hasColour and sameImages then scan those images.
 */
#include "PanelTestSupport.h"

using namespace nimbra::test;
using Access = NimbraGUITestAccess;

namespace
{
juce::Image drawKnob(NimbraGUI& panel, juce::Slider& knob, int size, float position)
{
    // A zero size still gets a 1×1 image, since the image cannot be empty. The knob is then drawn
    // into zero-sized bounds.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, size), juce::jmax(1, size), true);
    juce::Graphics g(image);
    // The reference dynamic_cast throws std::bad_cast if the knob uses a different look-and-feel.
    auto& lf = dynamic_cast<NimbraGUI::RotaryLookAndFeel&>(knob.getLookAndFeel());
    // The glow the knob is drawn with comes from the panel this look-and-feel points at, so it
    // must be the panel under test.
    EXPECT_EQ(lf.panel, &panel);
    const auto params = knob.getRotaryParameters();
    lf.drawRotarySlider(g, 0, 0, size, size, position, params.startAngleRadians,
                        params.endAngleRadians, knob);
    return image;
}

bool hasColour(const juce::Image& image, const std::function<bool(juce::Colour)>& predicate)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (predicate(image.getPixelAt(x, y)))
                return true;
    return false;
}

// Cyan of any strength (the arcs fade with the glow, drawn over a transparent image).
bool isAccent(juce::Colour c)
{
    // Green and blue must each be more than 50 above red: (10, 200, 220) at alpha 255 passes,
    // while grey (120, 120, 120) fails.
    return c.getAlpha() > 40 && c.getGreen() > c.getRed() + 50 && c.getBlue() > c.getRed() + 50;
}

juce::Image drawButton(juce::Button& button, bool withText)
{
    auto& lf = dynamic_cast<NimbraGUI::ButtonLookAndFeel&>(button.getLookAndFeel());
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    // The button is drawn neither highlighted nor pressed; the black background colour is only an
    // argument passed to the method.
    lf.drawButtonBackground(g, button, juce::Colours::black, false, false);
    if (withText)
        lf.drawButtonText(g, dynamic_cast<juce::TextButton&>(button), false, false);
    return image;
}

// Assumes both images are the same size; only a's dimensions are scanned.
bool sameImages(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

using PanelLookAndFeel = PanelFixture;

TEST_F(PanelLookAndFeel, KnobArcAndPointerFollowTheGlow)
{
    auto& knob = knobNamed(*panel, "grainSize");

    struct Case
    {
        float glow;
        bool arc;
    };
    for (const auto& c :
         {Case{1.0f, true}, Case{0.5f, true}, Case{0.002f, false}, Case{0.0f, false}})
    {
        Access::powerGlow(*panel) = c.glow;
        // Position 1.0 is full travel, which gives the longest possible arc.
        const auto image = drawKnob(*panel, knob, 85, 1.0f);
        EXPECT_EQ(hasColour(image, isAccent), c.arc) << c.glow;
    }

    // The pointer: light at full glow, grey with power off. Straight up at mid travel.
    for (const auto& [glow, colour] :
         {std::pair{1.0f, juce::Colour(0xffebf1f7)}, std::pair{0.0f, juce::Colour(0xff747c87)}})
    {
        Access::powerGlow(*panel) = glow;
        const auto image = drawKnob(*panel, knob, 85, 0.5f);
        // Column 42 is the middle of the 85-pixel image, and row 30 lies above its centre, where
        // the pointer sits at mid travel.
        const auto pointer = image.getPixelAt(42, 30);
        EXPECT_NEAR(pointer.getRed(), colour.getRed(), 3) << glow;
        EXPECT_NEAR(pointer.getGreen(), colour.getGreen(), 3) << glow;
        EXPECT_NEAR(pointer.getBlue(), colour.getBlue(), 3) << glow;
    }
}

// The look-and-feel keeps each knob's arc and pointer outlines between frames; whatever
// changes, a knob looks exactly as a look-and-feel drawing it for the first time draws it.
TEST_F(PanelLookAndFeel, KnobIndicatorsFollowEveryChange)
{
    auto& knob = knobNamed(*panel, "grainSize");
    auto& kept = dynamic_cast<NimbraGUI::RotaryLookAndFeel&>(knob.getLookAndFeel());
    const auto params = knob.getRotaryParameters();

    const auto draw = [&](NimbraGUI::RotaryLookAndFeel& lf, int size, float position, int scale)
    {
        juce::Image image(juce::Image::ARGB, size * scale, size * scale, true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale((float)scale));
        lf.drawRotarySlider(g, 0, 0, size, size, position, params.startAngleRadians,
                            params.endAngleRadians, knob);
        return image;
    };

    struct Case
    {
        int size;
        float position;
        int scale;
        float glow;
    };
    // The repeated first case draws with outlines already kept. Each following case then changes
    // position, size, scale or glow before being compared with a fresh look-and-feel.
    for (const auto& c : {Case{85, 0.2f, 1, 1.0f}, Case{85, 0.2f, 1, 1.0f}, Case{85, 0.8f, 1, 1.0f},
                          Case{60, 0.8f, 1, 1.0f}, Case{60, 0.8f, 2, 1.0f}, Case{60, 0.8f, 1, 0.0f},
                          Case{60, 0.8f, 1, 0.6f}, Case{85, 0.2f, 1, 0.6f}})
    {
        Access::powerGlow(*panel) = c.glow;
        // A new look-and-feel each time has no kept outlines, so its drawing is the reference.
        NimbraGUI::RotaryLookAndFeel firstTime(panel.get());
        EXPECT_TRUE(sameImages(draw(kept, c.size, c.position, c.scale),
                               draw(firstTime, c.size, c.position, c.scale)))
            << c.size << " " << c.position << " " << c.scale << " " << c.glow;
    }
}

TEST_F(PanelLookAndFeel, ZeroSizedKnobDrawsNothing)
{
    const auto image = drawKnob(*panel, knobNamed(*panel, "transform"), 0, 0.7f);
    // For size 0, the one pixel of the 1×1 image must stay fully transparent.
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(0x00000000));
    // Padding eats a tiny knob entirely.
    const auto tiny = drawKnob(*panel, knobNamed(*panel, "transform"), 8, 0.7f);
    EXPECT_FALSE(hasColour(tiny, [](juce::Colour c) { return c.getAlpha() != 0; }));
}

TEST_F(PanelLookAndFeel, PowerButtonHasASymbolAndNoText)
{
    auto& power = buttonNamed(*panel, "power");
    ASSERT_EQ(power.getButtonText(), "Power");
    // The button's text is "Power", yet drawing with text must give the same pixels as drawing
    // without it.
    EXPECT_TRUE(sameImages(drawButton(power, true), drawButton(power, false)));

    // The symbol is cyan while on and dark grey while off.
    EXPECT_TRUE(hasColour(drawButton(power, false), isAccent));
    // Clicking the button switches Power off, so the symbol must lose its accent colour.
    click(power);
    EXPECT_FALSE(hasColour(drawButton(power, false), isAccent));
}

TEST_F(PanelLookAndFeel, TextButtonsShowTheirText)
{
    auto& clear = buttonNamed(*panel, "clearText");
    EXPECT_FALSE(sameImages(drawButton(clear, true), drawButton(clear, false)));
}

TEST_F(PanelLookAndFeel, ComboBoxTextIsPlacedAndSized)
{
    auto& box = Access::rateSyncBox(*panel);
    auto& lf = dynamic_cast<NimbraGUI::ComboLookAndFeel&>(box.getLookAndFeel());
    juce::Label label;
    lf.positionComboBoxText(box, label);
    // The label is inset 7 pixels from the left and is 24 pixels narrower than the box: a 100×20
    // box would give (7, 0, 76, 20).
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(7, 0, box.getWidth() - 24, box.getHeight()));
    EXPECT_NEAR(label.getFont().getHeight(), 10.2f, 1.0e-4f);
    EXPECT_EQ(label.getJustificationType(), juce::Justification::centred);

    EXPECT_EQ(lf.findColour(juce::PopupMenu::backgroundColourId), juce::Colour(0xff080c11));
    EXPECT_EQ(lf.findColour(juce::PopupMenu::highlightedBackgroundColourId),
              juce::Colour(0xff182732));
    EXPECT_NEAR(lf.getPopupMenuFont().getHeight(), 10.8f, 1.0e-4f);
}

TEST_F(PanelLookAndFeel, FontsScaleWithThePanel)
{
    // The font height is checked at this larger panel size.
    panel->setSize(2240, 1214);
    auto& lf =
        dynamic_cast<NimbraGUI::RotaryLookAndFeel&>(knobNamed(*panel, "mix").getLookAndFeel());
    juce::Label label;
    EXPECT_NEAR(lf.getLabelFont(label).getHeight(), 21.2f, 1.0e-4f);
    EXPECT_TRUE(lf.getLabelFont(label).isBold());
}

TEST_F(PanelLookAndFeel, LogoArtworkParsesAndFitsWithoutEnlarging)
{
    auto& logo = Access::logo(*panel);
    ASSERT_NE(logo.getDrawable(), nullptr);
    EXPECT_GT(logo.getDrawable()->getDrawableBounds().getWidth(), 0.0f);

    // Drawn into a box four times its size, the mark keeps its own size, centred.
    BrandLogoSimple big;
    big.setSize(256, 256);
    juce::Image image(juce::Image::ARGB, 256, 256, true);
    juce::Graphics g(image);
    big.paintEntireComponent(g, false);
    // x = 10 on the centre row must stay empty. Coverage 28 pixels above the centre but not 40
    // shows the mark stays under 80 pixels tall and was not scaled to fill the box.
    EXPECT_EQ(image.getPixelAt(10, 128).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(128, 128).getAlpha(), 200);
    EXPECT_GT(image.getPixelAt(128, 128 - 28).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(128, 128 - 40).getAlpha(), 0);
}
