/*
 * Keeps the current preset's name and user flag under presetInfoLock, and its modified flag in an
 * atomic. The name and user flag are always read and written together, while the modified flag is
 * read without taking the lock.
 */
#include "processor/PluginProcessor.h"

void NimbraAudioProcessor::setCurrentPresetInfo(const juce::String& name, bool isUser,
                                                bool modified)
{
    {
        const juce::ScopedLock lock(presetInfoLock);
        // An empty name is stored as "Presets".
        currentPresetName = name.isEmpty() ? juce::String("Presets") : name;
        currentPresetIsUser = isUser;
    }
    currentPresetModified.exchange(modified);
}

juce::String NimbraAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock(presetInfoLock);
    return currentPresetName;
}

bool NimbraAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock lock(presetInfoLock);
    return currentPresetIsUser;
}

juce::String NimbraAudioProcessor::getCurrentPresetDisplayName() const
{
    const bool modified = currentPresetModified.load();
    juce::String name;
    {
        const juce::ScopedLock lock(presetInfoLock);
        name = currentPresetName;
    }
    if (name.isEmpty())
        name = "Presets";
    // A modified preset shows with a trailing marker, for example "Deep Space *".
    return modified ? name + " *" : name;
}
