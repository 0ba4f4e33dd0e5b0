/*
 * Builds the plugin's parameter list in host order: two switches, many percentages, time and
 * frequency ranges, an integer density and a rate-sync choice. Float parameters share a 0.01 step
 * and percent ones run linearly from 0. The two filter ranges get a skew computed so that a chosen
 * frequency sits at mid-travel.
 */
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// This step is shared by every float parameter, so values move in hundredths of their unit, such
// as 0.01 ms or 0.01 Hz.
constexpr float valueGrid = 0.01f;

// The skew that puts centreHz at the middle of the control travel, in the precision the
// range itself uses.
float skewForCentre(float start, float end, float centreHz)
{
    // With skew s the range maps travel p to start + (end - start) * p^(1/s). Setting p = 0.5 at
    // centreHz gives s = log 0.5 / log of the centre's proportion. For the HPF, (180 - 20) / 4980
    // ≈ 0.0321, so s ≈ 0.20. centreHz must lie strictly between start and end.
    return std::log(0.5f) / std::log((centreHz - start) / (end - start));
}

void addFloat(ParameterList& list, const char* id, const char* name, float start, float end,
              float skew, float defaultValue)
{
    // Every parameter is created with version 1 of its ID.
    list.push_back(std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{id, 1}, name, juce::NormalisableRange<float>(start, end, valueGrid, skew),
        defaultValue));
}

void addPercent(ParameterList& list, const char* id, const char* name, float defaultValue,
                float end = 100.0f)
{
    // The range is linear from 0 to end. end defaults to 100, but feedback stops at 85 and width
    // goes to 200.
    addFloat(list, id, name, 0.0f, end, 1.0f, defaultValue);
}
} // namespace

Layout NimbraAudioProcessor::createParameterLayout()
{
    using namespace nimbra;
    // The push order below is the order the parameters take in the layout.
    ParameterList list;

    list.push_back(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{ParamID::power, 1},
                                                              "Power", true));
    addPercent(list, ParamID::transform, "Transform", 55.0f);
    // A skew below 1 gives more of the control's travel to the low end of the range.
    addFloat(list, ParamID::grainSize, "Grain Size", 8.0f, 800.0f, 0.45f, 120.0f);
    addFloat(list, ParamID::grainRate, "Grain Rate", 0.5f, 60.0f, 0.45f, 14.0f);
    list.push_back(std::make_unique<juce::AudioParameterInt>(juce::ParameterID{ParamID::density, 1},
                                                             "Density", 1, 6, 2));
    addPercent(list, ParamID::position, "Position", 12.0f);
    addPercent(list, ParamID::jitter, "Jitter", 8.0f);
    addPercent(list, ParamID::drift, "Drift", 20.0f);
    addPercent(list, ParamID::reverse, "Reverse", 0.0f);
    addPercent(list, ParamID::spread, "Spread", 35.0f);
    addPercent(list, ParamID::feedback, "Grain Feedback", 0.0f, 85.0f);
    addPercent(list, ParamID::smooth, "Smooth", 62.0f);
    addFloat(list, ParamID::captureLength, "Capture Length", 1.0f, 8.0f, 0.65f, 4.0f);
    list.push_back(std::make_unique<juce::AudioParameterChoice>(
        juce::ParameterID{ParamID::rateSync, 1}, "Rate Sync",
        juce::StringArray{"Free", "1/4", "1/8", "1/16", "1/32"}, 0));
    list.push_back(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{ParamID::freeze, 1},
                                                              "Freeze", false));
    // The HPF defaults to the bottom of its range and the LPF to the top of its range.
    addFloat(list, ParamID::hpf, "HPF", 20.0f, 5000.0f, skewForCentre(20.0f, 5000.0f, 180.0f),
             20.0f);
    addFloat(list, ParamID::lpf, "LPF", 400.0f, 20000.0f, skewForCentre(400.0f, 20000.0f, 5000.0f),
             20000.0f);
    addPercent(list, ParamID::motion, "Motion", 0.0f);
    addPercent(list, ParamID::diffuse, "Diffuse", 0.0f);
    addPercent(list, ParamID::space, "Space", 8.0f);
    addPercent(list, ParamID::spaceSize, "Space Size", 58.0f);
    addPercent(list, ParamID::color, "Color", 0.0f);
    addPercent(list, ParamID::width, "Width", 100.0f, 200.0f);
    addPercent(list, ParamID::mix, "Mix", 100.0f);
    addFloat(list, ParamID::output, "Output", -18.0f, 12.0f, 1.0f, 0.0f);

    // The owned parameters are handed over to the returned layout.
    return {list.begin(), list.end()};
}
