/*
 * Checks how the editor picks, limits, lays out and remembers its window size for a fixed screen
 * area. The rows in defaultSizeCases feed two paths, which must agree: the static size function,
 * and a real editor whose scale preset is chosen from its menu bar. Other tests resize the editor
 * with setSize, or rebuild it on the same processor. They then read the processor's saved width,
 * height and set flag to see what was remembered. Each test gets a fresh processor and resets user
 * files before and after, so a size remembered in one test cannot reach another.
 */
#include "EditorTestSupport.h"

#include <memory>

using nimbra::test::fixedArea;
using Editor = NimbraAudioProcessorEditor;

namespace
{
// One row gives the usable screen area, the chosen scale preset and the exact window size expected
// for that pair.
struct DefaultSizeCase
{
    int areaWidth, areaHeight;
    MenuBar::GuiScalePreset preset;
    int width, height;
};

// The rows cover three screen sizes and every preset. They include sizes clamped to the screen, a
// size below the drag minimum and an empty area, which still yields a 1 × 1 window rather than
// zero.
const DefaultSizeCase defaultSizeCases[] = {
    {1920, 1055, MenuBar::percent50, 638, 380},
    {1920, 1055, MenuBar::percent75, 957, 570},
    {1920, 1055, MenuBar::percent100, 1276, 760},
    {1920, 1055, MenuBar::percent125, 1595, 950},
    {1920, 1055, MenuBar::percent150, 1771, 1054}, // pulled back to fit the screen
    {1920, 1055, MenuBar::fullscreen, 1276, 760},  // sizes like 100 %
    {2560, 1415, MenuBar::percent100, 1712, 1019},
    {2560, 1415, MenuBar::percent125, 2140, 1274}, // wider than the drag maximum, but fits
    {2560, 1415, MenuBar::percent150, 1840, 1095},
    {1280, 775, MenuBar::percent150, 1280, 762},
    {1440, 875, MenuBar::percent50, 529, 315}, // below the drag minimum
    {0, 0, MenuBar::percent100, 1, 1},         // no display information at all
};

class WindowSizing : public ::testing::Test
{
protected:
    void SetUp() override { nimbra::test::resetUserFiles(); }
    void TearDown() override { nimbra::test::resetUserFiles(); }

    NimbraAudioProcessor processor;
};
} // namespace

TEST_F(WindowSizing, DefaultSizeForEveryAreaAndScale)
{
    for (const auto& c : defaultSizeCases)
    {
        // Labels any failure with the area and the preset number, since one test walks every row.
        SCOPED_TRACE(juce::String(c.areaWidth) + "x" + juce::String(c.areaHeight) + " preset " +
                     juce::String(static_cast<int>(c.preset)));
        EXPECT_EQ(Editor::defaultWindowSize(c.areaWidth, c.areaHeight, c.preset),
                  juce::Point<int>(c.width, c.height));
    }
}

TEST_F(WindowSizing, ChoosingAScaleGivesTheEditorItsDefaultSizeAndRemembersIt)
{
    // One processor serves every row, so each row's remembered size overwrites the previous row's
    // rather than starting from nothing.
    for (const auto& c : defaultSizeCases)
    {
        SCOPED_TRACE(juce::String(c.areaWidth) + "x" + juce::String(c.areaHeight) + " preset " +
                     juce::String(static_cast<int>(c.preset)));
        Editor editor(processor, fixedArea(c.areaWidth, c.areaHeight));
        editor.getMenuBar().onGuiScalePresetChanged(c.preset);

        EXPECT_EQ(editor.getWidth(), c.width);
        EXPECT_EQ(editor.getHeight(), c.height);
        EXPECT_EQ(editor.getAppWindowBounds(), juce::Point<int>(c.width, c.height));
        EXPECT_EQ(editor.getMenuBar().guiScalePreset, c.preset);
        EXPECT_TRUE(processor.savedWindowSizeSet.load());
        EXPECT_EQ(processor.savedWindowWidth.load(), static_cast<float>(c.width));
        EXPECT_EQ(processor.savedWindowHeight.load(), static_cast<float>(c.height));
    }
}

TEST_F(WindowSizing, ResizeLimitsFollowTheScreenWidth)
{
    struct Case
    {
        int areaWidth, minW, minH, maxW, maxH;
    };
    // The limits depend only on width. The minimum is 560 × 333 and the maximum 1840 × 1095. A
    // narrower screen caps the maximum at its width: 1280 gives 1280 × 762, since 1280 / 1.68 ≈
    // 761.9. Below 560 the minimum gives way too, and width 0 gives 1 × 1.
    const Case cases[] = {{1920, 560, 333, 1840, 1095},
                          {2560, 560, 333, 1840, 1095},
                          {1280, 560, 333, 1280, 762},
                          {400, 400, 238, 400, 238},
                          {0, 1, 1, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.areaWidth);
        const auto limits = Editor::resizeLimitsFor(c.areaWidth);
        EXPECT_EQ(limits.minWidth, c.minW);
        EXPECT_EQ(limits.minHeight, c.minH);
        EXPECT_EQ(limits.maxWidth, c.maxW);
        EXPECT_EQ(limits.maxHeight, c.maxH);
    }

    Editor editor(processor, fixedArea(1280, 775));
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 560);
    EXPECT_EQ(constrainer->getMinimumHeight(), 333);
    EXPECT_EQ(constrainer->getMaximumWidth(), 1280);
    EXPECT_EQ(constrainer->getMaximumHeight(), 762);
    // The ratio is held as a float, so the expected value is 1.68f widened to double; the double
    // literal 1.68 would not compare equal.
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), static_cast<double>(1.68f));
    EXPECT_TRUE(editor.isResizable());
}

TEST_F(WindowSizing, MenuBarTakesItsShareOfTheHeight)
{
    struct Case
    {
        int editorHeight, barHeight;
    };
    // The pairs agree with rounding 9 % of the editor height, e.g. 760 × 0.09 = 68.4 → 68 and 1095
    // × 0.09 = 98.55 → 99.
    for (const auto& c : {Case{760, 68}, Case{333, 30}, Case{1095, 99}, Case{315, 28}})
        EXPECT_EQ(Editor::menuBarHeightFor(c.editorHeight), c.barHeight) << c.editorHeight;

    Editor editor(processor, fixedArea(1920, 1055));
    // ASSERT stops the test here if the default size differs, because the child rectangles below
    // are only correct for 1276 × 760.
    ASSERT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 1276, 760));
    EXPECT_EQ(editor.getMenuBar().getBounds(), juce::Rectangle<int>(0, 0, 1276, 68));
    // The panel takes the rest of the height: 760 − 68 = 692 pixels, starting just under the bar.
    EXPECT_EQ(editor.getMainPanel().getBounds(), juce::Rectangle<int>(0, 68, 1276, 692));
    // The menu bar is in front of the panel.
    EXPECT_EQ(editor.getIndexOfChildComponent(&editor.getMenuBar()),
              editor.getIndexOfChildComponent(&editor.getMainPanel()) + 1);
}

TEST_F(WindowSizing, RememberedSizeIsClampedToTheLimitsButLeftAsItWas)
{
    processor.savedWindowWidth = 5000.0f;
    processor.savedWindowHeight = 5000.0f;
    processor.savedWindowSizeSet = true;

    // The window opens at this width's maximum, 1840 × 1095, while the processor keeps the 5000 it
    // was given.
    Editor editor(processor, fixedArea(1920, 1055));
    EXPECT_EQ(editor.getWidth(), 1840);
    EXPECT_EQ(editor.getHeight(), 1095);
    EXPECT_EQ(processor.savedWindowWidth.load(), 5000.0f);
    EXPECT_EQ(processor.savedWindowHeight.load(), 5000.0f);
}

TEST_F(WindowSizing, ResizingRemembersTheSizeButNeverOneBelowTheMinimum)
{
    Editor editor(processor, fixedArea(1920, 1055));

    // setSize does not go through the constrainer, so the editor itself has to decide whether a
    // size is worth remembering.
    editor.setSize(1000, 595);
    EXPECT_EQ(processor.savedWindowWidth.load(), 1000.0f);
    EXPECT_EQ(processor.savedWindowHeight.load(), 595.0f);

    struct Case
    {
        int width, height;
    };
    // Each case is below the minimum in width alone, in height alone, or in both. None may replace
    // the remembered 1000 × 595.
    for (const auto& below : {Case{559, 333}, Case{560, 332}, Case{300, 200}})
    {
        editor.setSize(below.width, below.height);
        EXPECT_EQ(processor.savedWindowWidth.load(), 1000.0f) << below.width << "x" << below.height;
        EXPECT_EQ(processor.savedWindowHeight.load(), 595.0f) << below.width << "x" << below.height;
        // Laid out normally all the same.
        EXPECT_EQ(editor.getMenuBar().getHeight(), Editor::menuBarHeightFor(below.height));
    }

    // Exactly the minimum counts as allowed and is remembered.
    editor.setSize(560, 333);
    EXPECT_EQ(processor.savedWindowWidth.load(), 560.0f);
    EXPECT_EQ(processor.savedWindowHeight.load(), 333.0f);
    EXPECT_TRUE(processor.savedWindowSizeSet.load());
}

TEST_F(WindowSizing, SmallDefaultIsRememberedAndComesBackClamped)
{
    {
        // The inner scope destroys the first editor before the second is built, so the second sees
        // only what the processor kept.
        Editor editor(processor, fixedArea(1440, 875));
        // A preset's default is remembered even below the drag minimum (529 × 315), but a new
        // editor clamps it up to 560 × 333 when it opens.
        editor.getMenuBar().onGuiScalePresetChanged(MenuBar::percent50);
        EXPECT_EQ(editor.getBounds().getWidth(), 529);
        EXPECT_EQ(editor.getBounds().getHeight(), 315);
        EXPECT_EQ(processor.savedWindowWidth.load(), 529.0f);
        EXPECT_EQ(processor.savedWindowHeight.load(), 315.0f);
    }

    Editor reopened(processor, fixedArea(1440, 875));
    EXPECT_EQ(reopened.getWidth(), 560);
    EXPECT_EQ(reopened.getHeight(), 333);
}

TEST_F(WindowSizing, ChoosingAScaleAlwaysDropsTheRememberedSize)
{
    Editor editor(processor, fixedArea(1920, 1055));
    editor.setSize(1500, 893);
    ASSERT_EQ(processor.savedWindowWidth.load(), 1500.0f);

    // The same preset again still returns to its default size.
    editor.getMenuBar().onGuiScalePresetChanged(MenuBar::percent100);
    EXPECT_EQ(editor.getWidth(), 1276);
    EXPECT_EQ(editor.getHeight(), 760);
    EXPECT_EQ(processor.savedWindowWidth.load(), 1276.0f);
    EXPECT_EQ(editor.getCurrentGuiScalePreset(), MenuBar::percent100);
}

TEST_F(WindowSizing, ReopenedEditorComesBackAtTheRememberedSize)
{
    {
        Editor editor(processor, fixedArea(1920, 1055));
        editor.setSize(900, 536);
    }
    // The second editor takes its size from the processor, not from the defaults for this screen.
    Editor reopened(processor, fixedArea(1920, 1055));
    EXPECT_EQ(reopened.getWidth(), 900);
    EXPECT_EQ(reopened.getHeight(), 536);
}

TEST_F(WindowSizing, EditorFromTheProcessorIsTheRealOne)
{
    // createEditor hands over ownership, so the unique_ptr deletes the editor when the test ends.
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    auto* nimbraEditor = dynamic_cast<NimbraAudioProcessorEditor*>(editor.get());
    ASSERT_NE(nimbraEditor, nullptr);
    EXPECT_GT(editor->getWidth(), 0);
    // The menu bar must hold this very processor, seen through its PresettableProcessor base.
    EXPECT_EQ(nimbraEditor->getMenuBar().getProcessor(),
              static_cast<PresettableProcessor*>(&processor));
}
