/*
 * Checks where NimbraGUI puts its children and its float layout areas. The tests cover exact
 * integer bounds at the default size, value labels under knobs, how the effects panel splits into
 * columns, doubling the size, font scaling, and very wide or degenerate sizes. Expected positions
 * come from tables or literals. The helpers below compare float rectangles edge by edge, or check
 * that a knob stays inside an area.
 */
#include "PanelTestSupport.h"

using namespace nimbra::test;
using Access = NimbraGUITestAccess;

namespace
{
// Pairs a child's component name with the exact integer bounds expected at the default size.
struct ChildPlacement
{
    const char* name;
    juce::Rectangle<int> bounds;
};

// Where every control sits at the default editor size (u = 1).
const ChildPlacement defaultPlacements[] = {
    {"power", {1041, 34, 37, 37}},     {"transform", {940, 118, 73, 73}},
    {"freeze", {876, 218, 97, 31}},    {"clearText", {979, 218, 97, 31}},
    {"rateSync", {563, 280, 106, 25}}, {"grainSize", {50, 331, 85, 85}},
    {"grainRate", {156, 331, 85, 85}}, {"density", {261, 331, 85, 85}},
    {"position", {366, 331, 85, 85}},  {"jitter", {472, 331, 85, 85}},
    {"capture", {577, 331, 85, 85}},   {"drift", {50, 462, 85, 85}},
    {"reverse", {156, 462, 85, 85}},   {"spread", {261, 462, 85, 85}},
    {"width", {366, 462, 85, 85}},     {"feedback", {472, 462, 85, 85}},
    {"smooth", {577, 462, 85, 85}},    {"hpf", {708, 363, 49, 49}},
    {"lpf", {768, 363, 49, 49}},       {"color", {732, 472, 61, 61}},
    {"motion", {839, 356, 63, 63}},    {"space", {924, 356, 63, 63}},
    {"mix", {1009, 356, 63, 63}},      {"diffuse", {839, 471, 63, 63}},
    {"spaceSize", {924, 471, 63, 63}}, {"output", {1009, 471, 63, 63}},
};

// Lists all 22 knobs: transform, then the grain grid row by row, then the effects knobs.
const char* const knobNames[] = {
    "transform", "grainSize", "grainRate", "density",   "position", "jitter", "capture", "drift",
    "reverse",   "spread",    "width",     "feedback",  "smooth",   "hpf",    "lpf",     "color",
    "motion",    "diffuse",   "space",     "spaceSize", "mix",      "output"};

// Compares x, y, width and height separately, so a failure names the edge that is off. The default
// tolerance suits a single scale; the doubled checks pass 2e-3 because float error doubles with
// the size.
void expectRectNear(juce::Rectangle<float> actual, juce::Rectangle<float> expected,
                    const char* what, float tolerance = 1.0e-3f)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR(actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR(actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR(actual.getHeight(), expected.getHeight(), tolerance) << what;
}

void expectWithin(juce::Rectangle<int> inner, juce::Rectangle<float> outer,
                  const juce::String& what)
{
    if (inner.isEmpty())
        return; // a knob squeezed to nothing has no place to keep
    // The one-pixel slack allows for each knob edge being rounded to whole pixels against a float
    // area.
    EXPECT_TRUE(outer.expanded(1.0f).contains(inner.toFloat()))
        << what << " " << inner.toString() << " outside " << outer.toString();
}
} // namespace

using PanelLayout = PanelFixture;

TEST_F(PanelLayout, ControlsLandOnTheirRectanglesAtDefaultSize)
{
    for (const auto& placement : defaultPlacements)
    {
        // ASSERT stops the loop before a missing child would be dereferenced.
        auto* child = findChild(*panel, placement.name);
        ASSERT_NE(child, nullptr) << placement.name;
        EXPECT_EQ(child->getBounds(), placement.bounds) << placement.name;
    }

    // The logo mirrors the power button. It is the same 37-pixel square at the same top, 42 from
    // the left edge, just as the power button's right edge at 1078 is 42 from 1120.
    EXPECT_EQ(Access::logo(*panel).getBounds(), juce::Rectangle<int>(42, 34, 37, 37));
}

TEST_F(PanelLayout, ValueLabelsSitUnderTheirKnobsAtDefaultSize)
{
    auto* transformLabel = panel->valueLabelForSlider(knobNamed(*panel, "transform"));
    ASSERT_NE(transformLabel, nullptr);
    // The label is 80 wide and centred on the knob (976 against 976.5). Its top is 4 below the
    // knob's bottom at 191.
    EXPECT_EQ(transformLabel->getBounds(), juce::Rectangle<int>(936, 195, 80, 18));

    struct RowCase
    {
        std::vector<const char*> knobs;
        int labelY;
    };
    // Grain labels sit 5 below their knobs' bottoms (416 → 421, 547 → 552). Each effects row
    // shares one label y whatever the knob size: hpf ends at 412 and motion at 419, yet both
    // labels are at 428.
    const RowCase rows[] = {
        {{"grainSize", "grainRate", "density", "position", "jitter", "capture"}, 421},
        {{"drift", "reverse", "spread", "width", "feedback", "smooth"}, 552},
        {{"hpf", "lpf", "motion", "space", "mix"}, 428},
        {{"color", "diffuse", "spaceSize", "output"}, 542},
    };

    for (const auto& row : rows)
        for (const auto* name : row.knobs)
        {
            auto& knob = knobNamed(*panel, name);
            auto* label = panel->valueLabelForSlider(knob);
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(label->getY(), row.labelY) << name;
            EXPECT_EQ(label->getHeight(), 18) << name;
            // Allows one pixel, since the label's and knob's widths can differ in parity.
            EXPECT_NEAR(label->getBounds().getCentreX(), knob.getBounds().getCentreX(), 1) << name;
        }

    // The tone column's knobs are narrower than 80 pixels of label would allow.
    EXPECT_EQ(panel->valueLabelForSlider(knobNamed(*panel, "hpf"))->getWidth(), 54);
    // hpf and lpf centres are 60 apart (732.5 and 792.5), so 80-wide labels would overlap while 54
    // fit. Grain knob centres are about 105 apart and keep the full 80.
    EXPECT_EQ(panel->valueLabelForSlider(knobNamed(*panel, "grainSize"))->getWidth(), 80);
}

TEST_F(PanelLayout, LayoutAreasAtDefaultSize)
{
    // Field and transform share one row from y 85.725, 173.346 tall. They are 9 apart (853.1 to
    // 862.1), and the transform area's right edge at 1090 is 30 in from the right, as the field is
    // from the left.
    expectRectNear(Access::fieldArea(*panel), {30.0f, 85.725f, 823.1f, 173.346f}, "field");
    expectRectNear(Access::transformArea(*panel), {862.1f, 85.725f, 227.9f, 173.346f}, "transform");
    // The lower row ends at 581, 26 above the bottom at 607, and has the same 9-pixel gap between
    // its two panels.
    expectRectNear(Access::grainPanelArea(*panel), {30.0f, 268.071f, 651.9f, 312.929f}, "grain");
    expectRectNear(Access::effectsPanelArea(*panel), {690.9f, 268.071f, 399.1f, 312.929f},
                   "effects");
    // The status strip is the field inset by 14 on each side (823.1 − 28 = 795.1) and 10 from its
    // top, and is 28 tall.
    expectRectNear(Access::statusArea(*panel), {44.0f, 95.725f, 795.1f, 28.0f}, "status");
    expectRectNear(Access::headerArea(*panel), {30.0f, 26.0f, 1060.0f, 52.725f}, "header");

    // Tone column takes 34 % of what the four columns share, the others 22 % each.
    const auto columns = Access::effectColumnAreas(*panel);
    // The 12 is the three 4-pixel gaps checked below; the other 18 is not shared among the
    // columns. Since 0.34 + 3 × 0.22 = 1, the widths are 125.494 and 81.202 of 369.1.
    const auto shared = 399.1f - 18.0f - 12.0f;
    EXPECT_NEAR(columns[0].getWidth(), 0.34f * shared, 1.0e-3f);
    for (size_t i = 1; i < columns.size(); ++i)
    {
        EXPECT_NEAR(columns[i].getWidth(), 0.22f * shared, 1.0e-3f);
        EXPECT_NEAR(columns[i].getX() - columns[i - 1].getRight(), 4.0f, 1.0e-3f);
    }
}

TEST_F(PanelLayout, DoublingTheSizeDoublesEverything)
{
    // Keyed by component, because resizing keeps the same children and their before and after
    // bounds can be paired.
    std::map<juce::Component*, juce::Rectangle<int>> atDefault;
    for (auto* child : panel->getChildren())
        atDefault[child] = child->getBounds();
    const auto field = Access::fieldArea(*panel);
    const auto status = Access::statusArea(*panel);
    const auto effects = Access::effectsPanelArea(*panel);
    const auto columns = Access::effectColumnAreas(*panel);

    panel->setSize(2 * defaultPanelWidth, 2 * defaultPanelHeight);

    for (auto* child : panel->getChildren())
    {
        const auto before = atDefault[child];
        const auto after = child->getBounds();
        const auto what = child->getName() + " " + before.toString() + " -> " + after.toString();
        // Each edge was rounded once at each size: at most one pixel off the exact double.
        EXPECT_NEAR(after.getX(), 2 * before.getX(), 1) << what;
        EXPECT_NEAR(after.getY(), 2 * before.getY(), 1) << what;
        EXPECT_NEAR(after.getWidth(), 2 * before.getWidth(), 1) << what;
        EXPECT_NEAR(after.getHeight(), 2 * before.getHeight(), 1) << what;
    }

    // Scales a float area by two, to compare each area measured before the resize with the same
    // area after it.
    const auto doubled = [](juce::Rectangle<float> r) { return r * 2.0f; };
    expectRectNear(Access::fieldArea(*panel), doubled(field), "field", 2.0e-3f);
    expectRectNear(Access::statusArea(*panel), doubled(status), "status", 2.0e-3f);
    expectRectNear(Access::effectsPanelArea(*panel), doubled(effects), "effects", 2.0e-3f);
    for (size_t i = 0; i < columns.size(); ++i)
        expectRectNear(Access::effectColumnAreas(*panel)[i], doubled(columns[i]), "column",
                       2.0e-3f);
}

TEST_F(PanelLayout, ValueLabelFontsScaleWithWidth)
{
    struct FontCase
    {
        int width;
        float valueHeight;
        float transformHeight;
    };
    for (const auto& c :
         {FontCase{1120, 10.7f, 12.0f}, FontCase{560, 5.35f, 6.0f}, FontCase{2240, 21.4f, 24.0f}})
    {
        // The height keeps the default aspect, so only the scale changes. Fonts grow linearly with
        // width: the value font is 10.7 at 1120, 5.35 at half and 21.4 at double, and the
        // transform label's font is 12, 6 and 24.
        panel->setSize(c.width, c.width * defaultPanelHeight / defaultPanelWidth);
        const auto& grainLabel = *panel->valueLabelForSlider(knobNamed(*panel, "grainSize"));
        const auto& transformLabel = *panel->valueLabelForSlider(knobNamed(*panel, "transform"));
        EXPECT_NEAR(grainLabel.getFont().getHeight(), c.valueHeight, 1.0e-4f) << c.width;
        EXPECT_TRUE(grainLabel.getFont().isBold());
        EXPECT_NEAR(transformLabel.getFont().getHeight(), c.transformHeight, 1.0e-4f) << c.width;
    }
}

TEST_F(PanelLayout, VeryWidePanelKeepsKnobsInsideTheirCells)
{
    // Twice the default width at a little over half the height the width asks for.
    panel->setSize(2400, 700);

    const auto grain = Access::grainPanelArea(*panel);
    const auto columns = Access::effectColumnAreas(*panel);
    const auto transform = Access::transformArea(*panel);

    for (const auto* name : knobNames)
    {
        const auto& knob = knobNamed(*panel, name);
        // Even when squeezed, knobs must stay square and never get a negative width.
        EXPECT_GE(knob.getWidth(), 0) << name;
        EXPECT_EQ(knob.getWidth(), knob.getHeight()) << name;
    }
    // The grid knobs are bounded by the short rows, not by the wide columns.
    EXPECT_GT(knobNamed(*panel, "grainSize").getWidth(), 10);
    // Less than 86 % of a sixth of the grain panel's width, which shows the short rows, not the
    // columns, limit the knob.
    EXPECT_LT(knobNamed(*panel, "grainSize").getWidth(), 0.86f * grain.getWidth() / 6.0f);

    expectWithin(knobNamed(*panel, "transform").getBounds(), transform, "transform");
    for (const auto* name : {"grainSize", "grainRate", "density", "position", "jitter", "capture",
                             "drift", "reverse", "spread", "width", "feedback", "smooth"})
        expectWithin(knobNamed(*panel, name).getBounds(), grain, name);

    // Effects knobs grouped by column, in the order effectColumnAreas returns the columns, with
    // the tone column first.
    const std::vector<std::vector<const char*>> columnKnobs = {
        {"hpf", "lpf", "color"}, {"motion", "diffuse"}, {"space", "spaceSize"}, {"mix", "output"}};
    for (size_t i = 0; i < columnKnobs.size(); ++i)
        for (const auto* name : columnKnobs[i])
            expectWithin(knobNamed(*panel, name).getBounds(), columns[i], name);

    // Neighbours in the grain grid never overlap, however short the rows become.
    const char* const row1[] = {"grainSize", "grainRate", "density",
                                "position",  "jitter",    "capture"};
    // Each knob's right edge may touch but not pass its neighbour's left edge.
    for (size_t i = 1; i < std::size(row1); ++i)
        EXPECT_LE(knobNamed(*panel, row1[i - 1]).getRight(), knobNamed(*panel, row1[i]).getX());
    // The first grid row must end at or above the top of the second.
    EXPECT_LE(knobNamed(*panel, "grainSize").getBottom(), knobNamed(*panel, "drift").getY());
}

TEST_F(PanelLayout, DegenerateSizesLeaveNoNegativeBounds)
{
    // Tests zero size, tall and narrow, and wide and short; no child may get a negative width or
    // height.
    for (const auto size :
         {juce::Point<int>(0, 0), juce::Point<int>(30, 900), juce::Point<int>(900, 20)})
    {
        panel->setSize(size.x, size.y);
        for (auto* child : panel->getChildren())
        {
            EXPECT_GE(child->getWidth(), 0) << child->getName();
            EXPECT_GE(child->getHeight(), 0) << child->getName();
        }
    }
}
