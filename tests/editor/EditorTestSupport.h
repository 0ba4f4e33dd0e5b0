#pragma once

#include "common/TestSupport.h"
#include "editor/MenuBar.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace nimbra::test
{
// True when an X display is there to put windows (dialogs, pop-up menus) on.
bool hasDisplay();

// Runs the message loop for about `milliseconds`, or until `done` returns true.
void pumpMessages(int milliseconds, const std::function<bool()>& done = {});

// Removes the user preset folder and the preferences file, as on a fresh install.
void resetUserFiles();
juce::File userPresetFolder();
juce::File preferencesFile();

// The names of the files in the user preset folder (without ".xml"), sorted.
juce::StringArray presetFilesOnDisk();

// Writes a user preset file by hand, as another instance or an earlier session would have.
void writePresetFile(const juce::String& fileBaseName, const juce::String& marker = {});
// The marker written by writePresetFile, read back; empty when the file has none.
juce::String presetFileMarker(const juce::String& fileBaseName);
// A parameter value stored in a user preset file; -1 when the file or parameter is missing.
double presetFileParameter(const juce::String& fileBaseName, const juce::String& parameterId);

// An area provider for the editor that reports a fixed screen area.
NimbraAudioProcessorEditor::AvailableAreaProvider fixedArea(int width, int height);

// Runs the message loop until a new desktop window (a pop-up menu) shows, for at most 500 ms.
// True when one did; the menu is then closed again without a choice.
bool popupAppearedAndDismissed(int desktopWindowsBefore);

// The topmost modal alert window, if any.
juce::AlertWindow* topAlert();
juce::TextButton* alertButton(juce::AlertWindow& alert, const juce::String& text);
// Presses a dialog button as a user would and lets the dialog react.
void clickAlertButton(juce::AlertWindow* alert, const juce::String& text);
void pressKey(juce::AlertWindow* alert, int keyCode);

// Forwards every operation to a real processor; chosen operations can be made to fail and
// every call is recorded.
class ScriptedProcessor : public PresettableProcessor
{
public:
    explicit ScriptedProcessor(NimbraAudioProcessor& realProcessor) : real(realProcessor) {}

    std::function<bool(const juce::String& operation, const juce::String& first,
                       const juce::String& second)>
        failWhen;
    std::vector<juce::String> calls;

    juce::StringArray getFactoryPresetNames() const override;
    juce::StringArray getUserPresetNames() const override;
    void applyFactoryPreset(const juce::String& name) override;
    bool saveUserPreset(const juce::String& name) override;
    bool loadUserPreset(const juce::String& name) override;
    bool deleteUserPreset(const juce::String& name) override;
    bool renameUserPreset(const juce::String& oldName, const juce::String& newName) override;
    juce::String getCurrentPresetName() const override;
    juce::String getCurrentPresetDisplayName() const override;
    bool isCurrentPresetUser() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    void performUndo() override;
    void performRedo() override;

private:
    bool fails(const juce::String& operation, const juce::String& first,
               const juce::String& second = {});

    NimbraAudioProcessor& real;
};
} // namespace nimbra::test

#define NIMBRA_REQUIRE_DISPLAY()                                                                   \
    if (!nimbra::test::hasDisplay())                                                               \
    GTEST_SKIP() << "needs an X display (run under xvfb-run -a)"
