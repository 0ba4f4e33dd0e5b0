#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Per-user preferences shared by every editor window: the default GUI scale and whether
// choosing a scale makes it the default.
class UserPreferences
{
public:
    static constexpr const char* defaultScaleKey = "defaultGuiScalePreset";
    static constexpr const char* autoSaveKey = "guiScaleAutoSaveEnabled";

    void initialise(const juce::String& productName, const juce::String& version,
                    const juce::String& shortCompanyName);
    bool isInitialised() const noexcept { return initialised; }

    juce::String sanitizeGuiScalePreset(const juce::String& value) const;

    // Stored default scale name, already sanitised; "100" while unavailable.
    juce::String getDefaultGuiScalePreset() const;
    void saveDefaultGuiScalePreset(const juce::String& value);

    bool isGuiScaleAutoSaveEnabled() const;
    void saveGuiScaleAutoSaveEnabled(bool enabled);

    // The file the preferences live in (whether or not it exists yet).
    juce::File getPreferencesFile() const;

private:
    juce::PropertiesFile* userSettings() const;

    juce::String productName;
    juce::String version;
    juce::String shortCompanyName;
    mutable juce::ApplicationProperties appProperties;
    bool initialised = false;
};
