// The preset browser as a real pop-up window: needs an X display (xvfb-run -a).
#include "EditorTestSupport.h"

using nimbra::test::pumpMessages;

TEST(PresetBrowserWindow, OpensFromThePresetButtonAndDismissingChangesNothing)
{
    NIMBRA_REQUIRE_DISPLAY();
    nimbra::test::resetUserFiles();
    NimbraAudioProcessor processor;
    processor.applyFactoryPreset("Slow Orbit");
    NimbraAudioProcessorEditor editor(processor, nimbra::test::fixedArea(1920, 1055));
    editor.addToDesktop(0);
    editor.setVisible(true);

    // The desktop component count before the click is the baseline the helper compares against to
    // tell whether a browser window opened.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    editor.getMenuBar().getPresetButton().onClick();
    EXPECT_TRUE(nimbra::test::popupAppearedAndDismissed(windows));
    // Closing the browser without a choice leaves Slow Orbit current.
    EXPECT_EQ(processor.getCurrentPresetName(), "Slow Orbit");

    // Once the processor is detached, the same click must open nothing.
    editor.getMenuBar().setProcessor(nullptr);
    editor.getMenuBar().getPresetButton().onClick();
    EXPECT_FALSE(nimbra::test::popupAppearedAndDismissed(windows))
        << "no browser without a processor";
}
