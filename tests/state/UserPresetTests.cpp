/*
 * Checks how user presets are saved, listed, loaded, renamed and deleted through the audio
 * processor, and where the preset manager puts its folder. Every test works on real files under
 * the private test home. The fixture wipes the Library folder before and after each test, so no
 * test sees another's files. Each test calls the processor's preset methods and then compares the
 * files in the folder, the plain parameter values, the current preset name and flags, and the undo
 * history.
 */
#include "state/StateTestSupport.h"

#include "state/PresetManager.h"

#include <functional>

using namespace nimbra;
using namespace nimbra::test;

namespace
{
// Each test starts from an empty preset folder inside the private test home.
class UserPresets : public ::testing::Test
{
protected:
    // Refuses to run unless the home is the private temporary one, because the next line deletes a
    // whole Library folder under it.
    void SetUp() override
    {
        ASSERT_TRUE(testHomeDirectory().getFullPathName().startsWith("/tmp/nimbra-test-home-"));
        testHomeDirectory().getChildFile("Library").deleteRecursively();
    }
    // Cleans up again afterwards, so files left behind by a failing test cannot leak into the next
    // one.
    void TearDown() override { testHomeDirectory().getChildFile("Library").deleteRecursively(); }

    // Lists only plain files directly in the preset folder, not subfolders or their contents,
    // sorted case-sensitively so comparisons don't depend on the order the file system returns.
    static juce::StringArray filesInFolder()
    {
        juce::StringArray names;
        for (const auto& file : presetFolder().findChildFiles(juce::File::findFiles, false))
            names.add(file.getFileName());
        names.sort(false);
        return names;
    }

    // Each test gets a fresh processor, because GoogleTest builds a new fixture object per test.
    NimbraAudioProcessor processor;
};
} // namespace

TEST_F(UserPresets, FolderLiesUnderTheHomeDirectory)
{
    // The base directory is built from the company folder name, product name and version under
    // Library/Application Support, and the file name is sanitised the same way saving names it.
    PresetManager manager;
    manager.setCompanyFolderName("VeskerAudio");
    manager.setProductName("Nimbra");
    manager.setProductVersion("1.0.1");
    EXPECT_EQ(manager.getBaseDirectory(),
              testHomeDirectory().getChildFile(
                  "Library/Application Support/VeskerAudio/Nimbra/version_1.0.1"));
    EXPECT_EQ(manager.getPresetFile("Warm Pad #2"), presetFolder().getChildFile("Warm Pad 2.xml"));
}

TEST_F(UserPresets, SavedNamesBecomeSanitisedFileNames)
{
    struct Case
    {
        const char* presetName;
        const char* fileName;
    };
    // The name is trimmed at both ends, then every character other than letters, digits, spaces,
    // underscores and dashes is dropped, and an empty result becomes Preset. For example, "Pad #"
    // is not trimmed, loses the hash and keeps its space, giving "Pad .xml". "../escape" loses its
    // dots and slash, so it cannot leave the folder, and bytes outside plain ASCII are dropped
    // too.
    const Case cases[] = {
        {"Warm Pad #2", "Warm Pad 2.xml"},
        {"#!?*/\\.:", "Preset.xml"},
        {"    ", "Preset.xml"},
        {"", "Preset.xml"},
        {" Leading", "Leading.xml"},
        {"Pad #", "Pad .xml"},
        {"a.b", "ab.xml"},
        {"../escape", "escape.xml"},
        {"Under_score-dash", "Under_score-dash.xml"},
        {"Caf\xc3\xa9", "Caf.xml"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.presetName);
        // Emptied for each case, so the folder holds only the file this case wrote.
        presetFolder().deleteRecursively();
        const auto name = juce::String::fromUTF8(testCase.presetName);
        ASSERT_TRUE(processor.saveUserPreset(name));
        EXPECT_EQ(filesInFolder(), juce::StringArray(testCase.fileName));
        // The current name keeps the text as typed, not the sanitised file name; an empty name
        // leaves it reading Presets.
        EXPECT_EQ(processor.getCurrentPresetName(), name.isEmpty() ? "Presets" : name);
        EXPECT_TRUE(processor.isCurrentPresetUser());
        // The same rule finds the file again.
        EXPECT_TRUE(processor.loadUserPreset(name));
    }
}

TEST_F(UserPresets, SaveAndLoadByTheGivenName)
{
    setPlainValue(processor, ParamID::grainSize, 250.0f);
    ASSERT_TRUE(processor.saveUserPreset("Warm Pad #2"));
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Warm Pad #2");
    // Saving is not an undoable step, so the history stays empty.
    EXPECT_FALSE(processor.canUndo());

    setPlainValue(processor, ParamID::grainSize, 40.0f);
    ASSERT_TRUE(processor.loadUserPreset("Warm Pad #2"));
    // Compared with a small tolerance because the value has been through the file and back.
    EXPECT_NEAR(plainValue(processor, ParamID::grainSize), 250.0f, 0.011f);
    EXPECT_EQ(processor.getCurrentPresetName(), "Warm Pad #2");
}

TEST_F(UserPresets, FileIsIndentedXmlWithCrLfAndTheFullState)
{
    // Marks the current preset as modified (third argument) before saving, so the test can see
    // that flag written into the file.
    processor.setCurrentPresetInfo("Gentle Drift", false, true);
    ASSERT_TRUE(processor.saveUserPreset("Layout"));
    const auto text = presetFolder().getChildFile("Layout.xml").loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml"));
    // Expects CRLF line endings and two-space indentation before each PARAM child.
    EXPECT_TRUE(text.contains("\r\n  <PARAM "));

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "PARAMETERS");
    // One child element per parameter, so every parameter is stored.
    EXPECT_EQ(xml->getNumChildElements(), ParamID::count);
    // The file records the preset as it was just before saving.
    EXPECT_EQ(xml->getStringAttribute("uiCurrentPresetName"), "Gentle Drift");
    EXPECT_TRUE(xml->getBoolAttribute("uiCurrentPresetModified"));
}

TEST_F(UserPresets, ListingIgnoresCaseAndOnlyCountsXmlFiles)
{
    // Both a missing folder and an empty folder list nothing.
    EXPECT_TRUE(processor.getUserPresetNames().isEmpty());
    ASSERT_TRUE(presetFolder().createDirectory());
    EXPECT_TRUE(processor.getUserPresetNames().isEmpty());

    for (const auto* name : {"c", "B", "a"})
        ASSERT_TRUE(processor.saveUserPreset(name));
    presetFolder().getChildFile("notes.txt").replaceWithText("not a preset");
    presetFolder().getChildFile("Sub.xml").createDirectory();
    presetFolder().getChildFile("Nested").getChildFile("deep.xml").create();

    // Sorted ignoring case. The text file, the folder named Sub.xml and the file inside Nested are
    // all left out.
    EXPECT_EQ(processor.getUserPresetNames(), juce::StringArray({"a", "B", "c"}));
}

TEST_F(UserPresets, HandCopiedFileWithADotIsListedButCannotBeLoaded)
{
    ASSERT_TRUE(processor.saveUserPreset("Source"));
    ASSERT_TRUE(presetFolder()
                    .getChildFile("Source.xml")
                    .copyFileTo(presetFolder().getChildFile("Pad v1.2.xml")));

    // The listing shows the file name without .xml, dot included, but loading sanitises "Pad v1.2"
    // to Pad v12.xml, which does not exist. So the load fails and leaves the current name and the
    // undo history untouched.
    EXPECT_EQ(processor.getUserPresetNames(), juce::StringArray({"Pad v1.2", "Source"}));
    processor.setCurrentPresetInfo("Untouched", false, false);
    EXPECT_FALSE(processor.loadUserPreset("Pad v1.2"));
    EXPECT_EQ(processor.getCurrentPresetName(), "Untouched");
    EXPECT_FALSE(processor.canUndo());
}

TEST_F(UserPresets, LoadKeepsOutputAndPowerAndTakesTheWindowSize)
{
    setPlainValue(processor, ParamID::transform, 81.0f);
    setPlainValue(processor, ParamID::output, 6.0f);
    setPlainValue(processor, ParamID::power, 1.0f);
    // The window size is saved with the preset alongside the parameters.
    processor.savedWindowWidth = 1680.0f;
    processor.savedWindowHeight = 1000.0f;
    processor.savedWindowSizeSet = true;
    ASSERT_TRUE(processor.saveUserPreset("Big Window"));
    const auto saved = allPlainValues(processor);

    NimbraAudioProcessor other;
    setPlainValue(other, ParamID::output, -7.5f);
    setPlainValue(other, ParamID::power, 0.0f);
    setPlainValue(other, ParamID::transform, 5.0f);
    other.setCurrentPresetInfo("Deep Space", false, true);
    const auto before = allPlainValues(other);

    ASSERT_TRUE(other.loadUserPreset("Big Window"));

    auto expected = saved;
    // Output and power keep the loading processor's own values (-7.5 and 0), not the saved 6 and
    // 1; every other parameter takes the saved value.
    expected[ParamID::output] = -7.5f;
    expected[ParamID::power] = 0.0f;
    EXPECT_EQ(allPlainValues(other), expected);
    EXPECT_EQ(other.getCurrentPresetDisplayName(), "Big Window");
    EXPECT_TRUE(other.isCurrentPresetUser());
    EXPECT_TRUE(other.savedWindowSizeSet.load());
    EXPECT_FLOAT_EQ(other.savedWindowWidth.load(), 1680.0f);
    EXPECT_FLOAT_EQ(other.savedWindowHeight.load(), 1000.0f);

    // Loading is a single undo step, and undoing it restores the old values, the old name with its
    // modified marker, and the unset window size.
    EXPECT_EQ(other.getUndoManager().getUndoDescriptions(), juce::StringArray("Load User Preset"));
    other.performUndo();
    EXPECT_EQ(allPlainValues(other), before);
    EXPECT_EQ(other.getCurrentPresetDisplayName(), "Deep Space *");
    EXPECT_FALSE(other.savedWindowSizeSet.load());
}

TEST_F(UserPresets, RenameRefusesToOverwriteAndFollowsTheCurrentPreset)
{
    setPlainValue(processor, ParamID::transform, 11.0f);
    ASSERT_TRUE(processor.saveUserPreset("First"));
    setPlainValue(processor, ParamID::transform, 22.0f);
    ASSERT_TRUE(processor.saveUserPreset("Second"));

    EXPECT_FALSE(processor.renameUserPreset("First", "Second"));
    // "Second#" sanitises to Second.xml as well, so it is refused like "Second" and no file moves.
    EXPECT_FALSE(processor.renameUserPreset("First", "Second#"));
    EXPECT_EQ(filesInFolder(), juce::StringArray({"First.xml", "Second.xml"}));
    EXPECT_EQ(processor.getCurrentPresetName(), "Second");

    // Renaming the current preset moves its file and makes the new name, as typed, current.
    ASSERT_TRUE(processor.renameUserPreset("Second", "Third #3"));
    EXPECT_EQ(processor.getCurrentPresetName(), "Third #3");
    EXPECT_TRUE(processor.isCurrentPresetUser());
    EXPECT_EQ(filesInFolder(), juce::StringArray({"First.xml", "Third 3.xml"}));

    // Renaming another preset leaves the current one alone.
    ASSERT_TRUE(processor.renameUserPreset("First", "Fourth"));
    EXPECT_EQ(processor.getCurrentPresetName(), "Third #3");
    // Renames add nothing to the undo history.
    EXPECT_FALSE(processor.canUndo());

    setPlainValue(processor, ParamID::transform, 50.0f);
    ASSERT_TRUE(processor.loadUserPreset("Fourth"));
    // The renamed file still holds the value saved as First.
    EXPECT_FLOAT_EQ(plainValue(processor, ParamID::transform), 11.0f);
}

TEST_F(UserPresets, DeletingTheCurrentPresetClearsIt)
{
    ASSERT_TRUE(processor.saveUserPreset("Keep"));
    ASSERT_TRUE(processor.saveUserPreset("Drop"));
    setPlainValue(processor, ParamID::mix, 20.0f);

    ASSERT_TRUE(processor.deleteUserPreset("Keep"));
    // Deleting another preset leaves the current one, still marked modified after the mix edit.
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Drop *");

    ASSERT_TRUE(processor.deleteUserPreset("Drop"));
    // Deleting the current preset resets the name to Presets and clears both the modified marker
    // and the user flag.
    EXPECT_EQ(processor.getCurrentPresetName(), "Presets");
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE(processor.isCurrentPresetUser());
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_FALSE(processor.canUndo());
}

TEST_F(UserPresets, FailuresReportFalseAndChangeNothing)
{
    struct Case
    {
        const char* description;
        std::function<void()> arrange;
        std::function<bool(NimbraAudioProcessor&)> act;
    };
    const auto folder = presetFolder();
    // Each case arranges one failing condition; the action must return false and change no
    // parameter, display name, user flag, undo history or file.
    const Case cases[] = {
        {"save: folder cannot be created",
         [&]
         {
             folder.deleteRecursively();
             // A plain file where the folder belongs makes creating the folder impossible.
             folder.replaceWithText("a file where the folder belongs");
         },
         [](auto& p) { return p.saveUserPreset("New"); }},
        {"save: file cannot be written",
         [&] { folder.getChildFile("New.xml").getChildFile("occupied").create(); },
         [](auto& p) { return p.saveUserPreset("New"); }},
        {"load: no such file", [] {}, [](auto& p) { return p.loadUserPreset("Missing"); }},
        {"load: the path is a folder", [&] { folder.getChildFile("Dir.xml").createDirectory(); },
         [](auto& p) { return p.loadUserPreset("Dir"); }},
        {"load: not XML", [&] { folder.getChildFile("Text.xml").replaceWithText("plain words"); },
         [](auto& p) { return p.loadUserPreset("Text"); }},
        {"load: empty file", [&] { folder.getChildFile("Empty.xml").create(); },
         [](auto& p) { return p.loadUserPreset("Empty"); }},
        {"delete: no such file", [] {}, [](auto& p) { return p.deleteUserPreset("Missing"); }},
        {"delete: the path is a folder", [&] { folder.getChildFile("Dir.xml").createDirectory(); },
         [](auto& p) { return p.deleteUserPreset("Dir"); }},
        {"rename: old file missing", [] {},
         [](auto& p) { return p.renameUserPreset("Missing", "Other"); }},
        {"rename: new name blank", [] {},
         [](auto& p) { return p.renameUserPreset("Current", "  "); }},
        {"rename: new file exists", [&] { folder.getChildFile("Other.xml").replaceWithText("x"); },
         [](auto& p) { return p.renameUserPreset("Current", "Other"); }},
        {"rename: new name is the same file", [] {},
         [](auto& p) { return p.renameUserPreset("Current", " Current# "); }},
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        // Each case starts from an empty Library so earlier cases' files don't interfere.
        testHomeDirectory().getChildFile("Library").deleteRecursively();

        NimbraAudioProcessor subject;
        // Builds a known state: a saved user preset, then two recorded edits with an undo between
        // them, so there is a history that the failing call must leave alone.
        ASSERT_TRUE(subject.saveUserPreset("Current"));
        recordEdit(subject, ParamID::jitter, 66.0f);
        subject.performUndo();
        recordEdit(subject, ParamID::jitter, 44.0f);
        // Arranged after the edits and before the snapshot, so the snapshot includes any file the
        // case placed.
        testCase.arrange();

        const auto values = allPlainValues(subject);
        const auto displayName = subject.getCurrentPresetDisplayName();
        const auto history = subject.getUndoManager().getUndoDescriptions();
        const auto files = filesInFolder();

        EXPECT_FALSE(testCase.act(subject));

        EXPECT_EQ(allPlainValues(subject), values);
        EXPECT_EQ(subject.getCurrentPresetDisplayName(), displayName);
        EXPECT_TRUE(subject.isCurrentPresetUser());
        EXPECT_EQ(subject.getUndoManager().getUndoDescriptions(), history);
        EXPECT_EQ(filesInFolder(), files);
    }
}
