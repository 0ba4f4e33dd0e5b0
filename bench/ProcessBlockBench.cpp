/*
 * Times processBlock at 48 kHz with the defaults and two settings lists, each at block sizes 64
 * and 512, then times two stereo reverbs on the same input. Each processBlock run builds a fresh
 * processor, applies the settings, seeds and prepares it, then feeds it blocks cut from a looping
 * one-second source. Three seconds run untimed, then each iteration times one block. Afterwards it
 * reports the grain count left at the end and how many seconds of audio were processed per second
 * of run time.
 */
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "processor/engine/FreeverbCore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
namespace id = nimbra::ParamID;

constexpr double sampleRate = 48000.0;

using Settings = std::vector<std::pair<const char*, float>>;

// The factory preset "Event Horizon": the busiest of the presets.
const Settings eventHorizon = {
    {id::transform, 100.0f}, {id::grainSize, 46.0f}, {id::grainRate, 34.0f},
    {id::density, 6.0f},     {id::position, 82.0f},  {id::jitter, 88.0f},
    {id::drift, 78.0f},      {id::reverse, 52.0f},   {id::spread, 100.0f},
    {id::feedback, 18.0f},   {id::smooth, 42.0f},    {id::captureLength, 8.0f},
    {id::rateSync, 0.0f},    {id::width, 190.0f},    {id::hpf, 120.0f},
    {id::lpf, 5200.0f},      {id::motion, 46.0f},    {id::diffuse, 74.0f},
    {id::space, 58.0f},      {id::spaceSize, 88.0f}, {id::color, 22.0f},
    {id::mix, 100.0f},       {id::freeze, 0.0f}};

// All 96 voices sounding (6 grains per onset at 60 Hz, each 800 ms) with every stage working.
const Settings saturatedPool = {
    {id::transform, 100.0f},   {id::grainSize, 800.0f}, {id::grainRate, 60.0f},
    {id::density, 6.0f},       {id::rateSync, 0.0f},    {id::position, 50.0f},
    {id::jitter, 100.0f},      {id::drift, 100.0f},     {id::reverse, 50.0f},
    {id::spread, 100.0f},      {id::feedback, 85.0f},   {id::smooth, 62.0f},
    {id::captureLength, 8.0f}, {id::hpf, 120.0f},       {id::lpf, 5200.0f},
    {id::motion, 100.0f},      {id::diffuse, 100.0f},   {id::space, 100.0f},
    {id::spaceSize, 100.0f},   {id::color, 100.0f},     {id::width, 190.0f},
    {id::mix, 100.0f}};

// Writes each plain value in list order, converting it to the parameter's normalised 0 to 1 range
// before setValueNotifyingHost.
void apply(NimbraAudioProcessor& processor, const Settings& settings)
{
    for (const auto& [parameterId, value] : settings)
    {
        auto* parameter = processor.apvts.getParameter(parameterId);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }
}

// One second of a stereo phrase-like test signal: two detuned tones with a slow tremolo.
juce::AudioBuffer<float> makeSource()
{
    const int length = static_cast<int>(sampleRate);
    juce::AudioBuffer<float> source(2, length);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // The envelope swings between 0 and 1 three times a second: at t = 1/12 s it is 1, so each
        // channel peaks at 0.4.
        const double envelope = 0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t);
        source.setSample(0, i,
                         static_cast<float>(0.4 * envelope * std::sin(2.0 * M_PI * 220.0 * t)));
        source.setSample(1, i,
                         static_cast<float>(0.4 * envelope * std::sin(2.0 * M_PI * 331.0 * t)));
    }
    return source;
}

void processBlockBenchmark(benchmark::State& state, const Settings* settings)
{
    const int blockSize = static_cast<int>(state.range(0));
    NimbraAudioProcessor processor;
    if (settings != nullptr)
        apply(processor, *settings);
    // Seeded with the same fixed value in every run, after the parameters are set and before
    // preparation.
    processor.setRandomSeed(1);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const auto source = makeSource();
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    int readPosition = 0;
    // Refills the block from the source with wraparound, because processBlock overwrites it in
    // place. With 512 samples, the block read at 47616 takes samples 47616 to 47999 and then 0 to
    // 127, leaving readPosition at 128.
    const auto nextBlock = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                block.setSample(c, i,
                                source.getSample(c, (readPosition + i) % source.getNumSamples()));
        readPosition = (readPosition + blockSize) % source.getNumSamples();
        processor.processBlock(block, midi);
    };

    // Three seconds first, so the capture holds audio and the pool has reached its steady state.
    for (int done = 0; done < 3 * static_cast<int>(sampleRate); done += blockSize)
        nextBlock();

    // Only the copy into the block and processBlock are timed; the rate counter divides audio
    // seconds (10000 iterations of 512 samples is about 106.7 s) by the measured time.
    for (auto _ : state)
    {
        nextBlock();
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }

    // Read once after timing, so this is the count at the end of the last block, not an average.
    state.counters["grains"] = processor.activeGrainCount.load();
    // Seconds of audio per second of CPU time.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * blockSize / sampleRate,
                           benchmark::Counter::kIsRate);
}
} // namespace

// The captured pointer picks the settings, with null keeping the processor's defaults; each Arg
// becomes state.range(0), the block size.
BENCHMARK_CAPTURE(processBlockBenchmark, Defaults, nullptr)
    ->Name("ProcessBlock/Defaults")
    ->Arg(64)
    ->Arg(512);
BENCHMARK_CAPTURE(processBlockBenchmark, EventHorizon, &eventHorizon)
    ->Name("ProcessBlock/EventHorizon")
    ->Arg(64)
    ->Arg(512);
BENCHMARK_CAPTURE(processBlockBenchmark, SaturatedPool, &saturatedPool)
    ->Name("ProcessBlock/SaturatedPool")
    ->Arg(64)
    ->Arg(512);

namespace
{
// ReverbType needs setSampleRate, setParameters taking juce::Reverb::Parameters, and
// processStereo. Only the wet level differs from the parameter defaults. The buffers are processed
// in place, so from the second iteration on each block is the previous output rather than the
// constant 0.1 and -0.1 start.
template <typename ReverbType>
void reverbBenchmark(benchmark::State& state)
{
    ReverbType reverb;
    reverb.setSampleRate(sampleRate);
    juce::Reverb::Parameters p;
    p.wetLevel = 0.3f;
    reverb.setParameters(p);
    std::vector<float> left(512, 0.1f), right(512, -0.1f);
    for (auto _ : state)
    {
        reverb.processStereo(left.data(), right.data(), 512);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 512 / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK_TEMPLATE(reverbBenchmark, juce::Reverb)->Name("Reverb/Library");
BENCHMARK_TEMPLATE(reverbBenchmark, nimbra::engine::FreeverbCore)->Name("Reverb/Port");
