// nimbra-editor-shots: paints the editor into PNG files so the menu bar, its menus and dialogs
// can be reviewed without a host.
//
//   nimbra-editor-shots [--out FOLDER] [--ticks N]
//
// Always writes editor-75.png, editor-100.png and editor-150.png (a 1920 x 1055 screen area).
// With an X display (for example under xvfb-run -a) it also writes preset-browser.png,
// settings-menu.png, save-dialog.png and overwrite-dialog.png: menus and dialogs are windows
// of their own, so they need one. User presets and preferences go to a private temporary home
// folder, never to the real one.

#include "DevEnvironment.h"
#include "editor/PluginEditor.h"
#include "panel/NimbraGUI.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace juce
{
// The message loop's single step; the public loops are compiled out in this build.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void pump(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(2);
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk())
        return false;
    if (!juce::PNGImageFormat().writeImageToStream(image, stream))
        return false;
    std::cout << file.getFullPathName() << "\n";
    return true;
}

juce::Image render(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()),
                      juce::jmax(1, component.getHeight()), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

// Lets the panel's particle cloud move as it would after a moment on screen.
void advance(NimbraAudioProcessorEditor& editor, int ticks)
{
    for (int i = 0; i < ticks; ++i)
    {
        editor.getMainPanel().updateVisualGrains(0.033f);
        editor.getMainPanel().timerCallback();
    }
}

// The editor with a window of its own (a menu or dialog) painted over it where it sits; the
// picture grows where the window reaches beyond the editor.
juce::Image composite(NimbraAudioProcessorEditor& editor, juce::Component& window)
{
    const auto windowArea = window.getScreenBounds() - editor.getScreenPosition();
    const auto canvas = editor.getLocalBounds().getUnion(windowArea);
    juce::Image image(juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xff202428));
    g.drawImageAt(render(editor), -canvas.getX(), -canvas.getY());
    g.drawImageAt(render(window), windowArea.getX() - canvas.getX(),
                  windowArea.getY() - canvas.getY());
    return image;
}

juce::Component* newestDesktopWindow(int countBefore)
{
    auto& desktop = juce::Desktop::getInstance();
    return desktop.getNumComponents() > countBefore
               ? desktop.getComponent(desktop.getNumComponents() - 1)
               : nullptr;
}

int run(const juce::File& outFolder, int ticks, bool withDisplay)
{
    if (!outFolder.createDirectory())
    {
        std::cerr << "cannot create " << outFolder.getFullPathName() << "\n";
        return 1;
    }

    NimbraAudioProcessor processor;
    for (const auto* name : {"Glass Choir", "Night Bus", "Tape Bloom Variation"})
    {
        processor.applyFactoryPreset("Tape Bloom");
        processor.saveUserPreset(name);
    }
    processor.applyFactoryPreset("Deep Space");
    if (auto* mix = processor.apvts.getParameter("mix"))
        mix->setValueNotifyingHost(mix->convertTo0to1(40.0f)); // shows the " *" marker

    NimbraAudioProcessorEditor editor(processor, [](const juce::Component&)
                                      { return juce::Rectangle<int>(1920, 1055); });
    editor.getMenuBar().timerCallback();

    struct Scale
    {
        MenuBar::GuiScalePreset preset;
        const char* name;
    };
    for (const auto& scale : {Scale{MenuBar::percent75, "75"}, Scale{MenuBar::percent150, "150"},
                              Scale{MenuBar::percent100, "100"}})
    {
        editor.getMenuBar().onGuiScalePresetChanged(scale.preset);
        advance(editor, ticks);
        if (!writePng(render(editor),
                      outFolder.getChildFile("editor-" + juce::String(scale.name) + ".png")))
            return 1;
    }

    if (!withDisplay)
    {
        std::cout << "no X display: menus and dialogs skipped (run under xvfb-run -a)\n";
        return 0;
    }

    editor.setTopLeftPosition(0, 0);
    editor.addToDesktop(0);
    editor.setVisible(true);
    pump(100);
    auto& bar = editor.getMenuBar();

    const auto shootMenu = [&](juce::Button& button, const char* fileName)
    {
        const int before = juce::Desktop::getInstance().getNumComponents();
        button.onClick();
        auto* menu = newestDesktopWindow(before);
        const bool ok =
            menu != nullptr && writePng(composite(editor, *menu), outFolder.getChildFile(fileName));
        juce::PopupMenu::dismissAllActiveMenus();
        pump(50);
        return ok;
    };
    if (!shootMenu(bar.getPresetButton(), "preset-browser.png") ||
        !shootMenu(bar.getSettingsButton(), "settings-menu.png"))
        return 1;

    const auto shootDialog = [&](const char* fileName)
    {
        auto* dialog =
            dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        const bool ok = dialog != nullptr &&
                        writePng(composite(editor, *dialog), outFolder.getChildFile(fileName));
        return ok ? dialog : nullptr;
    };

    bar.getSaveButton().onClick();
    auto* save = shootDialog("save-dialog.png");
    if (save == nullptr)
        return 1;
    save->getTextEditor("presetName")->setText("Night Bus");
    save->exitModalState(1);
    pump(100);
    auto* overwrite = shootDialog("overwrite-dialog.png");
    if (overwrite == nullptr)
        return 1;
    overwrite->exitModalState(0);
    pump(100);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::File outFolder = juce::File::getCurrentWorkingDirectory();
    int ticks = 40;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--out" && i + 1 < argc)
            outFolder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        else if (arg == "--ticks" && i + 1 < argc)
            ticks = juce::jmax(0, juce::String(argv[++i]).getIntValue());
        else
        {
            std::cout << "usage: nimbra-editor-shots [--out FOLDER] [--ticks N]\n";
            return arg == "--help" ? 0 : 2;
        }
    }

    const auto home = nimbra::dev::usePrivateHome("nimbra-editor-shots");
    const bool withDisplay = nimbra::dev::prepareBareXDisplay();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        result = run(outFolder, ticks, withDisplay);
    }
    juce::File(home).deleteRecursively();
    return result;
}
