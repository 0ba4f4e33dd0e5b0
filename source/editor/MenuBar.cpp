/*
 * Lays out and drives a bar of undo, redo, preset, save and settings buttons for a
 * PresettableProcessor that may be absent. A 125 ms timer polls the processor for the preset
 * caption and for whether undo and redo are possible. Preset menu entries pack an action and a
 * list index into one item id, which is unpacked when the asynchronous menu returns; the bar acts
 * only if the chosen name still exists. The settings menu picks a display scale, stores it in
 * userPreferences when auto-save is on, and passes it to the scale handler. SafePointer drops
 * callbacks that arrive after the bar is gone.
 */
#include "editor/MenuBar.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
int roundHalfAway(float value)
{
    return static_cast<int>(std::round(value));
}

// Appended after each preset caption: two spaces and one marker character.
const juce::String presetButtonSuffix = juce::String("  ") + juce::String::charToString(0x25be);
} // namespace

// Indexes 0 to 4 map to 0.5 to 1.5 (3 gives 1.25); anything else gives 1.0.
float MenuBar::scaleFactorFor(int preset)
{
    static constexpr float factors[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f};
    return preset >= 0 && preset < 5 ? factors[preset] : 1.0f;
}

// There are six names against five scale factors: index 5 has a name but scales by 1.0, and
// out-of-range indexes save as "100".
juce::String MenuBar::preferenceNameFor(int preset)
{
    static const char* const names[] = {"50", "75", "100", "125", "150", "fullscreen"};
    return preset >= 0 && preset < 6 ? names[preset] : "100";
}

// Zero means no item. Factory presets below maxFactoryItems take 1000 + index. User presets below
// compactUserItems take 2000, 5000 or 8000 + index for load, rename and delete, so renaming index
// 4 gives 5004.
int MenuBar::presetMenuItemId(PresetAction action, int index)
{
    if (index < 0)
        return 0;

    if (action == PresetAction::applyFactory)
        return index < maxFactoryItems ? 1000 + index : 0;

    int slot = 0;
    switch (action)
    {
    case PresetAction::loadUser:
        slot = 0;
        break;
    case PresetAction::renameUser:
        slot = 1;
        break;
    case PresetAction::deleteUser:
        slot = 2;
        break;
    case PresetAction::none:
    case PresetAction::applyFactory:
        return 0;
    }

    if (index < compactUserItems)
        return 2000 + 3000 * slot + index;

    // Beyond the compact ranges every preset gets three consecutive ids of its own.
    const long long id = extendedUserBase + 3LL * (index - compactUserItems) + slot;
    // Computed in long long so a huge index cannot overflow; an id past INT_MAX becomes 0, which
    // makes buildPresetMenu stop adding user presets.
    return id <= INT_MAX ? static_cast<int>(id) : 0;
}

// Reverses presetMenuItemId range by range; the factory range accepts any id from 1000 to 1999,
// not only those below maxFactoryItems. In the extended range the remainder picks the action and
// the quotient the index: offset 8 means delete for index compactUserItems + 2. Any other id gives
// a default-constructed choice.
MenuBar::PresetChoice MenuBar::decodePresetMenuItemId(int id)
{
    if (id >= 1000 && id < 2000)
        return {PresetAction::applyFactory, id - 1000};
    if (id >= 2000 && id < 2000 + compactUserItems)
        return {PresetAction::loadUser, id - 2000};
    if (id >= 5000 && id < 5000 + compactUserItems)
        return {PresetAction::renameUser, id - 5000};
    if (id >= 8000 && id < 8000 + compactUserItems)
        return {PresetAction::deleteUser, id - 8000};
    if (id >= extendedUserBase)
    {
        const int offset = id - extendedUserBase;
        static constexpr PresetAction actions[] = {PresetAction::loadUser, PresetAction::renameUser,
                                                   PresetAction::deleteUser};
        return {actions[offset % 3], compactUserItems + offset / 3};
    }
    return {};
}

// The arrows skip the hover frame. The undo and redo handlers check the processor, since one need
// not be set yet.
MenuBar::MenuBar()
{
    undoButton.setIconKind(IconButton::undoArrow);
    undoButton.setDrawsHoverFrame(false);
    redoButton.setIconKind(IconButton::redoArrow);
    redoButton.setDrawsHoverFrame(false);
    presetButton.setText("Presets" + presetButtonSuffix);
    saveButton.setText("Save");
    settingsButton.setDrawable(createGearDrawable());

    for (auto* button : {&undoButton, &redoButton, &presetButton, &saveButton, &settingsButton})
        addAndMakeVisible(*button);
    updateSettingsButtonVisibility();

    undoButton.onClick = [this]
    {
        if (processor != nullptr)
            processor->performUndo();
    };
    redoButton.onClick = [this]
    {
        if (processor != nullptr)
            processor->performRedo();
    };
    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { showSavePresetDialog(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    // Eight polls a second keep the preset caption and undo state current.
    startTimer(125);
}

MenuBar::~MenuBar()
{
    stopTimer();

    // Dialogs are desktop windows and may outlive the bar: they must not keep drawing with
    // a look-and-feel that is about to go, and their callbacks find the bar gone.
    for (auto& dialog : openDialogs)
    {
        if (auto* window = dialog.getComponent())
        {
            window->setLookAndFeel(nullptr);
            window->exitModalState(0);
        }
    }
}

// Kept as a raw pointer that the bar does not delete. Null is allowed, and the methods here check
// for it before use.
void MenuBar::setProcessor(PresettableProcessor* newProcessor)
{
    processor = newProcessor;
}

void MenuBar::refreshPresetButtonText()
{
    juce::String text = "Presets";
    if (processor != nullptr)
    {
        const auto shown = processor->getCurrentPresetDisplayName().trim();
        if (shown.isNotEmpty())
            text = shown;
    }
    // A display name of exactly "Preset" is shown as "Presets", as is an empty or missing one.
    if (text == "Preset")
        text = "Presets";

    presetButton.setText(text + presetButtonSuffix);
    presetButton.repaint();
}

void MenuBar::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
}

// With h 40 and w 1120: pad is 6, the icon side 24, the gap 4 and y 8. Undo sits at x 17 and redo
// at 45. The preset button is 269 wide at x 345, and Save is 72 wide at 625. The gear is 32 square
// at x 1008, y 4.
void MenuBar::resized()
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());

    const float pad = std::max(6.0f, 0.12f * h);
    const float b = std::max(18.0f, 0.9f * h - 2.0f * pad);
    const int s = roundHalfAway(b);
    const int gap = static_cast<int>(std::max(1.0f, 0.2f * b));
    const int yIcon = roundHalfAway((h - static_cast<float>(s)) * 0.5f);

    const int undoX = roundHalfAway(0.01f * w + pad);
    undoButton.setBounds(undoX, yIcon, s, s);
    redoButton.setBounds(undoX + s + gap, yIcon, s, s);

    const int pw = roundHalfAway(0.24f * w);
    const float px = 0.5f * w - 0.8f * static_cast<float>(pw);
    presetButton.setBounds(roundHalfAway(px), roundHalfAway(pad), pw, s);
    saveButton.setBounds(roundHalfAway(px + static_cast<float>(pw) + 0.01f * w), roundHalfAway(pad),
                         roundHalfAway(1.8f * h), s);

    const float g = 0.8f * h;
    settingsButton.setBounds(static_cast<int>(std::round(0.9f * w)),
                             static_cast<int>((h - g) * 0.5f), static_cast<int>(g),
                             static_cast<int>(g));

    // These are fixed icon sizes: 17.92 for the arrows and 16 for the gear at h 40.
    undoButton.setIconSize(0.56f * g, 0.56f * g);
    redoButton.setIconSize(0.56f * g, 0.56f * g);
    settingsButton.setIconSize(0.5f * g, 0.5f * g);
}

void MenuBar::timerCallback()
{
    refreshPresetButtonText();
    updateSettingsButtonVisibility();

    // With showUndoRedo off, the arrows are hidden and disabled. With it on, each is enabled only
    // while the processor reports a step to undo or redo.
    undoButton.setVisible(showUndoRedo);
    redoButton.setVisible(showUndoRedo);
    if (showUndoRedo)
    {
        undoButton.setEnabled(processor != nullptr && processor->canUndo());
        redoButton.setEnabled(processor != nullptr && processor->canRedo());
    }
    else
    {
        undoButton.setEnabled(false);
        redoButton.setEnabled(false);
    }
}

void MenuBar::setShowSettingsButton(bool shouldShow)
{
    showSettingsButton = shouldShow;
    updateSettingsButtonVisibility();
    resized();
}

void MenuBar::setGuiScaleHandler(std::function<void(GuiScalePreset)> handler)
{
    onGuiScalePresetChanged = std::move(handler);
    updateSettingsButtonVisibility();
}

void MenuBar::updateSettingsButtonVisibility()
{
    // Shown when asked for or whenever a scale handler is set, so a handler alone makes the gear
    // appear.
    settingsButton.setVisible(showSettingsButton || onGuiScalePresetChanged != nullptr);
}

//==============================================================================
juce::PopupMenu MenuBar::buildPresetMenu()
{
    juce::PopupMenu menu;
    if (processor == nullptr)
        return menu;

    // Sizes are set from the bar height before the look-and-feel is attached here and to each
    // submenu.
    menuLookAndFeel.setSizesForBarHeight(getHeight());
    menu.setLookAndFeel(&menuLookAndFeel);

    const auto current = processor->getCurrentPresetName();
    const bool isUser = processor->isCurrentPresetUser();
    const auto factory = processor->getFactoryPresetNames();
    const auto user = processor->getUserPresetNames();

    menu.addSectionHeader("Factory Presets");
    // Factory entries stop at maxFactoryItems. An entry is ticked only when the current preset is
    // not a user one and its name matches.
    for (int i = 0; i < std::min(factory.size(), maxFactoryItems); ++i)
        menu.addItem(presetMenuItemId(PresetAction::applyFactory, i), factory[i], true,
                     !isUser && factory[i] == current);

    if (!user.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader("User Presets");
        for (int i = 0; i < user.size(); ++i)
        {
            const int loadId = presetMenuItemId(PresetAction::loadUser, i);
            // An id of 0 means the index no longer fits, so the remaining user presets are left
            // out.
            if (loadId == 0)
                break;

            juce::PopupMenu sub;
            sub.setLookAndFeel(&menuLookAndFeel);
            sub.addItem(loadId, "Load");
            sub.addItem(presetMenuItemId(PresetAction::renameUser, i), "Rename");
            sub.addItem(presetMenuItemId(PresetAction::deleteUser, i), "Delete");
            menu.addSubMenu(user[i], sub);
        }
    }
    return menu;
}

void MenuBar::showPresetMenu()
{
    if (processor == nullptr)
        return;

    auto menu = buildPresetMenu();
    const auto h = static_cast<float>(getHeight());

    // The callback acts on the names the user saw, not on whatever sits at that index later.
    const auto shownFactory = processor->getFactoryPresetNames();
    const auto shownUser = processor->getUserPresetNames();
    // The SafePointer becomes null if the bar is deleted while the menu is open, and the callback
    // then does nothing.
    juce::Component::SafePointer<MenuBar> bar(this);

    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&presetButton)
                           .withMinimumWidth(roundHalfAway(std::max(180.0f, 4.0f * h)))
                           .withStandardItemHeight(menuLookAndFeel.itemHeight),
                       [bar, shownFactory, shownUser](int result)
                       {
                           if (bar != nullptr)
                               bar->handlePresetMenuResult(result, shownFactory, shownUser);
                       });
}

void MenuBar::handlePresetMenuResult(int result, const juce::StringArray& shownFactoryNames,
                                     const juce::StringArray& shownUserNames)
{
    // Zero means the menu was dismissed without a choice.
    if (result == 0 || processor == nullptr)
        return;

    const auto choice = decodePresetMenuItemId(result);
    if (choice.action == PresetAction::none)
        return;

    const bool isFactory = choice.action == PresetAction::applyFactory;
    const auto& shown = isFactory ? shownFactoryNames : shownUserNames;
    const auto current =
        isFactory ? processor->getFactoryPresetNames() : processor->getUserPresetNames();

    // Act only on a preset that is still there under the name that was shown.
    if (choice.index >= shown.size())
        return;
    const auto name = shown[choice.index];
    // The name is looked up rather than the index, so a preset that moved still works, while one
    // renamed or removed is ignored.
    if (!current.contains(name))
        return;

    switch (choice.action)
    {
    case PresetAction::applyFactory:
        // The caption is refreshed at once instead of waiting for the next timer tick; a user load
        // refreshes it only when the load reports success.
        processor->applyFactoryPreset(name);
        refreshPresetButtonText();
        break;
    case PresetAction::loadUser:
        if (processor->loadUserPreset(name))
            refreshPresetButtonText();
        break;
    // Rename and delete hand the shown name on to their own dialogs.
    case PresetAction::renameUser:
        showRenamePresetDialog(name);
        break;
    case PresetAction::deleteUser:
        confirmDeletePreset(name);
        break;
    case PresetAction::none:
        break;
    }
}

//==============================================================================
void MenuBar::openPreferences(const juce::String& productName, const juce::String& version,
                              const juce::String& shortCompanyName)
{
    userPreferences.initialise(productName, version, shortCompanyName);
}

MenuBar::GuiScalePreset MenuBar::getSavedDefaultGuiScalePreset() const
{
    // The value is trimmed and lower-cased before matching; any other value, "100" and
    // "fullscreen" included, gives percent100.
    const auto value = userPreferences.getDefaultGuiScalePreset().trim().toLowerCase();
    if (value == "50")
        return percent50;
    if (value == "75")
        return percent75;
    if (value == "125")
        return percent125;
    if (value == "150")
        return percent150;
    return percent100;
}

juce::PopupMenu MenuBar::buildSettingsMenu()
{
    menuLookAndFeel.setSizesForBarHeight(getHeight());
    const bool autoSave = userPreferences.isGuiScaleAutoSaveEnabled();

    juce::PopupMenu menu;
    menu.setLookAndFeel(&menuLookAndFeel);
    menu.addSectionHeader("Display Size");
    static const char* const labels[] = {"50%", "75%", "100%", "125%", "150%"};
    // Item ids run from settingsFirstScaleId in label order, and the entry equal to guiScalePreset
    // is ticked.
    for (int i = 0; i < 5; ++i)
        menu.addItem(settingsFirstScaleId + i, labels[i], true, guiScalePreset == i);
    menu.addSeparator();
    // Ticked while auto-save is on, so the entry reads as a switch.
    menu.addItem(settingsMakeDefaultId, "Make Default", true, autoSave);
    return menu;
}

void MenuBar::showSettingsMenu()
{
    if (onGuiScalePresetChanged == nullptr)
        return;

    auto menu = buildSettingsMenu();
    const auto h = static_cast<float>(getHeight());
    juce::Component::SafePointer<MenuBar> bar(this);

    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&settingsButton)
                           .withMinimumWidth(roundHalfAway(std::max(130.0f, 2.8f * h)))
                           .withStandardItemHeight(menuLookAndFeel.itemHeight),
                       [bar](int result)
                       {
                           if (bar != nullptr)
                               bar->handleSettingsMenuResult(result);
                       });
}

void MenuBar::handleSettingsMenuResult(int result)
{
    if (result >= settingsFirstScaleId && result < settingsFirstScaleId + 5)
    {
        // The offset from settingsFirstScaleId is used directly as the preset. It is saved if
        // auto-save is on, then passed to the handler.
        const auto index = static_cast<GuiScalePreset>(result - settingsFirstScaleId);
        guiScalePreset = index;
        if (userPreferences.isGuiScaleAutoSaveEnabled())
            userPreferences.saveDefaultGuiScalePreset(preferenceNameFor(index));
        if (onGuiScalePresetChanged != nullptr)
            onGuiScalePresetChanged(index);
        return;
    }

    if (result == settingsMakeDefaultId)
    {
        const bool wasEnabled = userPreferences.isGuiScaleAutoSaveEnabled();
        userPreferences.saveGuiScaleAutoSaveEnabled(!wasEnabled);
        // Turning auto-save on also stores the current scale at once; turning it off stores
        // nothing.
        if (!wasEnabled)
            userPreferences.saveDefaultGuiScalePreset(preferenceNameFor(guiScalePreset));

        // Reopen so the user sees the switch change.
        juce::Component::SafePointer<MenuBar> bar(this);
        // Posted to the message queue, so the menu reopens after the current one has finished,
        // unless the bar is gone by then.
        juce::MessageManager::callAsync(
            [bar]
            {
                if (bar != nullptr)
                    bar->showSettingsMenu();
            });
    }
}
