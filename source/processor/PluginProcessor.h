#pragma once

#include "processor/PresettableProcessor.h"
#include "state/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class NimbraAudioProcessor : public juce::AudioProcessor,
                             public PresettableProcessor,
                             public juce::AudioProcessorValueTreeState::Listener
{
public:
    NimbraAudioProcessor();
    ~NimbraAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // juce::AudioProcessor
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Nimbra"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 8.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // PresettableProcessor
    juce::StringArray getFactoryPresetNames() const override;
    juce::StringArray getUserPresetNames() const override;
    void applyFactoryPreset(const juce::String& name) override;
    bool saveUserPreset(const juce::String& name) override;
    bool loadUserPreset(const juce::String& name) override;
    bool deleteUserPreset(const juce::String& name) override;
    bool renameUserPreset(const juce::String& oldName, const juce::String& newName) override;
    juce::String getCurrentPresetName() const override;
    juce::String getCurrentPresetDisplayName() const override;
    bool isCurrentPresetUser() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    void performUndo() override;
    void performRedo() override;

    // juce::AudioProcessorValueTreeState::Listener
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // Full state: the parameters plus current preset and remembered editor size.
    juce::ValueTree createFullState();
    void restoreFullState(const juce::ValueTree& tree, bool applyPresetInfo);
    void setCurrentPresetInfo(const juce::String& name, bool isUser, bool modified);

    // Undo transactions bracket one user edit; the commit records a step only on change.
    void beginUndoTransaction(const juce::String& name);
    void commitUndoTransactionIfNeeded();
    const juce::UndoManager& getUndoManager() const noexcept { return undoManager; }

    void clearEffectState();
    void resetGrainEngine();
    void clearCaptureBuffer();

    juce::AudioProcessorValueTreeState apvts;

    // Engine feed: read by the editor, written by the audio thread.
    std::atomic<double> preparedSampleRate{44100.0};
    std::atomic<double> currentBpm{120.0};
    std::atomic<int> captureFill{0};
    std::atomic<int> activeGrainCount{0};
    std::atomic<bool> clearCaptureRequested{false};

private:
    friend class FullStateUndoAction;

    // --- engine state (audio thread) ---

    // --- presets and undo (message thread) ---
    juce::CriticalSection presetInfoLock;
    PresetManager presetManager;
    juce::UndoManager undoManager;

    juce::String currentPresetName{"Presets"};
    bool currentPresetIsUser = false;
    std::atomic<bool> currentPresetModified{false};
    std::atomic<bool> suppressModifiedTracking{false};
    std::atomic<bool> undoRedoInProgress{false};

public:
    // Remembered editor size, written by the editor and carried in the state.
    std::atomic<bool> savedWindowSizeSet{false};
    std::atomic<float> savedWindowWidth{1120.0f};
    std::atomic<float> savedWindowHeight{667.0f};

private:
    bool undoTransactionPending = false;
    juce::ValueTree undoBeforeState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NimbraAudioProcessor)
};
