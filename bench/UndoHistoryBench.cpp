#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace
{
size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void recordStep(NimbraAudioProcessor& processor, int step)
{
    processor.beginUndoTransaction("Edit Nimbra");
    auto* position = processor.apvts.getParameter(nimbra::ParamID::position);
    position->setValueNotifyingHost(position->convertTo0to1((float)(step % 10000) * 0.01f));
    processor.commitUndoTransactionIfNeeded();
}
} // namespace

// Heap held by a full undo history: the figure that matters for long sessions with many
// plug-in instances. Also times how long recording the whole history takes.
static void BM_UndoHistoryFull(benchmark::State& state)
{
    const int steps = (int)state.range(0);
    for (auto _ : state)
    {
        NimbraAudioProcessor processor;
        recordStep(processor, 0);
        malloc_trim(0);
        const auto before = heapInUse();

        for (int step = 1; step <= steps; ++step)
            recordStep(processor, step);

        malloc_trim(0);
        const auto held = (double)(heapInUse() - before);
        state.counters["heapMB"] = held / (1024.0 * 1024.0);
        state.counters["bytesPerStep"] = held / steps;
    }
}
BENCHMARK(BM_UndoHistoryFull)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// What one edit costs on the message thread: two snapshots, a comparison and the packed step.
static void BM_UndoCommitOneStep(benchmark::State& state)
{
    NimbraAudioProcessor processor;
    int step = 0;
    for (auto _ : state)
        recordStep(processor, ++step);
}
BENCHMARK(BM_UndoCommitOneStep)->Unit(benchmark::kMicrosecond);

// A factory preset holds the audio callback lock for its whole run, undo step included:
// this is how long the audio thread may wait for it.
static void BM_ApplyFactoryPreset(benchmark::State& state)
{
    NimbraAudioProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    const auto names = processor.getFactoryPresetNames();
    int index = 0;
    for (auto _ : state)
        processor.applyFactoryPreset(names[index++ % names.size()]);
}
BENCHMARK(BM_ApplyFactoryPreset)->Unit(benchmark::kMicrosecond);
