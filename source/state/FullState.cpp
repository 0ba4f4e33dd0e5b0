#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "state/StateTree.h"

#include <cmath>

namespace
{
constexpr juce::uint32 stateBlobMagic = 0x21324356; // "VC2!" read little-endian

juce::uint32 readLittleEndian32(const juce::uint8* bytes)
{
    return (juce::uint32)bytes[0] | ((juce::uint32)bytes[1] << 8) | ((juce::uint32)bytes[2] << 16) |
           ((juce::uint32)bytes[3] << 24);
}

// The plain value a parameter will actually hold for a stored "value". Text, nan, inf and
// out-of-range numbers would otherwise reach the parameter unchecked: the framework pushes
// the property straight through convertTo0to1, where nan survives the clamp.
double sanitisedPlainValue(const juce::RangedAudioParameter& parameter, const juce::var* stored)
{
    if (stored == nullptr)
        return parameter.convertFrom0to1(parameter.getDefaultValue());

    auto value = static_cast<double>(*stored);
    if (!std::isfinite(value))
        value = 0.0;

    const auto& range = parameter.getNormalisableRange();
    value = juce::jlimit((double)range.start, (double)range.end, value);
    return parameter.convertFrom0to1(parameter.convertTo0to1((float)value));
}
} // namespace

namespace nimbra::state
{
juce::ValueTree makeRestorableCopy(const juce::ValueTree& source,
                                   juce::AudioProcessorValueTreeState& parameters)
{
    // The live tree keeps its own type, whatever a blob or file called its root.
    juce::ValueTree result(parameters.state.getType());
    result.copyPropertiesAndChildrenFrom(source, nullptr);

    for (const auto* parameterID : nimbra::ParamID::all)
    {
        auto* parameter = parameters.getParameter(parameterID);
        if (parameter == nullptr)
            continue;

        const juce::var id(parameter->paramID);
        bool found = false;

        // The parameter tree binds any direct child by its "id", so every match is cleaned.
        for (auto child : result)
        {
            if (child.getProperty(idProperty) != id)
                continue;
            found = true;
            const auto value =
                sanitisedPlainValue(*parameter, child.getPropertyPointer(valueProperty));
            child.setProperty(valueProperty, value, nullptr);
        }

        // Left alone, the framework would add an empty child and reset the parameter to its
        // default. A state that does not mention a parameter keeps its value instead, and the
        // child records that value so the next save keeps it too.
        if (!found)
        {
            juce::ValueTree child(paramType);
            child.setProperty(idProperty, id, nullptr);
            child.setProperty(valueProperty,
                              (double)parameter->convertFrom0to1(parameter->getValue()), nullptr);
            result.appendChild(child, nullptr);
        }
    }

    return result;
}

void setPlainValueNotifying(juce::AudioProcessorValueTreeState& parameters,
                            const juce::String& parameterID, float plainValue)
{
    if (auto* parameter = parameters.getParameter(parameterID))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

float readPlainValue(juce::AudioProcessorValueTreeState& parameters,
                     const juce::String& parameterID)
{
    if (const auto* raw = parameters.getRawParameterValue(parameterID))
        return raw->load();
    return 0.0f;
}
} // namespace nimbra::state

using namespace nimbra::state;

juce::ValueTree NimbraAudioProcessor::createFullState()
{
    auto tree = apvts.copyState();

    {
        const juce::ScopedLock lock(presetInfoLock);
        tree.setProperty(presetNameProperty, currentPresetName, nullptr);
        tree.setProperty(presetIsUserProperty, currentPresetIsUser, nullptr);
    }

    tree.setProperty(presetModifiedProperty, currentPresetModified.load(), nullptr);
    tree.setProperty(windowWidthProperty, (double)savedWindowWidth.load(), nullptr);
    tree.setProperty(windowHeightProperty, (double)savedWindowHeight.load(), nullptr);
    tree.setProperty(windowSizeSetProperty, savedWindowSizeSet.load(), nullptr);
    return tree;
}

void NimbraAudioProcessor::restoreFullState(const juce::ValueTree& tree, bool applyPresetInfo)
{
    if (!tree.isValid())
        return;

    const juce::ScopedLock audioLock(getCallbackLock());

    const auto name = tree.getProperty(presetNameProperty, "Presets").toString();
    const bool isUser = tree.getProperty(presetIsUserProperty, false);
    const bool modified = tree.getProperty(presetModifiedProperty, false);
    const double width = tree.getProperty(windowWidthProperty, (double)savedWindowWidth.load());
    const double height = tree.getProperty(windowHeightProperty, (double)savedWindowHeight.load());
    const bool sizeSet = tree.getProperty(windowSizeSetProperty, false);

    auto restorable = makeRestorableCopy(tree, apvts);

    suppressModifiedTracking.store(true);
    apvts.replaceState(restorable);
    suppressModifiedTracking.store(false);

    if (applyPresetInfo)
        setCurrentPresetInfo(name, isUser, modified);

    if (sizeSet)
    {
        savedWindowWidth.store((float)width);
        savedWindowHeight.store((float)height);
        savedWindowSizeSet.store(true);
    }
    else
    {
        savedWindowSizeSet.store(false);
    }

    resetGrainEngine();
}

void NimbraAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto tree = createFullState();
    if (!tree.isValid())
        return;

    if (const auto xml = tree.createXml())
    {
        destData.reset();
        copyXmlToBinary(*xml, destData);
    }
}

void NimbraAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    // Read by hand: the stored length is unsigned, and a length past the end of the blob
    // means the text runs to the end.
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (readLittleEndian32(bytes) != stateBlobMagic)
        return;

    const auto storedLength = readLittleEndian32(bytes + 4);
    if (storedLength == 0)
        return;

    const auto available = (size_t)sizeInBytes - 8;
    const auto textLength = juce::jmin((size_t)storedLength, available);
    const auto xml = juce::parseXML(
        juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), (int)textLength));
    if (xml == nullptr)
        return;

    restoreFullState(juce::ValueTree::fromXml(*xml), true);

    undoBeforeState = {};
    undoTransactionPending = false;
    undoManager.clearUndoHistory();
}
