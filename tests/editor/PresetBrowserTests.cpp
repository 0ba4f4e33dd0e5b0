/*
 * Checks how MenuBar builds the preset browser menu and acts on the id chosen from it. Two plain
 * tests pin the id scheme: fixed ranges for factory presets and for loading, renaming and deleting
 * user presets, then stepped ids past 3000 presets. The fixture puts a ScriptedProcessor behind
 * the bar; it wraps a real processor and records each call as text such as "load(Beta)". Tests
 * build the menu, flatten it with entriesOf, and pass ids back through handlePresetMenuResult with
 * the name lists the menu was built from.
 */
#include "EditorTestSupport.h"

#include <climits>
#include <set>

using nimbra::test::ScriptedProcessor;
using Action = MenuBar::PresetAction;

namespace
{
// Copy of the fields the tests check for one menu item; subMenu points into the source menu and is
// only valid while that menu lives.
struct MenuEntry
{
    juce::String text;
    int id = 0;
    bool ticked = false;
    bool header = false;
    bool separator = false;
    juce::PopupMenu* subMenu = nullptr;
};

// Lists only the top level of the menu; submenus need a further call on an entry's subMenu.
std::vector<MenuEntry> entriesOf(juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        auto& item = it.getItem();
        entries.push_back({item.text, item.itemID, item.isTicked, item.isSectionHeader,
                           item.isSeparator, item.subMenu.get()});
    }
    return entries;
}

class PresetBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        nimbra::test::resetUserFiles();
        bar.setProcessor(&processor);
        // The menu font and row sizes checked in MenuSizesFollowTheBarHeight follow this 68-pixel
        // height.
        bar.setBounds(0, 0, 1276, 68);
    }
    void TearDown() override { nimbra::test::resetUserFiles(); }

    // real comes before processor, which refers to it, and bar is last, so the bar is destroyed
    // before the processor it points to.
    NimbraAudioProcessor real;
    ScriptedProcessor processor{real};
    MenuBar bar;
};
} // namespace

TEST(PresetMenuIds, KnownIdsDecodeToTheirActions)
{
    struct Case
    {
        int id;
        Action action;
        int index;
    };
    // The extended ids start at 1000000 for index 3000 and step by three per index, with load,
    // rename and delete at offsets 0, 1 and 2, so 1000003 is load of index 3001.
    const Case cases[] = {
        {0, Action::none, -1},
        {999, Action::none, -1},
        {1000, Action::applyFactory, 0},
        {1013, Action::applyFactory, 13},
        {1999, Action::applyFactory, 999},
        {2000, Action::loadUser, 0},
        {4999, Action::loadUser, 2999},
        {5000, Action::renameUser, 0},
        {7999, Action::renameUser, 2999},
        {8000, Action::deleteUser, 0},
        {10999, Action::deleteUser, 2999},
        {11000, Action::none, -1},  // was "delete preset 3000" in a range that overlapped
        {910000, Action::none, -1}, // nothing between the compact and the extended ranges
        {920001, Action::none, -1}, // settings-menu ids never act on a preset
        {1000000, Action::loadUser, 3000},
        {1000001, Action::renameUser, 3000},
        {1000002, Action::deleteUser, 3000},
        {1000003, Action::loadUser, 3001},
    };
    for (const auto& c : cases)
    {
        const auto choice = MenuBar::decodePresetMenuItemId(c.id);
        EXPECT_EQ(choice.action, c.action) << c.id;
        if (c.action != Action::none)
        {
            EXPECT_EQ(choice.index, c.index) << c.id;
        }
    }
}

TEST(PresetMenuIds, EveryIdMeansExactlyOneActionOnOnePreset)
{
    // Round trip over indices around every boundary, including far beyond 3000 presets.
    std::set<int> seen;
    // Indices sit on both sides of each compact range edge and of the switch to extended ids at
    // 3000.
    for (int index : {0, 1, 999, 1000, 2999, 3000, 3001, 3002, 5000, 8000, 100000, 700000000})
    {
        for (auto action :
             {Action::applyFactory, Action::loadUser, Action::renameUser, Action::deleteUser})
        {
            const int id = MenuBar::presetMenuItemId(action, index);
            // Factory ids stop at maxFactoryItems; beyond it the encoder must return 0 rather than
            // spill into the load range.
            if (action == Action::applyFactory && index >= MenuBar::maxFactoryItems)
            {
                EXPECT_EQ(id, 0);
                continue;
            }
            // Index 100000 fails this bound, since 300000 is below INT_MAX / 2, so that index must
            // get a real id.
            if (id == 0)
            {
                // Only an index too large for any int id may go without one.
                EXPECT_GT(static_cast<long long>(index) * 3, INT_MAX / 2) << index;
                continue;
            }
            // One set spans all actions and indices, so a clash such as delete of one preset
            // sharing an id with load of another is caught.
            EXPECT_TRUE(seen.insert(id).second) << "id " << id << " used twice";
            const auto choice = MenuBar::decodePresetMenuItemId(id);
            EXPECT_EQ(choice.action, action) << id;
            EXPECT_EQ(choice.index, index) << id;
        }
    }
}

TEST_F(PresetBrowser, FactorySectionOnlyWithoutUserPresets)
{
    real.applyFactoryPreset("Grain Cloud");
    auto menu = bar.buildPresetMenu();
    const auto entries = entriesOf(menu);
    const auto factory = real.getFactoryPresetNames();

    // One header plus one row per factory preset; with no user files there is no separator and no
    // user section.
    ASSERT_EQ(entries.size(), static_cast<size_t>(factory.size() + 1));
    EXPECT_TRUE(entries[0].header);
    EXPECT_EQ(entries[0].text, "Factory Presets");
    for (int i = 0; i < factory.size(); ++i)
    {
        const auto& entry = entries[static_cast<size_t>(i + 1)];
        EXPECT_EQ(entry.text, factory[i]);
        EXPECT_EQ(entry.id, 1000 + i);
        EXPECT_EQ(entry.ticked, factory[i] == "Grain Cloud") << factory[i];
    }
    for (const auto& entry : entries)
        EXPECT_FALSE(entry.separator);
}

TEST_F(PresetBrowser, UserSectionHasLoadRenameDeleteForEachPreset)
{
    nimbra::test::writePresetFile("Bass");
    nimbra::test::writePresetFile("air");
    auto menu = bar.buildPresetMenu();
    const auto entries = entriesOf(menu);
    const int factoryCount = real.getFactoryPresetNames().size();

    ASSERT_EQ(entries.size(), static_cast<size_t>(factoryCount + 1 + 2 + 2));
    const auto userStart = static_cast<size_t>(factoryCount + 1);
    EXPECT_TRUE(entries[userStart].separator);
    EXPECT_TRUE(entries[userStart + 1].header);
    EXPECT_EQ(entries[userStart + 1].text, "User Presets");

    // Sorted ignoring case: air comes before Bass although 'B' precedes 'a' in character order,
    // and the ids below follow this sorted position.
    const char* const expectedNames[] = {"air", "Bass"};
    for (int i = 0; i < 2; ++i)
    {
        const auto& entry = entries[userStart + 2 + static_cast<size_t>(i)];
        EXPECT_EQ(entry.text, expectedNames[i]);
        EXPECT_FALSE(entry.ticked);
        ASSERT_NE(entry.subMenu, nullptr);
        const auto sub = entriesOf(*entry.subMenu);
        ASSERT_EQ(sub.size(), 3u);
        EXPECT_EQ(sub[0].text, "Load");
        EXPECT_EQ(sub[0].id, 2000 + i);
        EXPECT_EQ(sub[1].text, "Rename");
        EXPECT_EQ(sub[1].id, 5000 + i);
        EXPECT_EQ(sub[2].text, "Delete");
        EXPECT_EQ(sub[2].id, 8000 + i);
    }
}

TEST_F(PresetBrowser, UserPresetNamedLikeAFactoryPresetTicksNothing)
{
    real.applyFactoryPreset("Deep Space");
    ASSERT_TRUE(real.saveUserPreset("Deep Space"));
    ASSERT_TRUE(real.isCurrentPresetUser());

    // The current name matches a factory preset, but the preset is a user one, so no row, factory
    // or user, may be ticked.
    auto menu = bar.buildPresetMenu();
    for (const auto& entry : entriesOf(menu))
        EXPECT_FALSE(entry.ticked) << entry.text;
}

TEST_F(PresetBrowser, FactoryTickIsCaseSensitive)
{
    real.setCurrentPresetInfo("deep space", false, false);
    auto menu = bar.buildPresetMenu();
    for (const auto& entry : entriesOf(menu))
        EXPECT_FALSE(entry.ticked) << entry.text;
}

TEST_F(PresetBrowser, MenuSizesFollowTheBarHeight)
{
    bar.buildPresetMenu();
    EXPECT_FLOAT_EQ(bar.getMenuLookAndFeel().itemFontSize, 19.04f);
    EXPECT_FLOAT_EQ(bar.getMenuLookAndFeel().headerFontSize, 21.76f);
    EXPECT_EQ(bar.getMenuLookAndFeel().itemHeight, 22);
}

TEST_F(PresetBrowser, ChoosingAFactoryItemAppliesItAndRefreshesAtOnce)
{
    const auto factory = real.getFactoryPresetNames();
    const int index = factory.indexOf("Reverse Glass");
    ASSERT_GE(index, 0);

    bar.handlePresetMenuResult(1000 + index, factory, {});
    EXPECT_EQ(real.getCurrentPresetName(), "Reverse Glass");
    // The button shows more text after a double space, so only the part before it is compared.
    EXPECT_EQ(bar.getPresetButton().getText().upToFirstOccurrenceOf("  ", false, false),
              "Reverse Glass");
}

TEST_F(PresetBrowser, ResultsActOnTheShownPresetOrNotAtAll)
{
    nimbra::test::writePresetFile("Alpha");
    nimbra::test::writePresetFile("Beta");
    const auto factory = real.getFactoryPresetNames();
    const juce::StringArray shown{"Alpha", "Beta"};

    // Load: the name shown is loaded and becomes current.
    bar.handlePresetMenuResult(2001, factory, shown);
    EXPECT_EQ(real.getCurrentPresetName(), "Beta");
    EXPECT_TRUE(real.isCurrentPresetUser());
    EXPECT_EQ(bar.getPresetButton().getText().upToFirstOccurrenceOf("  ", false, false), "Beta");

    // Alpha disappears after the menu was built: index 1 now holds Beta in the fresh list, but
    // the user chose Alpha, so nothing is loaded.
    processor.calls.clear();
    ASSERT_TRUE(nimbra::test::userPresetFolder().getChildFile("Alpha.xml").deleteFile());
    bar.handlePresetMenuResult(2000, factory, shown);
    // No call reaches the processor, so the stale choice is dropped before any load is tried.
    EXPECT_TRUE(processor.calls.empty());

    // An index beyond the shown list, dismissal, and ids of no range do nothing.
    for (int id : {0, 2005, 11000, 910000, 920003, -1})
        bar.handlePresetMenuResult(id, factory, juce::StringArray{"Beta"});
    EXPECT_TRUE(processor.calls.empty());

    // A failed load leaves the button as it was.
    processor.failWhen = [](const juce::String& op, const juce::String&, const juce::String&)
    { return op == "load"; };
    // Changing the processor's name behind the bar means a refresh would show Something, so Beta
    // proves the failed load left the button alone.
    real.setCurrentPresetInfo("Something", false, false);
    bar.handlePresetMenuResult(2000, factory, juce::StringArray{"Beta"});
    EXPECT_EQ(bar.getPresetButton().getText().upToFirstOccurrenceOf("  ", false, false), "Beta");
}

TEST_F(PresetBrowser, NothingWithoutAProcessor)
{
    MenuBar lonely;
    // A bar with no processor builds an empty menu and ignores results, so real keeps the name
    // Presets it has before any preset is applied.
    EXPECT_EQ(lonely.buildPresetMenu().getNumItems(), 0);
    lonely.handlePresetMenuResult(1000, real.getFactoryPresetNames(), {});
    EXPECT_EQ(real.getCurrentPresetName(), "Presets");
}

TEST_F(PresetBrowser, MoreThan3000UserPresetsKeepDistinctIds)
{
    juce::StringArray names;
    // Padding to five digits makes the sorted order equal the numeric order, so index i holds P
    // followed by i.
    for (int i = 0; i < 3002; ++i)
        names.add("P" + juce::String(i).paddedLeft('0', 5));

    // The menu for a list this long: built from a list, not from 3002 files on disk.
    class ManyPresets : public ScriptedProcessor
    {
    public:
        ManyPresets(NimbraAudioProcessor& p, juce::StringArray list)
            : ScriptedProcessor(p), names(std::move(list))
        {
        }
        // The menu is built from this list instead of thousands of files, while the call recording
        // stays in place.
        juce::StringArray getUserPresetNames() const override { return names; }
        juce::StringArray names;
    } many(real, names);

    MenuBar manyBar;
    manyBar.setProcessor(&many);
    auto menu = manyBar.buildPresetMenu();

    std::set<int> ids;
    for (const auto& entry : entriesOf(menu))
    {
        if (entry.subMenu == nullptr)
            continue;
        for (const auto& sub : entriesOf(*entry.subMenu))
        {
            EXPECT_TRUE(ids.insert(sub.id).second) << sub.id;
        }
    }
    EXPECT_EQ(ids.size(), 3u * 3002u);

    // "Delete" on the 3001st preset must ask about that preset, not rename or load another.
    many.calls.clear();
    const int deleteId = MenuBar::presetMenuItemId(Action::deleteUser, 3000);
    const int renameId = MenuBar::presetMenuItemId(Action::renameUser, 3001);
    EXPECT_EQ(MenuBar::decodePresetMenuItemId(deleteId).index, 3000);
    EXPECT_EQ(MenuBar::decodePresetMenuItemId(renameId).action, Action::renameUser);
    // The list passed in is the one the processor returns, so the name at index 3001 is still
    // current and the load goes ahead.
    manyBar.handlePresetMenuResult(MenuBar::presetMenuItemId(Action::loadUser, 3001),
                                   real.getFactoryPresetNames(), names);
    ASSERT_FALSE(many.calls.empty());
    EXPECT_EQ(many.calls.back(), "load(P03001)");
}
