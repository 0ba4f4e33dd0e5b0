#include "processor/PluginProcessor.h"

namespace
{
const juce::Identifier presetNameProperty{"uiCurrentPresetName"};
const juce::Identifier presetIsUserProperty{"uiCurrentPresetIsUser"};
const juce::Identifier presetModifiedProperty{"uiCurrentPresetModified"};
const juce::Identifier windowWidthProperty{"uiSavedWindowWidth"};
const juce::Identifier windowHeightProperty{"uiSavedWindowHeight"};
const juce::Identifier windowSizeSetProperty{"uiSavedWindowSizeSet"};
} // namespace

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

    suppressModifiedTracking.store(true);
    apvts.replaceState(tree.createCopy());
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
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr)
        return;

    restoreFullState(juce::ValueTree::fromXml(*xml), true);

    undoBeforeState = {};
    undoTransactionPending = false;
    undoManager.clearUndoHistory();
}
