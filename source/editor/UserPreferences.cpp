/*
 * Stores per-user GUI scale preferences in an XML properties file. initialise must run first:
 * until then userSettings returns null, every getter falls back to its default (scale "100",
 * auto-save off) and every setter does nothing. The default-scale getter only ever returns one of
 * the five names accepted by sanitizeGuiScalePreset.
 */
#include "editor/UserPreferences.h"

void UserPreferences::initialise(const juce::String& product, const juce::String& productVersion,
                                 const juce::String& company)
{
    productName = product;
    version = productVersion;
    shortCompanyName = company;

    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = ".settings";
    // The version is part of the folder path, so each product version keeps its own settings file.
    options.folderName = shortCompanyName + "/" + productName + "/version_" + version;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    appProperties.setStorageParameters(options);
    initialised = true;
}

juce::PropertiesFile* UserPreferences::userSettings() const
{
    return initialised ? appProperties.getUserSettings() : nullptr;
}

juce::File UserPreferences::getPreferencesFile() const
{
    if (auto* settings = userSettings())
        return settings->getFile();
    return {};
}

juce::String UserPreferences::sanitizeGuiScalePreset(const juce::String& value) const
{
    // Trimmed and lower-cased before matching: " 125 " gives "125", while "110" gives "100".
    const auto cleaned = value.trim().toLowerCase();
    for (const auto* allowed : {"50", "75", "100", "125", "150"})
        if (cleaned == allowed)
            return cleaned;
    return "100";
}

juce::String UserPreferences::getDefaultGuiScalePreset() const
{
    juce::String value = "100";
    if (auto* settings = userSettings())
        value = settings->getValue(defaultScaleKey, sanitizeGuiScalePreset("100"));
    return sanitizeGuiScalePreset(value);
}

void UserPreferences::saveDefaultGuiScalePreset(const juce::String& value)
{
    if (auto* settings = userSettings())
    {
        settings->setValue(defaultScaleKey, sanitizeGuiScalePreset(value));
        // Written at once rather than waiting for the three-second save delay set in initialise.
        settings->saveIfNeeded();
    }
}

bool UserPreferences::isGuiScaleAutoSaveEnabled() const
{
    if (auto* settings = userSettings())
        return settings->getBoolValue(autoSaveKey, false);
    return false;
}

void UserPreferences::saveGuiScaleAutoSaveEnabled(bool enabled)
{
    if (auto* settings = userSettings())
    {
        settings->setValue(autoSaveKey, enabled);
        settings->saveIfNeeded();
    }
}
