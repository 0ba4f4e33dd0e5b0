// The menu bar's preset dialogs: save, overwrite, rename, delete and the success notice.
#include "editor/MenuBar.h"

#include "state/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <memory>

namespace
{
// Wraps a preset name in double quotes for dialog text.
juce::String quoted(const juce::String& name)
{
    return "\"" + name + "\"";
}

// Returns a heap window. It is deleted either by its modal state (deleteWhenDismissed) or by a
// unique_ptr inside the modal callback.
juce::AlertWindow* makeAlert(const juce::String& title, const juce::String& message,
                             juce::MessageBoxIconType icon)
{
    return new juce::AlertWindow(title, message, icon);
}

// The confirm button returns 1 on Return and Cancel returns 0 on Escape. Callbacks act only on 1,
// so any other way of closing counts as cancel.
void addButtonPair(juce::AlertWindow& window, const juce::String& confirmText)
{
    window.addButton(confirmText, 1, juce::KeyPress(juce::KeyPress::returnKey));
    window.addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
}
} // namespace

// Every dialog gets the bar's look, sits over the plug-in window and is remembered, so closing
// the editor can dismiss whatever is still open.
void MenuBar::presentDialog(juce::AlertWindow& window)
{
    window.setLookAndFeel(&dialogLookAndFeel);
    centerDialogInWindow(window);
    // Entries whose SafePointer has gone null belong to dialogs already deleted. Pruning them
    // keeps the list from growing with every dialog.
    openDialogs.removeIf([](const auto& dialog) { return dialog == nullptr; });
    openDialogs.add(&window);
}

bool MenuBar::sameUserPresetFile(const juce::String& a, const juce::String& b) const
{
    // True when both names would be stored in the same file, ignoring case.
    return PresetManager::sanitisedFileName(a).equalsIgnoreCase(
        PresetManager::sanitisedFileName(b));
}

juce::String MenuBar::findConflictingUserPreset(const juce::String& name) const
{
    if (processor == nullptr)
        return {};

    // The name is trimmed first, so " Pad 1 " and "pad 1" both match an existing "Pad 1".
    const auto trimmed = name.trim();
    const auto fileName = PresetManager::sanitisedFileName(trimmed);
    const auto existing = processor->getUserPresetNames();

    // An exact match ignoring case is preferred, so the prompt can show the name as typed.
    for (const auto& other : existing)
        if (other.equalsIgnoreCase(trimmed))
            return other;

    // Different names can share a file ('Pad #1' and 'Pad 1' both live in 'Pad 1.xml'): writing
    // one replaces the other just the same. The listed names are the files' own names.
    for (const auto& other : existing)
        if ((other + ".xml").equalsIgnoreCase(fileName))
            return other;

    // Empty means nothing would be replaced. The result is also empty when there is no processor.
    return {};
}

bool MenuBar::userPresetExists(const juce::String& name) const
{
    return findConflictingUserPreset(name).isNotEmpty();
}

juce::String MenuBar::getDefaultSaveName() const
{
    if (processor == nullptr)
        return {};

    // With a user preset loaded, its name is suggested, so Save overwrites it after the prompt.
    if (processor->isCurrentPresetUser())
    {
        const auto current = processor->getCurrentPresetName().trim();
        if (current.isNotEmpty())
            return current;
    }

    const juce::String base = "MyPreset";
    if (!userPresetExists(base))
        return base;
    // Counts upward from 1. If "MyPreset" and "MyPreset1" exist, this returns "MyPreset2". Each
    // try rescans the user preset names.
    for (int n = 1; n <= 9999; ++n)
        if (!userPresetExists(base + juce::String(n)))
            return base + juce::String(n);
    // Reached only when all 10000 candidates are taken. This name is not checked.
    return base + "_New";
}

void MenuBar::centerDialogInWindow(juce::AlertWindow& window)
{
    // Centres over the plug-in editor when the bar sits inside one, otherwise over the top-level
    // window.
    juce::Component* reference = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (reference == nullptr)
        reference = getTopLevelComponent();

    const auto referenceBounds = reference->getScreenBounds();
    const int width = std::min(window.getWidth(), referenceBounds.getWidth());
    // Width and height are capped at the reference's size, and height is at least 175. A 120 px
    // dialog over a 500 px window becomes 175 tall.
    const int height = std::min(std::max(175, window.getHeight()), referenceBounds.getHeight());

    window.setSize(width, height);
    window.centreAroundComponent(reference, width, height);
}

void MenuBar::showSavePresetDialog()
{
    if (processor == nullptr)
        return;

    auto* window = makeAlert("Save Preset", "Enter a name:", juce::MessageBoxIconType::NoIcon);
    window->addTextEditor("presetName", getDefaultSaveName(), "Preset Name:");
    addButtonPair(*window, "Save");
    presentDialog(*window);

    // The SafePointer makes the callback a no-op if the bar is destroyed while the dialog is open.
    juce::Component::SafePointer<MenuBar> bar(this);
    // deleteWhenDismissed is false because the callback still reads the text editor. The
    // unique_ptr then deletes the window on every path.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [bar, window](int result)
                                {
                                    const std::unique_ptr<juce::AlertWindow> owned(window);
                                    if (result != 1 || bar == nullptr || bar->processor == nullptr)
                                        return;
                                    const auto name =
                                        window->getTextEditorContents("presetName").trim();
                                    // A blank or whitespace-only name is ignored without a
                                    // message.
                                    if (name.isNotEmpty())
                                        bar->saveUserPresetWithOverwritePrompt(name);
                                }),
                            false);
}

void MenuBar::showOverwriteDialog(const juce::String& shownName, std::function<void()> onOverwrite)
{
    auto* window = makeAlert("Overwrite Preset?",
                             "A preset named " + quoted(shownName) +
                                 " already exists.\nDo you want to overwrite it?",
                             juce::MessageBoxIconType::WarningIcon);
    addButtonPair(*window, "Overwrite");
    presentDialog(*window);

    juce::Component::SafePointer<MenuBar> bar(this);
    // The window deletes itself on dismissal because this callback reads nothing from it.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [bar, action = std::move(onOverwrite)](int result)
                                {
                                    if (result == 1 && bar != nullptr && bar->processor != nullptr)
                                        action();
                                }),
                            true);
}

void MenuBar::saveUserPresetWithOverwritePrompt(const juce::String& name)
{
    if (processor == nullptr)
        return;

    juce::Component::SafePointer<MenuBar> bar(this);
    // The save may run later from the overwrite dialog, so it captures a SafePointer and rechecks
    // bar and processor.
    const auto save = [bar, name]
    {
        if (bar == nullptr || bar->processor == nullptr)
            return;
        // The button text and notice update only on success; a failed save shows nothing.
        if (bar->processor->saveUserPreset(name))
        {
            bar->refreshPresetButtonText();
            bar->showSuccessMessage("Success", "Preset " + quoted(name) + " has been saved.");
        }
    };

    // With an existing "Pad 1", typing "pad 1" prompts with "pad 1", while typing "Pad #1" shares
    // its file and prompts with "Pad 1".
    const auto conflict = findConflictingUserPreset(name);
    if (conflict.isEmpty())
    {
        save();
        return;
    }

    // Name the preset that would really be replaced when it is stored under another name.
    showOverwriteDialog(conflict.equalsIgnoreCase(name.trim()) ? name : conflict, save);
}

void MenuBar::showRenamePresetDialog(const juce::String& oldName)
{
    auto* window =
        makeAlert("Rename Preset", "Enter a new name:", juce::MessageBoxIconType::NoIcon);
    window->addTextEditor("presetName", oldName, "Preset Name:");
    addButtonPair(*window, "Rename");
    presentDialog(*window);

    juce::Component::SafePointer<MenuBar> bar(this);
    window->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [bar, window, oldName](int result)
            {
                // Owns the window from here, so it is deleted even on the early returns.
                const std::unique_ptr<juce::AlertWindow> owned(window);
                if (result != 1 || bar == nullptr || bar->processor == nullptr)
                    return;

                // Both names are trimmed, so stray spaces neither block nor cause a rename.
                const auto from = oldName.trim();
                const auto to = window->getTextEditorContents("presetName").trim();
                // A change of letter case alone, or to a name stored in the same file, would
                // leave the preset as it is.
                if (from.isEmpty() || to.isEmpty() || from.equalsIgnoreCase(to) ||
                    bar->sameUserPresetFile(from, to))
                    return;

                // A taken target goes through the overwrite prompt, which keeps a backup of the
                // preset being replaced.
                if (bar->userPresetExists(to))
                {
                    bar->renamePresetWithOverwritePrompt(from, to);
                    return;
                }
                // The target is free, so a plain rename is enough.
                if (bar->processor->renameUserPreset(from, to))
                {
                    bar->refreshPresetButtonText();
                    bar->showSuccessMessage("Success", "Preset " + quoted(from) +
                                                           " was renamed to " + quoted(to) + ".");
                }
            }),
        false);
}

void MenuBar::renamePresetWithOverwritePrompt(const juce::String& oldName,
                                              const juce::String& newName)
{
    const auto conflict = findConflictingUserPreset(newName);
    // The displayed name is chosen the same way as when saving.
    const auto shownName =
        conflict.isEmpty() || conflict.equalsIgnoreCase(newName.trim()) ? newName : conflict;

    juce::Component::SafePointer<MenuBar> bar(this);
    showOverwriteDialog(shownName,
                        [bar, oldName, newName]
                        {
                            // renameWithBackup checks the processor itself.
                            if (bar != nullptr)
                                bar->renameWithBackup(oldName, newName);
                        });
}

void MenuBar::renameWithBackup(const juce::String& oldName, const juce::String& newName)
{
    if (processor == nullptr)
        return;

    // Move the preset being replaced aside first, so a failed rename can put it back.
    auto backup = newName + "__backup";
    // If "Lead__backup" exists this tries "Lead__backup1", then "Lead__backup2", until a free name
    // turns up.
    for (int n = 1; userPresetExists(backup); ++n)
        backup = newName + "__backup" + juce::String(n);

    // If the existing preset cannot be moved aside, nothing else is touched.
    if (!processor->renameUserPreset(newName, backup))
        return;

    if (processor->renameUserPreset(oldName, newName))
    {
        // The backup is deleted only once the rename has succeeded.
        processor->deleteUserPreset(backup);
        refreshPresetButtonText();
        showSuccessMessage("Success", "Preset " + quoted(oldName) + " was renamed to " +
                                          quoted(newName) + ".");
        return;
    }

    // The rename failed, so the backup is moved back under the target name.
    processor->renameUserPreset(backup, newName);
}

void MenuBar::confirmDeletePreset(const juce::String& name)
{
    auto* window =
        makeAlert("Delete Preset?", "Are you sure you want to delete " + quoted(name) + "?",
                  juce::MessageBoxIconType::WarningIcon);
    addButtonPair(*window, "Delete");
    presentDialog(*window);

    juce::Component::SafePointer<MenuBar> bar(this);
    // The window deletes itself on dismissal, since the callback uses only the captured name.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [bar, name](int result)
                                {
                                    if (result != 1 || bar == nullptr || bar->processor == nullptr)
                                        return;
                                    // Feedback is shown only when the delete succeeds.
                                    if (bar->processor->deleteUserPreset(name))
                                    {
                                        bar->refreshPresetButtonText();
                                        bar->showSuccessMessage("Success",
                                                                "Preset " + quoted(name) +
                                                                    " has been deleted.");
                                    }
                                }),
                            true);
}

void MenuBar::showSuccessMessage(const juce::String& title, const juce::String& message)
{
    auto* window = makeAlert(title, message, juce::MessageBoxIconType::NoIcon);
    window->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    presentDialog(*window);
    // No callback is needed; the window deletes itself when dismissed.
    window->enterModalState(true, nullptr, true);

    juce::Component::SafePointer<juce::AlertWindow> notice(window);
    // The notice closes itself after 3000 ms. The SafePointer is null if the user already closed
    // it and it was deleted.
    juce::Timer::callAfterDelay(3000,
                                [notice]
                                {
                                    if (notice != nullptr)
                                        notice->exitModalState(0);
                                });
}
