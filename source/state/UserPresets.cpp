/*
 * Connects the processor to PresetManager. Saving writes the full state to the preset's file.
 * Loading restores a file as one undo step while keeping the track's output and power. Deleting or
 * renaming updates the shown preset when it is the one affected.
 */
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "state/StateTree.h"

juce::StringArray NimbraAudioProcessor::getUserPresetNames() const
{
    return presetManager.getUserPresetNames();
}

bool NimbraAudioProcessor::saveUserPreset(const juce::String& name)
{
    // The preset info changes only after the file has been written.
    if (!presetManager.savePreset(name, createFullState()))
        return false;

    setCurrentPresetInfo(name, true, false);
    return true;
}

bool NimbraAudioProcessor::loadUserPreset(const juce::String& name)
{
    using nimbra::state::readPlainValue;
    using nimbra::state::setPlainValueNotifying;

    const auto file = presetManager.getPresetFile(name);
    // Every check up to the parse happens before the undo transaction begins, so a failed load
    // changes nothing and records nothing.
    if (!file.existsAsFile())
        return false;

    const auto xml = juce::parseXML(file);
    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid())
        return false;

    // A preset carries a sound, not the level or bypass the user has set on this track.
    const auto keptOutput = readPlainValue(apvts, nimbra::ParamID::output);
    const auto keptPower = readPlainValue(apvts, nimbra::ParamID::power);

    beginUndoTransaction("Load User Preset");
    // Passing false ignores the preset name and flags stored in the file; the name is set from the
    // request below.
    restoreFullState(tree, false);

    // The flag is set while output and power are written back over the values the file carried.
    suppressModifiedTracking.store(true);
    setPlainValueNotifying(apvts, nimbra::ParamID::output, keptOutput);
    setPlainValueNotifying(apvts, nimbra::ParamID::power, keptPower);
    suppressModifiedTracking.store(false);

    setCurrentPresetInfo(name, true, false);
    commitUndoTransactionIfNeeded();
    return true;
}

bool NimbraAudioProcessor::deleteUserPreset(const juce::String& name)
{
    const auto file = presetManager.getPresetFile(name);
    if (!file.existsAsFile() || !file.deleteFile())
        return false;

    // Compares with the requested name, so a preset shown under another name is not reset to
    // "Presets".
    if (getCurrentPresetName() == name)
        setCurrentPresetInfo("Presets", false, false);
    return true;
}

bool NimbraAudioProcessor::renameUserPreset(const juce::String& oldName,
                                            const juce::String& newName)
{
    if (!presetManager.renamePreset(oldName, newName))
        return false;

    // The shown name follows the rename only when the renamed preset was the current one.
    if (getCurrentPresetName() == oldName)
        setCurrentPresetInfo(newName, true, false);
    return true;
}
