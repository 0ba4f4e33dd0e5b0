/*
 * Declares the processor, which plays three roles. It is the host-facing audio processor, the
 * preset and undo surface the editor calls through PresettableProcessor, and a listener on its own
 * parameters. Audio flows from processBlock through the engine stages declared below, via
 * dryBuffer and wetBuffer, and then out. The public atomics carry values between the audio thread
 * and the editor. Preset and undo members belong to the message thread, and currentPresetModified
 * is atomic because parameterChanged sets it from the audio thread.
 */
#pragma once

#include "processor/PresettableProcessor.h"
#include "processor/engine/CaptureBuffer.h"
#include "processor/engine/ColorStage.h"
#include "processor/engine/Diffuser.h"
#include "processor/engine/EngineParameters.h"
#include "processor/engine/GrainScheduler.h"
#include "processor/engine/GrainVoices.h"
#include "processor/engine/MotionDelay.h"
#include "processor/engine/OutputStage.h"
#include "processor/engine/SpaceReverb.h"
#include "processor/engine/ToneFilters.h"
#include "processor/engine/TransportTracker.h"
#include "processor/engine/WidthStage.h"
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

    // It is static so that apvts can be built from it in the constructor's initialiser list.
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
    // Eight seconds, the same span as the capture buffer's recording length.
    double getTailLengthSeconds() const override { return 8.0; }

    // There is a single fixed program; presets go through the PresettableProcessor calls instead.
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

    // clearEffectState resets the filters, motion, diffuser, drift and reverb. resetGrainEngine
    // does all of that and also clears the voices and restarts the scheduler clock.
    // clearCaptureBuffer empties the recording and zeroes captureFill.
    void clearEffectState();
    void resetGrainEngine();
    void clearCaptureBuffer();

    using Grain = nimbra::engine::Grain;

    // Makes the grain scatter reproducible (tests, offline renders): the generator starts from
    // this state now and after every prepareToPlay, instead of mixing in the clock.
    void setRandomSeed(juce::uint32 seed);

    // Read-only view of the engine stages, for tests and diagnostics.
    struct EngineView
    {
        // These are references into this processor, so a view is valid only while the processor
        // lives.
        const nimbra::engine::CaptureBuffer& capture;
        const nimbra::engine::GrainVoices& voices;
        const nimbra::engine::GrainScheduler& scheduler;
        const nimbra::engine::ToneFilters& toneFilters;
        const nimbra::engine::MotionDelay& motion;
        const nimbra::engine::Diffuser& diffuser;
        const nimbra::engine::SpaceReverb& space;
        // The smaller of the two scratch buffers' lengths, which is the largest block processBlock
        // renders instead of passing it straight through.
        int scratchCapacity;
    };
    EngineView inspectEngine() const;

    // Declared before parameterSource so it is constructed first, because parameterSource is built
    // from a reference to it.
    juce::AudioProcessorValueTreeState apvts;

    // Engine feed: read by the editor, written by the audio thread.
    std::atomic<double> preparedSampleRate{44100.0};
    // processBlock overwrites this every block with the tempo read from the play head.
    std::atomic<double> currentBpm{120.0};
    // Frames recorded so far, which never exceeds the capture length.
    std::atomic<int> captureFill{0};
    std::atomic<int> activeGrainCount{0};
    // The editor sets this to request a wipe. processBlock exchanges it back to false and resets
    // the grains and capture on the audio thread.
    std::atomic<bool> clearCaptureRequested{false};

private:
    // Undo (forwards = false) or redo one step of the history.
    void runHistoryStep(bool forwards);

    friend class FullStateUndoAction;

    // --- engine state (audio thread) ---
    void processEngine(int numSamples, const nimbra::engine::EngineParameterValues& values);
    // Mixes wet and dry through the width and output stages into the host buffer, and silences any
    // channels beyond the first two.
    void writeOutput(juce::AudioBuffer<float>& output, int numSamples);

    // Reads the parameter tree into one value set per block and once in prepareToPlay.
    nimbra::engine::ParameterSource parameterSource{apvts};
    // Two-channel scratch space: dry holds a copy of the input, with a mono input duplicated to
    // both channels, and wet holds the engine's output. prepareToPlay sizes both to the larger of
    // the host's block size and 16384 samples.
    juce::AudioBuffer<float> dryBuffer, wetBuffer;
    nimbra::engine::CaptureBuffer capture;
    nimbra::engine::GrainVoices voices;
    nimbra::engine::GrainScheduler scheduler;
    nimbra::engine::ToneFilters toneFilters;
    nimbra::engine::MotionDelay motionDelay;
    nimbra::engine::Diffuser diffuser;
    nimbra::engine::ColorStage colorStage;
    nimbra::engine::SpaceReverb space;
    nimbra::engine::WidthStage widthStage;
    nimbra::engine::OutputStage outputStage;
    nimbra::engine::TransportTracker transport;
    // When this is set, prepareToPlay reseeds from fixedRandomSeed instead of mixing in the
    // millisecond counter.
    bool randomSeedFixed = false;
    juce::uint32 fixedRandomSeed = 0;

    // --- presets and undo (message thread) ---
    juce::CriticalSection presetInfoLock;
    PresetManager presetManager;
    juce::UndoManager undoManager;

    // Starts as "Presets" until a preset name is set.
    juce::String currentPresetName{"Presets"};
    bool currentPresetIsUser = false;
    std::atomic<bool> currentPresetModified{false};
    // While this is true, parameterChanged leaves the modified flag alone.
    std::atomic<bool> suppressModifiedTracking{false};
    std::atomic<bool> undoRedoInProgress{false};

public:
    // Remembered editor size, written by the editor and carried in the state.
    std::atomic<bool> savedWindowSizeSet{false};
    // These defaults apply until the editor stores a size.
    std::atomic<float> savedWindowWidth{1120.0f};
    std::atomic<float> savedWindowHeight{667.0f};

private:
    bool undoTransactionPending = false;
    juce::ValueTree undoBeforeState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NimbraAudioProcessor)
};
