/*
 * Maps preset names to XML files in a per-user folder built from the home directory and the
 * company, product and version set on the manager. It lists, saves and renames those files; every
 * path goes through sanitisedFileName.
 */
#include "state/PresetManager.h"

juce::File PresetManager::getBaseDirectory() const
{
    // The path is built as Library/Application Support/<company>/<product>/version_<version> under
    // the home directory.
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile("Library")
        .getChildFile("Application Support")
        .getChildFile(companyFolderName)
        .getChildFile(productName)
        .getChildFile("version_" + productVersion);
}

juce::File PresetManager::getPresetDirectory() const
{
    return getBaseDirectory().getChildFile("Presets");
}

juce::String PresetManager::sanitisedFileName(const juce::String& name)
{
    // Only letters, digits, space, underscore and hyphen survive, so " My: Pad! " becomes "My
    // Pad.xml". A name with nothing left becomes "Preset.xml". Different names can therefore map
    // to the same file.
    const auto kept = name.trim().retainCharacters(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");
    return (kept.isEmpty() ? juce::String("Preset") : kept) + ".xml";
}

juce::File PresetManager::getPresetFile(const juce::String& name) const
{
    return getPresetDirectory().getChildFile(sanitisedFileName(name));
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;
    const auto folder = getPresetDirectory();
    if (!folder.isDirectory())
        return names;

    // Names are read back from the file names, so they are the sanitised forms, not necessarily
    // the names given at save time. Subfolders are not searched.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.xml"))
        names.add(file.getFileNameWithoutExtension());

    // The sort ignores case.
    names.sort(true);
    return names;
}

bool PresetManager::savePreset(const juce::String& name, const juce::ValueTree& tree) const
{
    const auto folder = getPresetDirectory();
    if (!folder.isDirectory())
        folder.createDirectory();

    if (!tree.isValid())
        return false;

    const auto xml = tree.createXml();
    if (xml == nullptr)
        return false;

    // Writes over any existing file with the same sanitised name.
    return xml->writeTo(getPresetFile(name));
}

bool PresetManager::renamePreset(const juce::String& oldName, const juce::String& newName) const
{
    const auto oldFile = getPresetFile(oldName);
    if (!oldFile.existsAsFile() || newName.trim().isEmpty())
        return false;

    const auto newFile = getPresetFile(newName);
    // Renaming refuses to replace a file. This includes a new name that sanitises to the old file
    // itself.
    if (newFile.existsAsFile())
        return false;

    return oldFile.moveFileTo(newFile);
}
