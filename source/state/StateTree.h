#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra::state
{
// Root properties of the full-state tree. Stored in host projects and preset files.
inline const juce::Identifier presetNameProperty{"uiCurrentPresetName"};
inline const juce::Identifier presetIsUserProperty{"uiCurrentPresetIsUser"};
inline const juce::Identifier presetModifiedProperty{"uiCurrentPresetModified"};
inline const juce::Identifier windowWidthProperty{"uiSavedWindowWidth"};
inline const juce::Identifier windowHeightProperty{"uiSavedWindowHeight"};
inline const juce::Identifier windowSizeSetProperty{"uiSavedWindowSizeSet"};

// The parameter tree's own layout: one "PARAM" child per parameter.
inline const juce::Identifier paramType{"PARAM"};
inline const juce::Identifier idProperty{"id"};
inline const juce::Identifier valueProperty{"value"};

// A copy of a stored tree that is safe to hand to the parameter tree: every child bound to a
// parameter holds the in-range value the parameter will take (a missing value becomes the
// default), a parameter without a child gets one holding its current value, and the root
// takes the live tree's type.
juce::ValueTree makeRestorableCopy(const juce::ValueTree& source,
                                   juce::AudioProcessorValueTreeState& parameters);

// Writes a plain value the way a host or preset does, so every listener hears it.
void setPlainValueNotifying(juce::AudioProcessorValueTreeState& parameters,
                            const juce::String& parameterID, float plainValue);

// The parameter's current plain value, 0 if there is no such parameter.
float readPlainValue(juce::AudioProcessorValueTreeState& parameters,
                     const juce::String& parameterID);
} // namespace nimbra::state
