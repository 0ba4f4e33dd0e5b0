#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace nimbra::render
{
struct RenderOptions
{
    juce::File input;                   // empty: render the built-in demo phrase
    juce::File output;                  // empty: derived from the input, or nimbra-demo.wav
    std::optional<juce::String> preset; // applied before parameterValues
    std::vector<std::pair<juce::String, double>> parameterValues;
    int blockSize = 512;
    juce::uint32 seed = 1;
    std::optional<double> tailSeconds; // default: the processor's reported tail
    bool showHelp = false;
};

struct ParseResult
{
    RenderOptions options;
    juce::String error; // one line; empty on success
};

ParseResult parseArguments(const juce::StringArray& arguments);

// A whole, finite number, or nothing ("250", "-7.5", "1e3"; not "abc", "12dB", "nan").
std::optional<double> parseNumber(const juce::String& text);

juce::String usageText();
} // namespace nimbra::render
