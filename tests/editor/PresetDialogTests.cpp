// Save, overwrite, rename and delete driven through the real dialogs on real preset files.
// Dialogs are desktop windows: these tests need an X display (xvfb-run -a).
#include "EditorTestSupport.h"

#include <memory>

using nimbra::test::clickAlertButton;
using nimbra::test::presetFileMarker;
using nimbra::test::presetFilesOnDisk;
using nimbra::test::pumpMessages;
using nimbra::test::ScriptedProcessor;
using nimbra::test::topAlert;
using nimbra::test::writePresetFile;

namespace
{
// Takes the message part of a dialog on the basis that its description starts with the title and
// ". ". For a description "Success. Done." this gives "Done.", and without that prefix the result
// is empty.
juce::String messageOf(juce::AlertWindow& alert)
{
    return alert.getDescription().fromFirstOccurrenceOf(alert.getName() + ". ", false, false);
}

void dismissAllDialogs()
{
    // Runs at most 20 rounds, so a dialog that will not leave modal state cannot hang TearDown.
    // Each round closes the front modal component with result 0 and waits until another component,
    // or none, is in front.
    for (int guard = 0; guard < 20; ++guard)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr)
            break;
        modal->exitModalState(0);
        pumpMessages(100,
                     [modal] { return juce::Component::getCurrentlyModalComponent() != modal; });
    }
    // A final short pump gives the closed dialogs' pending messages a chance to run before the
    // editor is destroyed.
    pumpMessages(20);
}

class PresetDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips rather than fails without a display, since every test here opens real windows.
        if (!nimbra::test::hasDisplay())
            GTEST_SKIP() << "needs an X display (run under xvfb-run -a)";
        nimbra::test::resetUserFiles();
        editor =
            std::make_unique<NimbraAudioProcessorEditor>(real, nimbra::test::fixedArea(700, 420));
        // Away from the screen edges, so centring over the editor is not pushed back on screen.
        editor->setTopLeftPosition(60, 60);
        editor->addToDesktop(0);
        editor->setVisible(true);
        // The editor is built on the real processor, then its bar is pointed at the scripted
        // wrapper. Dialog actions are then recorded in processor.calls and can be forced to fail
        // through failWhen.
        bar().setProcessor(&processor);
    }

    void TearDown() override
    {
        // Open dialogs are closed while the editor still exists, so none carries over into the
        // next test.
        dismissAllDialogs();
        editor.reset();
        nimbra::test::resetUserFiles();
    }

    MenuBar& bar() { return editor->getMenuBar(); }

    // The dialog now in front, checked against its title (and message when given).
    juce::AlertWindow* expectDialog(const juce::String& title, const juce::String& message = {})
    {
        // The pump gives a dialog opened by the previous step time to appear before the front
        // alert is looked up.
        pumpMessages(50);
        auto* alert = topAlert();
        if (alert == nullptr)
        {
            ADD_FAILURE() << "no dialog open, expected " << title;
            // Returns null after recording the failure, so each caller decides whether to stop
            // with ASSERT_NE or carry on.
            return nullptr;
        }
        EXPECT_EQ(alert->getName(), title);
        // An empty message means only the title is checked.
        if (message.isNotEmpty())
        {
            EXPECT_EQ(messageOf(*alert), message);
        }
        return alert;
    }

    void expectNoDialog()
    {
        pumpMessages(50);
        auto* alert = topAlert();
        EXPECT_EQ(alert, nullptr) << (alert != nullptr ? alert->getName() : juce::String());
    }

    // Confirms a success notice with the given text, then closes it.
    void expectSuccess(const juce::String& message)
    {
        clickAlertButton(expectDialog("Success", message), "OK");
    }

    // Opens the dialog from the bar's Save button, types into the presetName field and presses
    // Save. Blanks around the name are passed through unchanged so tests can check trimming.
    void saveThroughDialog(const juce::String& typedName)
    {
        bar().getSaveButton().onClick();
        auto* dialog = expectDialog("Save Preset", "Enter a name:");
        if (dialog != nullptr)
            dialog->getTextEditor("presetName")->setText(typedName);
        clickAlertButton(dialog, "Save");
    }

    void renameThroughDialog(const juce::String& oldName, const juce::String& typedName)
    {
        // Opens the rename dialog directly for a name, checks that its field starts out holding
        // that name, replaces it and presses Rename.
        bar().showRenamePresetDialog(oldName);
        auto* dialog = expectDialog("Rename Preset", "Enter a new name:");
        if (dialog != nullptr)
        {
            EXPECT_EQ(dialog->getTextEditorContents("presetName"), oldName);
            dialog->getTextEditor("presetName")->setText(typedName);
        }
        clickAlertButton(dialog, "Rename");
    }

    // Declared in construction order: the wrapper refers to real, and the editor is destroyed
    // first, before the processor its bar points to.
    NimbraAudioProcessor real;
    ScriptedProcessor processor{real};
    std::unique_ptr<NimbraAudioProcessorEditor> editor;
};
} // namespace

TEST_F(PresetDialogs, DefaultNameSkipsTakenNamesIgnoringCase)
{
    writePresetFile("MyPreset");
    writePresetFile("mypreset1");
    real.applyFactoryPreset("Tape Bloom");
    // MyPreset and mypreset1 are both taken once case is ignored, so the first free name is
    // MyPreset2. A factory preset being current does not change that base name.
    EXPECT_EQ(bar().getDefaultSaveName(), "MyPreset2");

    bar().getSaveButton().onClick();
    auto* dialog = expectDialog("Save Preset");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTextEditorContents("presetName"), "MyPreset2");
    // The save dialog shows no icon, unlike the warning icon of the overwrite and delete
    // questions.
    EXPECT_EQ(dialog->getAlertType(), juce::MessageBoxIconType::NoIcon);
    clickAlertButton(dialog, "Cancel");
    expectNoDialog();
    // Cancelling writes nothing: only the two files written above remain.
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"MyPreset", "mypreset1"}));
}

TEST_F(PresetDialogs, DefaultNameOnAFreshFolderIsMyPreset)
{
    EXPECT_EQ(bar().getDefaultSaveName(), "MyPreset");
}

TEST_F(PresetDialogs, SavingTheCurrentUserPresetAsksThenOverwritesAndNoticeClosesItself)
{
    writePresetFile("Bass", "old");
    ASSERT_TRUE(real.loadUserPreset("Bass"));
    // With a user preset current, the suggested save name is that preset's own name.
    EXPECT_EQ(bar().getDefaultSaveName(), "Bass");
    // mix is made to differ from the file first, so the later check proves the file was rewritten.
    ASSERT_NE(nimbra::test::presetFileParameter("Bass", "mix"), 12.0);
    nimbra::test::setPlainValue(real, "mix", 12.0f);

    bar().getSaveButton().onClick();
    auto* save = expectDialog("Save Preset");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->getTextEditorContents("presetName"), "Bass");
    clickAlertButton(save, "Save");

    auto* overwrite =
        expectDialog("Overwrite Preset?", "A preset named \"Bass\" already exists.\nDo you want to "
                                          "overwrite it?");
    ASSERT_NE(overwrite, nullptr);
    EXPECT_EQ(overwrite->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    clickAlertButton(overwrite, "Overwrite");

    // The file is rewritten once Overwrite is pressed, and the current preset keeps the name Bass.
    EXPECT_EQ(nimbra::test::presetFileParameter("Bass", "mix"), 12.0);
    EXPECT_EQ(real.getCurrentPresetDisplayName(), "Bass");

    auto* notice = expectDialog("Success", "Preset \"Bass\" has been saved.");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getNumButtons(), 1);
    juce::Component::SafePointer<juce::AlertWindow> noticeWindow(notice);
    // The two pumps bracket the notice closing itself: it must still be open after the first 2500
    // and gone within the next 2000. The window pointer becomes null once the window is deleted.
    pumpMessages(2500);
    EXPECT_NE(noticeWindow, nullptr) << "closed too early";
    pumpMessages(2000, [&] { return noticeWindow == nullptr; });
    EXPECT_EQ(noticeWindow, nullptr) << "still open after 3 seconds";
}

TEST_F(PresetDialogs, CancellingTheOverwriteKeepsTheExistingPreset)
{
    writePresetFile("Bass", "old");
    // Blanks are trimmed and the clash with Bass is found ignoring case; the question quotes the
    // name as typed after trimming.
    saveThroughDialog("  bass ");
    auto* overwrite =
        expectDialog("Overwrite Preset?", "A preset named \"bass\" already exists.\nDo you want to "
                                          "overwrite it?");
    ASSERT_NE(overwrite, nullptr);
    clickAlertButton(overwrite, "Cancel");
    expectNoDialog();
    // The marker written with the file is unchanged, so the cancelled overwrite never touched
    // Bass.
    EXPECT_EQ(presetFileMarker("Bass"), "old");
}

TEST_F(PresetDialogs, SaveUnderANewNameWritesTheFileAndShowsTheName)
{
    saveThroughDialog("  Warm Pad #2 ");
    expectSuccess("Preset \"Warm Pad #2\" has been saved.");
    // The '#' stays in the preset name but is left out of the file name.
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Warm Pad 2"}));
    EXPECT_EQ(real.getCurrentPresetName(), "Warm Pad #2");
    EXPECT_EQ(bar().getPresetButton().getText().upToFirstOccurrenceOf("  ", false, false),
              "Warm Pad #2");
}

TEST_F(PresetDialogs, BlankNameCancelAndFailedSaveLeaveEverythingAlone)
{
    // A name that is blank after trimming ends the save with no file and no further dialog.
    saveThroughDialog("   ");
    expectNoDialog();

    bar().getSaveButton().onClick();
    clickAlertButton(expectDialog("Save Preset"), "Cancel");
    expectNoDialog();

    // Only save operations fail. The bar must then show no notice, leave the button text as it
    // was, and make exactly one save attempt.
    processor.failWhen = [](const juce::String& op, const juce::String&, const juce::String&)
    { return op == "save"; };
    const auto before = bar().getPresetButton().getText();
    saveThroughDialog("Lead");
    expectNoDialog();
    EXPECT_EQ(bar().getPresetButton().getText(), before);
    EXPECT_TRUE(presetFilesOnDisk().isEmpty());
    EXPECT_EQ(processor.calls, std::vector<juce::String>{"save(Lead)"});
}

TEST_F(PresetDialogs, NameStoredInTheSameFileAsksBeforeReplacingIt)
{
    writePresetFile("Pad 1", "original");
    nimbra::test::setPlainValue(real, "mix", 12.0f);
    // Pad #1 is stored in the file Pad 1, which already exists.
    saveThroughDialog("Pad #1");

    // The preset that would be lost is named, since that is what the user knows it by.
    auto* overwrite = expectDialog("Overwrite Preset?",
                                   "A preset named \"Pad 1\" already exists.\nDo you want to "
                                   "overwrite it?");
    ASSERT_NE(overwrite, nullptr);
    clickAlertButton(overwrite, "Cancel");
    EXPECT_EQ(presetFileMarker("Pad 1"), "original");
    EXPECT_NE(nimbra::test::presetFileParameter("Pad 1", "mix"), 12.0);

    saveThroughDialog("Pad #1");
    clickAlertButton(expectDialog("Overwrite Preset?"), "Overwrite");
    // The notice names the preset as typed, while the single file on disk keeps the name Pad 1 and
    // now holds the new mix value.
    expectSuccess("Preset \"Pad #1\" has been saved.");
    EXPECT_EQ(nimbra::test::presetFileParameter("Pad 1", "mix"), 12.0);
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Pad 1"}));
}

TEST_F(PresetDialogs, RenameToAFreeName)
{
    writePresetFile("Pad");
    ASSERT_TRUE(real.loadUserPreset("Pad"));
    // Renaming the current preset also renames it in the processor and on the button; blanks
    // around the typed name are trimmed.
    renameThroughDialog("Pad", " Lush Pad ");
    expectSuccess("Preset \"Pad\" was renamed to \"Lush Pad\".");
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Lush Pad"}));
    EXPECT_EQ(real.getCurrentPresetName(), "Lush Pad");
    EXPECT_EQ(bar().getPresetButton().getText().upToFirstOccurrenceOf("  ", false, false),
              "Lush Pad");
}

TEST_F(PresetDialogs, RenamesThatWouldNotChangeTheFileDoNothing)
{
    writePresetFile("Bass");
    writePresetFile("Pad 1");

    struct Case
    {
        const char* from;
        const char* typed;
    };
    // A case-only change, a blank, the same name, and a name stored in the same file as the old
    // one. Each must close without a dialog and without any rename or delete call.
    for (const auto& c :
         {Case{"Bass", "bass"}, Case{"Bass", "   "}, Case{"Bass", "Bass"}, Case{"Pad 1", "Pad #1"}})
    {
        SCOPED_TRACE(juce::String(c.from) + " -> '" + c.typed + "'");
        processor.calls.clear();
        renameThroughDialog(c.from, c.typed);
        expectNoDialog();
        for (const auto& call : processor.calls)
            EXPECT_FALSE(call.startsWith("rename") || call.startsWith("delete")) << call;
    }
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Bass", "Pad 1"}));
}

TEST_F(PresetDialogs, RenameOntoAnExistingPresetReplacesItWithoutLeavingABackup)
{
    writePresetFile("Pad", "pad");
    writePresetFile("Keys", "keys");
    // After confirming, Keys ends up holding Pad's marker and no backup file is left behind.
    renameThroughDialog("Pad", "Keys");

    auto* overwrite =
        expectDialog("Overwrite Preset?", "A preset named \"Keys\" already exists.\nDo you want to "
                                          "overwrite it?");
    ASSERT_NE(overwrite, nullptr);
    clickAlertButton(overwrite, "Overwrite");
    expectSuccess("Preset \"Pad\" was renamed to \"Keys\".");

    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Keys"}));
    EXPECT_EQ(presetFileMarker("Keys"), "pad");
}

TEST_F(PresetDialogs, BackupNameAvoidsAnExistingBackupAndLeavesItAlone)
{
    writePresetFile("Pad", "pad");
    writePresetFile("Keys", "keys");
    // A file already named Keys__backup forces the backup to take the name Keys__backup1.
    writePresetFile("Keys__backup", "someone's backup");
    renameThroughDialog("Pad", "Keys");
    clickAlertButton(expectDialog("Overwrite Preset?"), "Overwrite");
    expectSuccess("Preset \"Pad\" was renamed to \"Keys\".");

    // Keys is moved aside first, Pad takes its name, and only then is the backup deleted; the file
    // that was already named Keys__backup is never renamed or deleted.
    const std::vector<juce::String> expectedCalls{"rename(Keys,Keys__backup1)", "rename(Pad,Keys)",
                                                  "delete(Keys__backup1)"};
    std::vector<juce::String> renamesAndDeletes;
    for (const auto& call : processor.calls)
        if (call.startsWith("rename") || call.startsWith("delete"))
            renamesAndDeletes.push_back(call);
    EXPECT_EQ(renamesAndDeletes, expectedCalls);
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Keys", "Keys__backup"}));
    EXPECT_EQ(presetFileMarker("Keys"), "pad");
    EXPECT_EQ(presetFileMarker("Keys__backup"), "someone's backup");
}

TEST_F(PresetDialogs, FailedReplacingRenamePutsTheOldPresetBack)
{
    writePresetFile("Pad", "pad");
    writePresetFile("Keys", "keys");
    renameThroughDialog("Pad", "Keys");
    auto* overwrite = expectDialog("Overwrite Preset?");
    ASSERT_NE(overwrite, nullptr);

    // Another instance removes Pad while the question is open: the rename of Pad fails.
    ASSERT_TRUE(nimbra::test::userPresetFolder().getChildFile("Pad.xml").deleteFile());
    clickAlertButton(overwrite, "Overwrite");

    // The failed rename leaves Keys with its own marker and no backup behind, and no notice is
    // shown; Pad is gone because the test deleted it, not the bar.
    expectNoDialog();
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Keys"}));
    EXPECT_EQ(presetFileMarker("Keys"), "keys");
}

TEST_F(PresetDialogs, FailedBackupStopsBeforeAnythingChanges)
{
    writePresetFile("Pad", "pad");
    writePresetFile("Keys", "keys");
    // Failing the first step, moving Keys to its backup, leaves both files untouched and shows
    // nothing more.
    processor.failWhen = [](const juce::String& op, const juce::String& from, const juce::String&)
    { return op == "rename" && from == "Keys"; };

    renameThroughDialog("Pad", "Keys");
    clickAlertButton(expectDialog("Overwrite Preset?"), "Overwrite");
    expectNoDialog();
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Keys", "Pad"}));
    EXPECT_EQ(presetFileMarker("Keys"), "keys");
    EXPECT_EQ(presetFileMarker("Pad"), "pad");
}

TEST_F(PresetDialogs, DeleteAsksAndReturnConfirmsEscapeCancels)
{
    writePresetFile("Bass");
    ASSERT_TRUE(real.loadUserPreset("Bass"));

    bar().confirmDeletePreset("Bass");
    auto* cancelled = expectDialog("Delete Preset?", "Are you sure you want to delete \"Bass\"?");
    ASSERT_NE(cancelled, nullptr);
    EXPECT_EQ(cancelled->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    // Escape cancels here, and Return confirms the delete below.
    nimbra::test::pressKey(cancelled, juce::KeyPress::escapeKey);
    expectNoDialog();
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Bass"}));

    bar().confirmDeletePreset("Bass");
    nimbra::test::pressKey(expectDialog("Delete Preset?"), juce::KeyPress::returnKey);
    expectSuccess("Preset \"Bass\" has been deleted.");
    EXPECT_TRUE(presetFilesOnDisk().isEmpty());
    // Deleting the current preset resets the button to Presets.
    EXPECT_EQ(bar().getPresetButton().getText().upToFirstOccurrenceOf("  ", false, false),
              "Presets");
}

TEST_F(PresetDialogs, FailedDeleteShowsNothing)
{
    // Ghost has no file: the question is still asked, but the failed delete shows no notice.
    bar().confirmDeletePreset("Ghost");
    clickAlertButton(expectDialog("Delete Preset?"), "Delete");
    expectNoDialog();
}

TEST_F(PresetDialogs, BrowserRenameAndDeleteOpenTheirDialogs)
{
    writePresetFile("Bass");
    const juce::StringArray shown{"Bass"};
    // 5000 and 8000 are rename and delete of index 0, which in the shown list is Bass.
    bar().handlePresetMenuResult(5000, real.getFactoryPresetNames(), shown);
    clickAlertButton(expectDialog("Rename Preset"), "Cancel");
    bar().handlePresetMenuResult(8000, real.getFactoryPresetNames(), shown);
    clickAlertButton(expectDialog("Delete Preset?", "Are you sure you want to delete \"Bass\"?"),
                     "Cancel");
    EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Bass"}));
}

TEST_F(PresetDialogs, DialogIsFittedToTheEditor)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    const auto editorBounds = editor->getScreenBounds();
    // A 100-high dialog is raised to 175, a 5000-high one is cut to the editor's height, and a
    // 5000-wide one to its width. In each case the dialog is centred on the editor.
    for (const auto& c : {Case{400, 100, 400, 175}, Case{400, 5000, 400, editorBounds.getHeight()},
                          Case{5000, 300, editorBounds.getWidth(), 300}})
    {
        juce::AlertWindow window("t", "m", juce::MessageBoxIconType::NoIcon);
        window.setSize(c.width, c.height);
        bar().centerDialogInWindow(window);
        EXPECT_EQ(window.getWidth(), c.expectedWidth);
        EXPECT_EQ(window.getHeight(), c.expectedHeight);
        EXPECT_EQ(window.getBounds().getCentre(), editorBounds.getCentre());
    }
}

TEST_F(PresetDialogs, DialogButtonsAreLaidOutInProportion)
{
    bar().confirmDeletePreset("Anything");
    auto* dialog = expectDialog("Delete Preset?");
    ASSERT_NE(dialog, nullptr);
    dialog->setSize(500, 200);
    // Two buttons in a 500 by 200 dialog are each 150 wide and 15 apart. They run from 93 to 408,
    // with their bottoms 20 above the dialog's bottom edge.
    DialogLookAndFeel::layOutAlertButtons(*dialog);
    EXPECT_EQ(nimbra::test::alertButton(*dialog, "Delete")->getBounds(),
              juce::Rectangle<int>(93, 144, 150, 36));
    EXPECT_EQ(nimbra::test::alertButton(*dialog, "Cancel")->getBounds(),
              juce::Rectangle<int>(258, 144, 150, 36));
    clickAlertButton(dialog, "Cancel");

    bar().showSuccessMessage("Success", "Done.");
    auto* notice = expectDialog("Success", "Done.");
    ASSERT_NE(notice, nullptr);
    notice->setSize(500, 175);
    DialogLookAndFeel::layOutAlertButtons(*notice);
    // A single button is 170 by 32, centred at (500 - 170) / 2 = 165, with its bottom 17 above the
    // dialog's bottom edge.
    EXPECT_EQ(nimbra::test::alertButton(*notice, "OK")->getBounds(),
              juce::Rectangle<int>(165, 126, 170, 32));
    EXPECT_EQ(
        nimbra::test::alertButton(*notice, "OK")->findColour(juce::TextButton::buttonColourId),
        juce::Colour(0xff27374d));
}

TEST_F(PresetDialogs, ClosingTheEditorWithADialogOpenDoesNothingButCleanUp)
{
    // The delete dialog is deleted by the modal manager, the save dialog by its own callback;
    // the success notice has a timer that must find it gone.
    struct Case
    {
        const char* title;
        std::function<void(MenuBar&)> open;
    };
    // Each case leaves a different kind of dialog open when the editor goes away.
    const Case cases[] = {
        {"Delete Preset?", [](MenuBar& b) { b.confirmDeletePreset("Bass"); }},
        {"Save Preset", [](MenuBar& b) { b.showSavePresetDialog(); }},
        {"Rename Preset", [](MenuBar& b) { b.showRenamePresetDialog("Bass"); }},
        {"Success", [](MenuBar& b) { b.showSuccessMessage("Success", "Saved."); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        nimbra::test::resetUserFiles();
        writePresetFile("Bass");
        // Every iteration after the first finds the editor destroyed by the previous one and
        // builds a new one.
        if (editor == nullptr)
            editor = std::make_unique<NimbraAudioProcessorEditor>(
                real, nimbra::test::fixedArea(700, 420));
        bar().setProcessor(&processor);
        processor.calls.clear();

        c.open(bar());
        auto* dialog = expectDialog(c.title);
        ASSERT_NE(dialog, nullptr);
        juce::Component::SafePointer<juce::AlertWindow> window(dialog);

        // The editor is destroyed with the dialog still open. Within the pump the dialog must be
        // deleted, with no file changed, no alert left and no save, rename or delete call made.
        editor.reset();
        pumpMessages(300, [&] { return window == nullptr; });
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(presetFilesOnDisk(), juce::StringArray({"Bass"}));
        EXPECT_EQ(topAlert(), nullptr);
        for (const auto& call : processor.calls)
            EXPECT_FALSE(call.startsWith("save") || call.startsWith("rename") ||
                         call.startsWith("delete"))
                << call;
    }
}

TEST_F(PresetDialogs, NoSaveDialogWithoutAProcessor)
{
    // Without a processor the Save button opens nothing.
    bar().setProcessor(nullptr);
    bar().getSaveButton().onClick();
    expectNoDialog();
}
