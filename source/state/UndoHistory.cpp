#include "processor/PluginProcessor.h"

bool NimbraAudioProcessor::canUndo() const { return undoManager.canUndo(); }
bool NimbraAudioProcessor::canRedo() const { return undoManager.canRedo(); }

void NimbraAudioProcessor::beginUndoTransaction(const juce::String&) {}
void NimbraAudioProcessor::commitUndoTransactionIfNeeded() {}
void NimbraAudioProcessor::performUndo() {}
void NimbraAudioProcessor::performRedo() {}
