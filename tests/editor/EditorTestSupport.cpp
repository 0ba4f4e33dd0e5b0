/*
 * Helpers for editor tests. pumpMessages steps the system message queue by hand until a deadline
 * passes or a predicate holds, and the menu and dialog helpers use it to let clicks, modal
 * callbacks and closing windows be processed. The file helpers find the user preset folder and the
 * preferences file through a PresetManager and a UserPreferences given fixed names, so tests look
 * where that code looks. They also write and parse preset XML directly. ScriptedProcessor wraps a
 * real processor: it records preset and undo calls, and it can make chosen preset operations fail
 * before they reach the real one.
 */
#include "EditorTestSupport.h"

#include "DevEnvironment.h"
#include "state/PresetManager.h"

#include <cstdlib>

namespace juce
{
// The message loop's own single-step function; public loops are compiled out here.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace nimbra::test
{
namespace
{
// Before main: the window code reads the atoms once, when it first opens the display.
const bool displayReady = nimbra::dev::prepareBareXDisplay();
} // namespace

bool hasDisplay()
{
    // Set once during static initialisation, before main runs, and never checked again.
    return displayReady;
}

void pumpMessages(int milliseconds, const std::function<bool()>& done)
{
    // The deadline is taken once, so `done` is polled again after each message until that time
    // passes.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        // The predicate is checked before any dispatch, so a condition that already holds returns
        // without handling a message.
        if (done != nullptr && done())
            return;
        // A false return is taken to mean the queue was empty; the 2 ms sleep keeps the loop from
        // spinning while it waits.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(2);
    }
}

juce::File userPresetFolder()
{
    // A throwaway manager configured with the same names, so the folder path comes from the
    // manager's own logic.
    PresetManager manager;
    manager.setCompanyFolderName("VeskerAudio");
    manager.setProductName("Nimbra");
    manager.setProductVersion("1.0.1");
    return manager.getPresetDirectory();
}

juce::File preferencesFile()
{
    UserPreferences preferences;
    preferences.initialise("Nimbra", "1.0.1", "VeskerAudio");
    return preferences.getPreferencesFile();
}

void resetUserFiles()
{
    // Removes the whole folder rather than single presets, so files written by hand or by other
    // tests go too.
    userPresetFolder().deleteRecursively();
    preferencesFile().deleteFile();
}

juce::StringArray presetFilesOnDisk()
{
    juce::StringArray names;
    // Only direct children ending in .xml are listed, not subfolders.
    for (const auto& file :
         userPresetFolder().findChildFiles(juce::File::findFiles, false, "*.xml"))
        names.add(file.getFileNameWithoutExtension());
    // Sorted ignoring case, so comparisons with an expected list do not depend on the order the
    // file system returns.
    names.sort(true);
    return names;
}

void writePresetFile(const juce::String& fileBaseName, const juce::String& marker)
{
    // The state of a freshly made processor, so the file holds default parameter values plus the
    // marker attribute on its root.
    NimbraAudioProcessor source;
    auto tree = source.createFullState();
    tree.setProperty("testMarker", marker, nullptr);
    // Created first, because writing into a folder that does not exist would fail after a
    // resetUserFiles call.
    userPresetFolder().createDirectory();
    const auto xml = tree.createXml();
    // A failed ASSERT here only leaves this helper; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(xml != nullptr);
    ASSERT_TRUE(xml->writeTo(userPresetFolder().getChildFile(fileBaseName + ".xml")));
}

juce::String presetFileMarker(const juce::String& fileBaseName)
{
    const auto xml = juce::parseXML(userPresetFolder().getChildFile(fileBaseName + ".xml"));
    // Empty both when the file cannot be parsed and when it has no marker attribute.
    return xml != nullptr ? xml->getStringAttribute("testMarker") : juce::String();
}

double presetFileParameter(const juce::String& fileBaseName, const juce::String& parameterId)
{
    const auto xml = juce::parseXML(userPresetFolder().getChildFile(fileBaseName + ".xml"));
    if (xml == nullptr)
        return -1.0;
    // The first PARAM child with a matching id wins. A stored value of -1 cannot be told apart
    // from "missing".
    for (auto* param : xml->getChildWithTagNameIterator("PARAM"))
        if (param->getStringAttribute("id") == parameterId)
            return param->getDoubleAttribute("value");
    return -1.0;
}

NimbraAudioProcessorEditor::AvailableAreaProvider fixedArea(int width, int height)
{
    // Width and height are captured by value; the component is ignored and the rectangle always
    // starts at 0,0.
    return [width, height](const juce::Component&) { return juce::Rectangle<int>(width, height); };
}

bool popupAppearedAndDismissed(int desktopWindowsBefore)
{
    auto& desktop = juce::Desktop::getInstance();
    // Checked before pumping too: a menu may already be open. Menus close themselves after a
    // while on a display where no window has focus, so the check does not wait long.
    pumpMessages(500, [&] { return desktop.getNumComponents() > desktopWindowsBefore; });
    // Read again after the wait, so it reports whether a window was there at the end and not only
    // at some moment during the wait.
    const bool appeared = desktop.getNumComponents() > desktopWindowsBefore;
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the menu's closing be handled before the caller goes on.
    pumpMessages(50);
    return appeared;
}

juce::AlertWindow* topAlert()
{
    // Null both when nothing is modal and when the modal component is not an alert window.
    return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
}

juce::TextButton* alertButton(juce::AlertWindow& alert, const juce::String& text)
{
    // Searches direct children only and returns the first text button whose caption matches
    // exactly.
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            if (button->getButtonText() == text)
                return button;
    return nullptr;
}

void clickAlertButton(juce::AlertWindow* alert, const juce::String& text)
{
    ASSERT_NE(alert, nullptr) << "no dialog to press " << text << " in";
    auto* button = alertButton(*alert, text);
    ASSERT_NE(button, nullptr) << "no button " << text;
    // SafePointer turns null if the dialog deletes itself, so the wait condition never touches a
    // freed window.
    juce::Component::SafePointer<juce::AlertWindow> window(alert);
    button->triggerClick();
    // The click and the modal callback both arrive as messages.
    pumpMessages(500, [&] { return window == nullptr || !window->isCurrentlyModal(); });
    // An extra 50 ms lets any follow-up messages from the modal callback run before the test
    // checks the result.
    pumpMessages(50);
}

void pressKey(juce::AlertWindow* alert, int keyCode)
{
    ASSERT_NE(alert, nullptr) << "no dialog to press a key in";
    juce::Component::SafePointer<juce::AlertWindow> window(alert);
    // Sent the way a focused window passes keys on; the alert handles its own shortcuts.
    static_cast<juce::Component*>(alert)->keyPressed(juce::KeyPress(keyCode));
    pumpMessages(500, [&] { return window == nullptr || !window->isCurrentlyModal(); });
    pumpMessages(50);
}

//==============================================================================
bool ScriptedProcessor::fails(const juce::String& operation, const juce::String& first,
                              const juce::String& second)
{
    // Recorded before the failure check, so a scripted failure still shows up, e.g. "rename(A,B)",
    // or "save(X)" when there is no second name.
    calls.push_back(operation + "(" + first + (second.isNotEmpty() ? "," + second : "") + ")");
    // With no failWhen set, nothing fails.
    return failWhen != nullptr && failWhen(operation, first, second);
}

juce::StringArray ScriptedProcessor::getFactoryPresetNames() const
{
    return real.getFactoryPresetNames();
}
juce::StringArray ScriptedProcessor::getUserPresetNames() const
{
    return real.getUserPresetNames();
}
void ScriptedProcessor::applyFactoryPreset(const juce::String& name)
{
    // applyFactoryPreset has no result, so a scripted failure just skips the real call.
    if (!fails("applyFactory", name))
        real.applyFactoryPreset(name);
}
bool ScriptedProcessor::saveUserPreset(const juce::String& name)
{
    // Short-circuits: a scripted failure returns false without calling the real processor, so
    // nothing changes on disk.
    return !fails("save", name) && real.saveUserPreset(name);
}
bool ScriptedProcessor::loadUserPreset(const juce::String& name)
{
    return !fails("load", name) && real.loadUserPreset(name);
}
bool ScriptedProcessor::deleteUserPreset(const juce::String& name)
{
    return !fails("delete", name) && real.deleteUserPreset(name);
}
bool ScriptedProcessor::renameUserPreset(const juce::String& oldName, const juce::String& newName)
{
    return !fails("rename", oldName, newName) && real.renameUserPreset(oldName, newName);
}
juce::String ScriptedProcessor::getCurrentPresetName() const
{
    return real.getCurrentPresetName();
}
juce::String ScriptedProcessor::getCurrentPresetDisplayName() const
{
    return real.getCurrentPresetDisplayName();
}
bool ScriptedProcessor::isCurrentPresetUser() const
{
    return real.isCurrentPresetUser();
}
bool ScriptedProcessor::canUndo() const
{
    return real.canUndo();
}
bool ScriptedProcessor::canRedo() const
{
    return real.canRedo();
}
void ScriptedProcessor::performUndo()
{
    // Undo and redo are recorded but never pass through fails(), so they cannot be scripted to
    // fail.
    calls.push_back("undo()");
    real.performUndo();
}
void ScriptedProcessor::performRedo()
{
    calls.push_back("redo()");
    real.performRedo();
}
} // namespace nimbra::test
