/*
 * Tests the stored GUI scale preference. UserPreferences accepts only five scale strings, and
 * MenuBar reads the stored value back through it. The tests trace settings-menu results through to
 * the editor's size and the preferences file on disk. The fixture deletes user files before and
 * after each test, and menus are dismissed before that, so no test sees another's saved default.
 * Expected files are read straight from disk with storedPreference, and raw values are written
 * with storePreference, so sanitising is checked on both the read and the write paths.
 */
#include "EditorTestSupport.h"

#include <memory>

using nimbra::test::fixedArea;
using nimbra::test::pumpMessages;

namespace
{
// What the preferences file holds for `key`, read straight from disk.
juce::String storedPreference(const juce::String& key)
{
    // Parsed as the XML that PropertiesFile writes, with one VALUE element per key holding name
    // and val attributes.
    const auto xml = juce::parseXML(nimbra::test::preferencesFile());
    if (xml == nullptr)
        return {};
    for (auto* value : xml->getChildWithTagNameIterator("VALUE"))
        if (value->getStringAttribute("name") == key)
            return value->getStringAttribute("val");
    // Empty for a missing file, a missing key or an empty value alike, so "" means nothing was
    // stored.
    return {};
}

void storePreference(const juce::String& key, const juce::String& value)
{
    UserPreferences preferences;
    preferences.initialise("Nimbra", "1.0.1", "VeskerAudio");
    // Written as a hand edit would be, bypassing the sanitising save.
    juce::PropertiesFile file(preferences.getPreferencesFile(), juce::PropertiesFile::Options());
    file.setValue(key, value);
    ASSERT_TRUE(file.save());
}

struct MenuState
{
    juce::Array<int> tickedIds;
    juce::StringArray texts;
};

MenuState stateOf(juce::PopupMenu menu)
{
    MenuState state;
    // The iterator is not recursive, so only top-level items are listed.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        // Separators are listed as "-" so a whole menu can be compared as one string list; the
        // section header counts as an item.
        state.texts.add(item.isSeparator ? juce::String("-") : item.text);
        if (item.isTicked)
            state.tickedIds.add(item.itemID);
    }
    return state;
}

class Preferences : public ::testing::Test
{
protected:
    void SetUp() override { nimbra::test::resetUserFiles(); }
    void TearDown() override
    {
        // Open menus are closed and their messages handled before the files are removed, so
        // nothing outlives the test.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages(20);
        nimbra::test::resetUserFiles();
    }

    std::unique_ptr<NimbraAudioProcessorEditor> openEditor(NimbraAudioProcessor& processor)
    {
        return std::make_unique<NimbraAudioProcessorEditor>(processor, fixedArea(1920, 1055));
    }
};
} // namespace

TEST_F(Preferences, FileLivesInTheCompanyFolderUnderHome)
{
    const auto file = nimbra::test::preferencesFile();
    EXPECT_EQ(file.getFileName(), "Nimbra.settings");
    EXPECT_EQ(file.getParentDirectory().getFileName(), "version_1.0.1");
    EXPECT_EQ(file.getParentDirectory().getParentDirectory().getFileName(), "Nimbra");
    EXPECT_TRUE(file.isAChildOf(nimbra::test::testHomeDirectory()));
}

// Only the five exact strings pass, after surrounding whitespace is trimmed; every other input,
// empty included, falls back to "100".
TEST_F(Preferences, SanitisingAcceptsOnlyTheFiveScales)
{
    UserPreferences preferences;
    struct Case
    {
        const char* in;
        const char* out;
    };
    for (const auto& c :
         {Case{"50", "50"}, Case{"75", "75"}, Case{"100", "100"}, Case{"125", "125"},
          Case{"150", "150"}, Case{" 125 ", "125"}, Case{"\t75\n", "75"}, Case{"fullscreen", "100"},
          Case{"200", "100"}, Case{"", "100"}, Case{"1 50", "100"}, Case{"150%", "100"}})
        EXPECT_EQ(preferences.sanitizeGuiScalePreset(c.in), c.out) << "'" << c.in << "'";
}

TEST_F(Preferences, StoredValuesReadBackSanitised)
{
    struct Case
    {
        const char* stored;
        MenuBar::GuiScalePreset expected;
    };
    for (const auto& c : {Case{" 125 ", MenuBar::percent125}, Case{"50", MenuBar::percent50},
                          Case{"fullscreen", MenuBar::percent100},
                          Case{"huge", MenuBar::percent100}, Case{"150", MenuBar::percent150}})
    {
        // Each case writes its raw value, then a new bar reads it through openPreferences, so
        // every case is a fresh read.
        storePreference(UserPreferences::defaultScaleKey, c.stored);
        MenuBar bar;
        bar.openPreferences("Nimbra", "1.0.1", "VeskerAudio");
        EXPECT_EQ(bar.getSavedDefaultGuiScalePreset(), c.expected) << "'" << c.stored << "'";
    }

    UserPreferences preferences;
    preferences.initialise("Nimbra", "1.0.1", "VeskerAudio");
    // The save path sanitises too: "fullscreen" is stored as "100".
    preferences.saveDefaultGuiScalePreset("fullscreen");
    EXPECT_EQ(storedPreference(UserPreferences::defaultScaleKey), "100");
}

TEST_F(Preferences, UninitialisedPreferencesReadDefaultsAndWriteNothing)
{
    UserPreferences preferences;
    // Both saves are ignored because initialise was never called, which is why no file exists
    // afterwards.
    preferences.saveDefaultGuiScalePreset("150");
    preferences.saveGuiScaleAutoSaveEnabled(true);
    EXPECT_EQ(preferences.getDefaultGuiScalePreset(), "100");
    EXPECT_FALSE(preferences.isGuiScaleAutoSaveEnabled());
    EXPECT_FALSE(nimbra::test::preferencesFile().exists());

    MenuBar bar;
    EXPECT_EQ(bar.getSavedDefaultGuiScalePreset(), MenuBar::percent100);
}

TEST_F(Preferences, FreshUserOpensAt100AndPickingAScaleStaysWithThisWindow)
{
    NimbraAudioProcessor first;
    auto editor = openEditor(first);
    EXPECT_EQ(editor->getCurrentGuiScalePreset(), MenuBar::percent100);
    EXPECT_EQ(editor->getWidth(), 1276);

    auto& bar = editor->getMenuBar();
    auto menu = stateOf(bar.buildSettingsMenu());
    EXPECT_EQ(menu.texts, juce::StringArray({"Display Size", "50%", "75%", "100%", "125%", "150%",
                                             "-", "Make Default"}));
    // The ticked ID and the results used below show that 920002 to 920005 stand for 75 % to 150 %.
    EXPECT_EQ(menu.tickedIds, juce::Array<int>({920003}));

    bar.handleSettingsMenuResult(920005);
    // 1771 is less than 1.5 × 1276 = 1914, and 1054 is just under the 1055-pixel height that
    // fixedArea reports.
    EXPECT_EQ(editor->getWidth(), 1771);
    EXPECT_EQ(editor->getHeight(), 1054);
    EXPECT_EQ(stateOf(bar.buildSettingsMenu()).tickedIds, juce::Array<int>({920005}));
    // Picking a scale while Make Default is off writes no default.
    EXPECT_EQ(storedPreference(UserPreferences::defaultScaleKey), "");

    // A new plug-in instance still opens at 100 %; this instance comes back at its own size.
    NimbraAudioProcessor second;
    EXPECT_EQ(openEditor(second)->getWidth(), 1276);
    editor.reset();
    // The same processor brings back its own 150 % size, so the scale stays with the instance, not
    // in the preferences file.
    auto reopened = openEditor(first);
    EXPECT_EQ(reopened->getWidth(), 1771);
    EXPECT_EQ(reopened->getHeight(), 1054);
}

TEST_F(Preferences, MakeDefaultStoresTheCurrentScaleAtOnceAndReopensTheMenu)
{
    NimbraAudioProcessor processor;
    auto editor = openEditor(processor);
    auto& bar = editor->getMenuBar();
    bar.handleSettingsMenuResult(920004);
    EXPECT_EQ(storedPreference(UserPreferences::defaultScaleKey), "");

    // 920007 is Make Default. Turning it on stores the current scale, 125, at once, and sets the
    // auto-save key to "1".
    bar.handleSettingsMenuResult(920007);
    EXPECT_EQ(storedPreference(UserPreferences::defaultScaleKey), "125");
    EXPECT_EQ(storedPreference(UserPreferences::autoSaveKey), "1");
    EXPECT_EQ(stateOf(bar.buildSettingsMenu()).tickedIds, juce::Array<int>({920004, 920007}));

    if (nimbra::test::hasDisplay())
    {
        editor->addToDesktop(0);
        editor->setVisible(true);
        // Passing 1 because the editor itself is already one desktop window; a reopened menu makes
        // a second.
        EXPECT_TRUE(nimbra::test::popupAppearedAndDismissed(1)) << "the menu did not reopen";
    }

    // On: choosing a scale makes it the default. Off again: the default stays.
    bar.handleSettingsMenuResult(920002);
    // While Make Default is on, each chosen scale becomes the stored default.
    EXPECT_EQ(storedPreference(UserPreferences::defaultScaleKey), "75");
    bar.handleSettingsMenuResult(920007);
    // Turning it off clears the auto-save key but keeps the last stored default, so the later
    // choice of 150 % leaves "75".
    EXPECT_EQ(storedPreference(UserPreferences::autoSaveKey), "0");
    EXPECT_EQ(storedPreference(UserPreferences::defaultScaleKey), "75");
    bar.handleSettingsMenuResult(920005);
    EXPECT_EQ(storedPreference(UserPreferences::defaultScaleKey), "75");
    EXPECT_EQ(stateOf(bar.buildSettingsMenu()).tickedIds, juce::Array<int>({920005}));

    // A new editor of another instance opens at the saved default.
    NimbraAudioProcessor other;
    auto otherEditor = openEditor(other);
    EXPECT_EQ(otherEditor->getCurrentGuiScalePreset(), MenuBar::percent75);
    EXPECT_EQ(otherEditor->getMenuBar().guiScalePreset, MenuBar::percent75);
    // 957 = 0.75 × 1276.
    EXPECT_EQ(otherEditor->getWidth(), 957);
    EXPECT_EQ(otherEditor->getHeight(), 570);
}

TEST_F(Preferences, IgnoredSettingsResults)
{
    NimbraAudioProcessor processor;
    auto editor = openEditor(processor);
    auto& bar = editor->getMenuBar();
    // 0 is what a dismissed menu returns; 920000, 920006 and 920008 sit around the valid IDs. None
    // of these may resize the editor or create the preferences file.
    for (int result : {0, 920000, 920006, 920008, 1000, 2000})
        bar.handleSettingsMenuResult(result);
    EXPECT_EQ(editor->getWidth(), 1276);
    EXPECT_EQ(bar.guiScalePreset, MenuBar::percent100);
    EXPECT_FALSE(nimbra::test::preferencesFile().exists());
}

TEST_F(Preferences, SettingsMenuNeedsAScaleHandler)
{
    NIMBRA_REQUIRE_DISPLAY();
    MenuBar bar;
    bar.setBounds(0, 0, 1276, 68);
    bar.addToDesktop(0);
    bar.setVisible(true);

    const int windows = juce::Desktop::getInstance().getNumComponents();
    // Without a scale handler, clicking opens no menu at all.
    bar.getSettingsButton().onClick();
    EXPECT_FALSE(nimbra::test::popupAppearedAndDismissed(windows));

    int chosen = -1;
    bar.setGuiScaleHandler([&chosen](MenuBar::GuiScalePreset preset) { chosen = preset; });
    bar.getSettingsButton().onClick();
    EXPECT_TRUE(nimbra::test::popupAppearedAndDismissed(windows));
    // The handler must only run on a real choice, never when the menu is dismissed.
    EXPECT_EQ(chosen, -1) << "dismissing the menu must choose nothing";
}
