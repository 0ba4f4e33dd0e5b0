// nimbra-snapshot: paints the main panel, or the whole editor, into PNG files so a
// layout or drawing change can be reviewed without opening a host.
//
//   nimbra-snapshot [--width W]... [--out FOLDER] [--editor] [--power-off] [--ticks N]
//                   [--set id=value]...
//
// Every --width gives one file per view: panel-W.png (and editor-W.png with --editor).

#include "panel/NimbraGUI.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <iostream>

namespace
{
// Holds the snapshot settings; parse fills it and then checks it.
struct Options
{
    juce::Array<int> widths;
    juce::File outFolder = juce::File::getCurrentWorkingDirectory();
    bool editor = false;
    bool powerOff = false;
    int ticks = 40;
    juce::StringPairArray values;
};

void printUsage()
{
    std::cout << "usage: nimbra-snapshot [--width W]... [--out FOLDER] [--editor] [--power-off]\n"
                 "                       [--ticks N] [--set id=value]...\n"
                 "  --width W      panel width in pixels (repeatable, default 1120)\n"
                 "  --out FOLDER   where the PNG files go (default: current folder)\n"
                 "  --editor       also render the whole editor (menu bar and panel)\n"
                 "  --power-off    render with the power parameter off\n"
                 "  --ticks N      animation ticks to run before painting (default 40)\n"
                 "  --set id=v     set a parameter to a plain value, e.g. --set color=34\n";
}

// Returns false for an unknown argument, a --set without '=', or a width outside 1..8000. main
// then prints the usage text and exits with 2.
bool parse(const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto next = [&]() -> juce::String
        { return i + 1 < args.size() ? args[++i] : juce::String(); };

        if (arg == "--width")
            options.widths.add(next().getIntValue());
        else if (arg == "--out")
            options.outFolder = juce::File::getCurrentWorkingDirectory().getChildFile(next());
        else if (arg == "--editor")
            options.editor = true;
        else if (arg == "--power-off")
            options.powerOff = true;
        else if (arg == "--ticks")
            options.ticks = juce::jmax(0, next().getIntValue());
        else if (arg == "--set")
        {
            const auto pair = next();
            if (!pair.containsChar('='))
                return false;
            // StringPairArray::set replaces an existing key, so a repeated --set of the same ID
            // keeps its last value.
            options.values.set(pair.upToFirstOccurrenceOf("=", false, false),
                               pair.fromFirstOccurrenceOf("=", false, false));
        }
        else
            return false;
    }

    // The default 1120 is added only after the loop, so any explicit --width replaces it instead
    // of adding to it.
    if (options.widths.isEmpty())
        options.widths.add(1120);

    for (const auto w : options.widths)
        if (w <= 0 || w > 8000)
            return false;
    return true;
}

// Unlike the render tool, an unknown ID only prints a warning and the snapshot still runs. The
// value text is read with getFloatValue, so non-numeric text becomes 0.
void setPlain(NimbraAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.apvts.getParameter(id))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    else
        std::cerr << "unknown parameter: " << id << "\n";
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    // The old file is deleted first because juce::FileOutputStream writes after the existing
    // contents rather than replacing them.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk())
        return false;
    return juce::PNGImageFormat().writeImageToStream(image, stream);
}

juce::Image render(juce::Component& component)
{
    // Each side is clamped to at least one pixel, so a component with no size still gives a valid
    // image. The final true clears the image before painting.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()),
                      juce::jmax(1, component.getHeight()), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

// Runs the panel's animation without a message loop, so the cloud has moved and the
// power glow has settled as it would after a moment on screen.
void advance(juce::Component& root, int ticks)
{
    // Collects the root if it is a NimbraGUI, and then every NimbraGUI below it. This lets the
    // same call animate a bare panel or a panel inside the editor.
    juce::Array<NimbraGUI*> panels;
    if (auto* panel = dynamic_cast<NimbraGUI*>(&root))
        panels.add(panel);
    std::function<void(juce::Component&)> collect = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* panel = dynamic_cast<NimbraGUI*>(child))
                panels.add(panel);
            collect(*child);
        }
    };
    collect(root);

    // Each tick calls updateVisualGrains with 0.033 and then timerCallback, for every panel found.
    for (int i = 0; i < ticks; ++i)
        for (auto* panel : panels)
        {
            panel->updateVisualGrains(0.033f);
            panel->timerCallback();
        }
}

int run(const Options& options)
{
    // createDirectory also succeeds when the folder already exists; it fails only when the folder
    // cannot be made.
    if (!options.outFolder.createDirectory())
    {
        std::cerr << "cannot create " << options.outFolder.getFullPathName() << "\n";
        return 1;
    }

    NimbraAudioProcessor processor;
    // Power is switched off before the --set values, so an explicit --set power=... still
    // overrides it.
    if (options.powerOff)
        setPlain(processor, "power", 0.0f);
    for (const auto& key : options.values.getAllKeys())
        setPlain(processor, key, options.values[key].getFloatValue());

    for (const auto width : options.widths)
    {
        {
            // The inner scope destroys this panel before the editor for the same width is created.
            NimbraGUI panel(processor);
            // The panel keeps the 1120:607 shape; for example, width 800 gives 433.57, rounded to
            // 434.
            panel.setSize(width, juce::roundToInt((double)width * 607.0 / 1120.0));
            advance(panel, options.ticks);
            const auto file =
                options.outFolder.getChildFile("panel-" + juce::String(width) + ".png");
            if (!writePng(render(panel), file))
                return 1;
            std::cout << file.getFullPathName() << "\n";
        }

        if (options.editor)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
            if (editor == nullptr)
                return 1;
            // The editor height is width / 1.68; for example, 1120 gives 666.67, rounded to 667.
            editor->setSize(width, juce::roundToInt((double)width / 1.68));
            advance(*editor, options.ticks);
            const auto file =
                options.outFolder.getChildFile("editor-" + juce::String(width) + ".png");
            if (!writePng(render(*editor), file))
                return 1;
            std::cout << file.getFullPathName() << "\n";
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    Options options;
    // --help is checked before parsing because parse would reject it as an unknown argument. Help
    // exits with 0, and bad arguments print the usage text and exit with 2.
    if (args.contains("--help") || !parse(args, options))
    {
        printUsage();
        return args.contains("--help") ? 0 : 2;
    }

    // The JUCE runtime is started only after the arguments are accepted, so usage errors return
    // without initialising it.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return run(options);
}
