#pragma once

#include "editor/DialogLookAndFeel.h"
#include "editor/IconButton.h"
#include "editor/MenuBarLookAndFeel.h"
#include "editor/UserPreferences.h"
#include "processor/PresettableProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The strip across the top of the editor: undo, redo, preset browser, save, settings.
class MenuBar : public juce::Component, private juce::Timer
{
public:
    enum GuiScalePreset
    {
        percent50 = 0,
        percent75 = 1,
        percent100 = 2,
        percent125 = 3,
        percent150 = 4,
        fullscreen = 5
    };

    static float scaleFactorFor(int preset);
    // Name of a preset in the preferences file; values beyond the table read as "100".
    static juce::String preferenceNameFor(int preset);

    // What a preset-browser item does. Ids below 3000 user presets are 1000 + i (factory),
    // 2000 + i, 5000 + i, 8000 + i (load, rename, delete); presets from the 3001st on get
    // ids of their own far above every other range, so no id means two things.
    enum class PresetAction
    {
        none,
        applyFactory,
        loadUser,
        renameUser,
        deleteUser
    };

    struct PresetChoice
    {
        PresetAction action = PresetAction::none;
        int index = -1;
    };

    static constexpr int maxFactoryItems = 1000;
    static constexpr int compactUserItems = 3000;
    static constexpr int extendedUserBase = 1000000;

    static int presetMenuItemId(PresetAction action, int index);
    static PresetChoice decodePresetMenuItemId(int id);

    static constexpr int settingsFirstScaleId = 920001;
    static constexpr int settingsMakeDefaultId = 920007;

    MenuBar();
    ~MenuBar() override;

    void setProcessor(PresettableProcessor* newProcessor);
    PresettableProcessor* getProcessor() const noexcept { return processor; }

    void refreshPresetButtonText();

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Preferences (opened by the editor) and the settings menu.
    void openPreferences(const juce::String& productName, const juce::String& version,
                         const juce::String& shortCompanyName);
    UserPreferences& getUserPreferences() noexcept { return userPreferences; }
    GuiScalePreset getSavedDefaultGuiScalePreset() const;
    void showSettingsMenu();
    juce::PopupMenu buildSettingsMenu();
    void handleSettingsMenuResult(int result);

    void setShowSettingsButton(bool shouldShow);
    void setGuiScaleHandler(std::function<void(GuiScalePreset)> handler);

    // Preset browser: built, shown and answered separately so each step can be checked.
    juce::PopupMenu buildPresetMenu();
    void handlePresetMenuResult(int result, const juce::StringArray& shownFactoryNames,
                                const juce::StringArray& shownUserNames);

    // Dialogs.
    void showSavePresetDialog();
    juce::String getDefaultSaveName() const;
    void saveUserPresetWithOverwritePrompt(const juce::String& name);
    void showRenamePresetDialog(const juce::String& oldName);
    void renamePresetWithOverwritePrompt(const juce::String& oldName, const juce::String& newName);
    void confirmDeletePreset(const juce::String& name);
    void showSuccessMessage(const juce::String& title, const juce::String& message);
    bool userPresetExists(const juce::String& name) const;
    // The user preset that writing `name` would replace: one with that name ignoring case,
    // or one stored in the same file. Empty when there is none.
    juce::String findConflictingUserPreset(const juce::String& name) const;
    void centerDialogInWindow(juce::AlertWindow& window);

    IconButton& getUndoButton() noexcept { return undoButton; }
    IconButton& getRedoButton() noexcept { return redoButton; }
    IconButton& getPresetButton() noexcept { return presetButton; }
    IconButton& getSaveButton() noexcept { return saveButton; }
    IconButton& getSettingsButton() noexcept { return settingsButton; }
    MenuBarLookAndFeel& getMenuLookAndFeel() noexcept { return menuLookAndFeel; }
    DialogLookAndFeel& getDialogLookAndFeel() noexcept { return dialogLookAndFeel; }

    // The poll, callable directly so a check need not wait for the timer.
    void timerCallback() override;

    GuiScalePreset guiScalePreset = percent100;
    bool showSettingsButton = false;
    bool showUndoRedo = true;
    std::function<void(GuiScalePreset)> onGuiScalePresetChanged;

private:
    void showPresetMenu();
    void updateSettingsButtonVisibility();
    void presentDialog(juce::AlertWindow& window);
    void showOverwriteDialog(const juce::String& shownName, std::function<void()> onOverwrite);
    void renameWithBackup(const juce::String& oldName, const juce::String& newName);
    bool sameUserPresetFile(const juce::String& a, const juce::String& b) const;

    PresettableProcessor* processor = nullptr;
    UserPreferences userPreferences;
    IconButton undoButton{"Undo"};
    IconButton redoButton{"Redo"};
    IconButton presetButton{"Preset"};
    IconButton saveButton{"Save"};
    IconButton settingsButton{"Settings"};
    MenuBarLookAndFeel menuLookAndFeel;
    DialogLookAndFeel dialogLookAndFeel;
    juce::Colour backgroundColour{0xff0a0b0c};

    // Dialogs still on screen, so they can be dismissed if the bar goes first.
    juce::Array<juce::Component::SafePointer<juce::AlertWindow>> openDialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MenuBar)
};
