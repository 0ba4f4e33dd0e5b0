#pragma once

#include <juce_data_structures/juce_data_structures.h>

// User presets: one XML file of the full state per preset, in a per-user folder.
class PresetManager
{
public:
    void setCompanyFolderName(const juce::String& name) { companyFolderName = name; }
    void setProductName(const juce::String& name) { productName = name; }
    void setProductVersion(const juce::String& version) { productVersion = version; }

    juce::File getBaseDirectory() const;
    juce::File getPresetDirectory() const;
    juce::File getPresetFile(const juce::String& name) const;

    // The file name a preset name maps to, without the folder.
    static juce::String sanitisedFileName(const juce::String& name);

    juce::StringArray getUserPresetNames() const;
    bool savePreset(const juce::String& name, const juce::ValueTree& tree) const;
    bool renamePreset(const juce::String& oldName, const juce::String& newName) const;

private:
    juce::String companyFolderName;
    juce::String productName;
    juce::String productVersion;
};
