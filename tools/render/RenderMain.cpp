/*
 * Command-line tool that renders audio through NimbraAudioProcessor offline into a WAV file. main
 * turns argv into a StringArray, parses it, and then either prints the usage text or passes the
 * options to run. run chooses the source (a reader for the input file, or the synthesised demo
 * phrase) and derives and checks the output path. It then builds the processor, with a mono layout
 * for mono input, applies the preset and then the single parameter values, prepares it at the
 * source rate, and calls renderToWav. Every error path prints one line to stderr and exits with
 * status 1.
 */
#include "DemoPhrase.h"
#include "OfflineRenderer.h"
#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>
#include <unistd.h>

using namespace nimbra::render;

namespace
{
// A source longer than this gets a progress bar; at 48000 Hz that means more than 1,440,000
// samples.
constexpr double progressBarThresholdSeconds = 30.0;

// Returns the exit status so that callers can write return failWith(...) in one step.
int failWith(const juce::String& message)
{
    std::cerr << "nimbra-render: error: " << message << std::endl;
    return 1;
}

// Draws "[#####.....]  50%" in place on the terminal.
void drawProgress(double fraction)
{
    constexpr int width = 40;
    // Static, so the bar is redrawn only when the whole percentage changes. For example, fraction
    // 0.5 gives percent 50 and filled 20, which draws 20 '#' and 20 '.'.
    static int lastPercent = -1;
    const int percent = static_cast<int>(fraction * 100.0);
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    const int filled = static_cast<int>(fraction * width);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '.');
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
    // The newline at 100% makes the "Rendered ..." message start on a fresh line instead of after
    // the bar.
    if (percent >= 100)
        std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

// Exact names only: the menu's fallback to "Event Horizon" would turn a typo into a render.
juce::String applyPreset(NimbraAudioProcessor& processor, const juce::String& name)
{
    // The factory list is checked first, so a factory name wins over a user preset with the same
    // name.
    if (processor.getFactoryPresetNames().contains(name))
    {
        processor.applyFactoryPreset(name);
        return {};
    }
    if (processor.loadUserPreset(name))
        return {};
    return "unknown preset '" + name + "': neither a factory preset nor a user preset";
}

juce::String applyParameters(NimbraAudioProcessor& processor, const RenderOptions& options)
{
    // Values are applied in command-line order, so a repeated ID ends on its last value. Each
    // plain value goes through the parameter's own range into 0..1.
    for (const auto& [id, value] : options.parameterValues)
    {
        auto* parameter = processor.apvts.getParameter(id);
        // Stops at the first unknown ID. Earlier values are already set, but run then exits
        // anyway.
        if (parameter == nullptr)
            return "unknown parameter '" + id + "'";
        parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(value)));
    }
    return {};
}

int run(const RenderOptions& options)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    RenderSource source;
    // The reader and the demo buffer live in run's scope because the read lambdas capture them by
    // reference, and renderToWav calls those lambdas later.
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demo;
    juce::File output = options.output;

    if (options.input != juce::File())
    {
        if (!options.input.existsAsFile())
            return failWith("input file not found: " + options.input.getFullPathName());
        reader.reset(formats.createReaderFor(options.input));
        if (reader == nullptr || reader->sampleRate <= 0 || reader->numChannels == 0)
            return failWith("cannot read audio from " + options.input.getFullPathName() +
                            " (WAV, AIFF and FLAC are supported)");
        source.sampleRate = reader->sampleRate;
        // A mono file keeps one channel, and any reader with more channels is rendered as stereo.
        // The read lambda then asks the reader for its right channel only when dest has more than
        // one channel.
        source.numChannels = reader->numChannels == 1 ? 1 : 2;
        source.lengthSamples = reader->lengthInSamples;
        source.read = [&reader](juce::AudioBuffer<float>& dest, juce::int64 start, int n)
        { return reader->read(&dest, 0, n, start, true, dest.getNumChannels() > 1); };
        // The default output sits next to the input, so "take.flac" becomes "take-nimbra.wav".
        if (output == juce::File())
            output = options.input.getSiblingFile(options.input.getFileNameWithoutExtension() +
                                                  "-nimbra.wav");
    }
    else
    {
        demo = synthesiseDemoPhrase();
        source.sampleRate = demoSampleRate;
        source.numChannels = 2;
        source.lengthSamples = demo.getNumSamples();
        source.read = [&demo](juce::AudioBuffer<float>& dest, juce::int64 start, int n)
        {
            for (int c = 0; c < dest.getNumChannels(); ++c)
                dest.copyFrom(c, 0, demo, c, static_cast<int>(start), n);
            return true;
        };
        if (output == juce::File())
            output = juce::File::getCurrentWorkingDirectory().getChildFile("nimbra-demo.wav");
    }

    // getLinkedTarget resolves symbolic links, so a link that points at the input is refused too.
    // All path checks run before the processor is built.
    if (options.input != juce::File() &&
        output.getLinkedTarget() == options.input.getLinkedTarget())
        return failWith("refusing to overwrite the input file " + output.getFullPathName());
    if (output.isDirectory())
        return failWith("output is a folder: " + output.getFullPathName());
    if (!output.getParentDirectory().isDirectory())
        return failWith("output folder does not exist: " +
                        output.getParentDirectory().getFullPathName());

    NimbraAudioProcessor processor;
    // The mono layout is set before presets and prepareToPlay, so the processor is prepared for
    // the channel count it will actually receive.
    if (source.numChannels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add(juce::AudioChannelSet::mono());
        mono.outputBuses.add(juce::AudioChannelSet::mono());
        processor.setBusesLayout(mono);
    }
    // The preset goes first so that --set values override it.
    if (options.preset)
        if (const auto error = applyPreset(processor, *options.preset); error.isNotEmpty())
            return failWith(error);
    if (const auto error = applyParameters(processor, options); error.isNotEmpty())
        return failWith(error);

    // The seed and the rate and block details are set before prepareToPlay, so preparation already
    // sees the render's sample rate and block size.
    processor.setRandomSeed(options.seed);
    processor.setRateAndBufferSizeDetails(source.sampleRate, options.blockSize);
    processor.prepareToPlay(source.sampleRate, options.blockSize);

    RenderSettings settings;
    settings.blockSize = options.blockSize;
    // This uses the processor's reported tail after the preset and parameters are applied. For
    // example, 8 s at 44100 Hz gives 352800 tail samples.
    const double tailSeconds = options.tailSeconds.value_or(processor.getTailLengthSeconds());
    settings.tailSamples = static_cast<juce::int64>(std::llround(tailSeconds * source.sampleRate));

    // Only a terminal gets the bar, so redirected stderr is not filled with carriage-return
    // redraws.
    const bool showProgress =
        isatty(fileno(stderr)) != 0 &&
        source.lengthSamples > progressBarThresholdSeconds * source.sampleRate;
    const auto error = renderToWav(processor, source, settings, output,
                                   showProgress ? drawProgress : std::function<void(double)>{});
    // Resources are released whether or not the render failed.
    processor.releaseResources();
    if (error.isNotEmpty())
        return failWith(error);

    std::cout << "Rendered " << (options.input == juce::File() ? "the demo phrase" : "input")
              << " to " << output.getFullPathName() << std::endl;
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    // The JUCE runtime is started before argument parsing because parsing already builds
    // juce::File and juce::String objects.
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    // --help is honoured only if the whole argument list parses. Any parse error is reported
    // first, with status 1.
    const auto parsed = parseArguments(arguments);
    if (parsed.error.isNotEmpty())
        return failWith(parsed.error);
    if (parsed.options.showHelp)
    {
        std::cout << usageText();
        return 0;
    }
    return run(parsed.options);
}
