/*
 * Constructs the processor with stereo buses and its parameter tree, and links every parameter to
 * the modified-preset flag. It accepts only bus layouts where input and output are the same mono
 * or stereo set.
 */
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/ParameterIDs.h"

NimbraAudioProcessor::NimbraAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "PARAMETERS", createParameterLayout())
{
    // Every ID registered here is removed again in the destructor, so both loops must walk the
    // same list.
    for (const auto* id : nimbra::ParamID::all)
        apvts.addParameterListener(id, this);

    presetManager.setProductName("Nimbra");
    presetManager.setProductVersion("1.0.1");
    presetManager.setCompanyFolderName("VeskerAudio");
}

NimbraAudioProcessor::~NimbraAudioProcessor()
{
    for (const auto* id : nimbra::ParamID::all)
        apvts.removeParameterListener(id, this);
}

bool NimbraAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    // Input must equal output, so a mono input with a stereo output is rejected.
    return layouts.getMainInputChannelSet() == output;
}

// The ID and value are ignored: any parameter change marks the current preset as modified.
void NimbraAudioProcessor::parameterChanged(const juce::String&, float)
{
    // Runs on the audio thread for host automation: one lock-free exchange, nothing more.
    if (!suppressModifiedTracking.load())
        currentPresetModified.exchange(true);
}

juce::AudioProcessorEditor* NimbraAudioProcessor::createEditor()
{
    return new NimbraAudioProcessorEditor(*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NimbraAudioProcessor();
}
