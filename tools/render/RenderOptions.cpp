/*
 * Turns command-line arguments into RenderOptions for the render tool. parseArguments walks the
 * list once, takes the following argument as the value for options that need one, and checks
 * numbers through parseNumber. It stops at the first problem and returns a one-line message in
 * ParseResult::error. usageText holds the help text that main prints for -h and --help.
 */
#include "RenderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace nimbra::render
{
std::optional<double> parseNumber(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(utf8.c_str(), &end);
    // The end pointer must reach the end of the text, so "12dB" is rejected. ERANGE rejects
    // overflow such as "1e999", and isfinite rejects the "nan" and "inf" forms that strtod
    // otherwise accepts.
    if (end != utf8.c_str() + utf8.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

juce::String usageText()
{
    return "usage: nimbra-render [options] [input-file]\n"
           "Renders an audio file (WAV, AIFF, FLAC) through Nimbra into a WAV file at the file's\n"
           "sample rate. Without an input file it renders a short built-in demo phrase.\n"
           "\n"
           "options:\n"
           "  -o, --output FILE   output WAV (default: <input>-nimbra.wav, or nimbra-demo.wav)\n"
           "  --preset NAME       start from a factory preset (exact name) or a user preset of\n"
           "                      that name; --set values apply on top\n"
           "  --set ID=VALUE      set a parameter by ID to a plain value, e.g. --set "
           "grainSize=250\n"
           "                      (repeatable; switches take 0 or 1, rateSync its choice index)\n"
           "  --block-size N      processing block size in samples (default 512)\n"
           "  --seed N            random seed for the grain scatter (default 1)\n"
           "  --tail SECONDS      audio rendered after the input ends (default: the 8 s tail)\n"
           "  -h, --help          show this text\n";
}

ParseResult parseArguments(const juce::StringArray& arguments)
{
    ParseResult result;
    auto& options = result.options;
    // Returns a copy of result with the error set; any options parsed so far stay in it, but
    // callers check error first.
    const auto fail = [&result](const juce::String& message)
    {
        result.error = message;
        return result;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // Advances i past the value, so the loop never treats it as an input file. When the value
        // is missing, value stays empty, and the messages below then show ''.
        const auto needsValue = [&](juce::String& value)
        {
            if (i + 1 >= arguments.size())
                return false;
            value = arguments[++i];
            return true;
        };

        juce::String value;
        if (argument == "-h" || argument == "--help")
        {
            options.showHelp = true;
        }
        else if (argument == "-o" || argument == "--output")
        {
            if (!needsValue(value) || value.isEmpty())
                return fail("missing file name after " + argument);
            // Relative paths are resolved against the working directory at parse time; a repeated
            // -o keeps the last one.
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        }
        else if (argument == "--preset")
        {
            if (!needsValue(value) || value.trim().isEmpty())
                return fail("missing preset name after --preset");
            options.preset = value;
        }
        else if (argument == "--set")
        {
            if (!needsValue(value) || !value.containsChar('='))
                return fail("--set needs ID=VALUE, e.g. --set grainSize=250");
            // The ID is trimmed, and parseNumber trims the text itself, so "grainSize = 250" gives
            // the ID grainSize and the value 250.
            const auto id = value.upToFirstOccurrenceOf("=", false, false).trim();
            const auto text = value.fromFirstOccurrenceOf("=", false, false);
            const auto number = parseNumber(text);
            if (!number)
                return fail("value for " + id + " is not a number: '" + text + "'");
            // Repeated IDs are all kept; applyParameters applies them in order, so the last one
            // wins.
            options.parameterValues.emplace_back(id, *number);
        }
        else if (argument == "--block-size")
        {
            const auto number = needsValue(value) ? parseNumber(value) : std::nullopt;
            // The floor check rejects "256.5", while "1e3" passes as 1000.
            if (!number || *number < 1 || *number > 65536 || *number != std::floor(*number))
                return fail("block size must be a whole number from 1 to 65536: '" + value + "'");
            options.blockSize = static_cast<int>(*number);
        }
        else if (argument == "--seed")
        {
            const auto number = needsValue(value) ? parseNumber(value) : std::nullopt;
            // The upper bound is the largest juce::uint32, so the cast below cannot overflow.
            if (!number || *number < 0 || *number > 4294967295.0 || *number != std::floor(*number))
                return fail("seed must be a whole number from 0 to 4294967295: '" + value + "'");
            options.seed = static_cast<juce::uint32>(*number);
        }
        else if (argument == "--tail")
        {
            const auto number = needsValue(value) ? parseNumber(value) : std::nullopt;
            // Fractional seconds are allowed, e.g. 2.5.
            if (!number || *number < 0 || *number > 3600)
                return fail("tail must be a number of seconds from 0 to 3600: '" + value + "'");
            options.tailSeconds = *number;
        }
        else if (argument.startsWith("-") && argument.length() > 1)
        {
            return fail("unknown option " + argument + " (see --help)");
        }
        else
        {
            if (options.input != juce::File())
                return fail("more than one input file given: " + argument);
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile(argument);
        }
    }
    return result;
}
} // namespace nimbra::render
