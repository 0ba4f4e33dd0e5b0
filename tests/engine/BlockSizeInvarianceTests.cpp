#include "EngineTestSupport.h"
#include "processor/ParameterIDs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace nimbra::test;
namespace id = nimbra::ParamID;

namespace
{
// A low rate keeps the 8 second capture short enough to fill and wrap within the test, where
// reversed grains started near its oldest audio run round onto the newest.
constexpr double rate = 6000.0;
// Every block size below divides this, so parameter changes land on the same sample for all.
constexpr int segmentSamples = 37 * 512;

using Settings = std::vector<std::pair<const char*, float>>;

// A busy pool: many overlapping grains both ways, heavy feedback, starts scattered from the
// newest to the oldest part of the capture, and every effect stage on.
const Settings busy = {{id::transform, 100.0f},   {id::grainSize, 150.0f}, {id::grainRate, 60.0f},
                       {id::density, 6.0f},       {id::rateSync, 0.0f},    {id::position, 100.0f},
                       {id::jitter, 100.0f},      {id::drift, 100.0f},     {id::reverse, 50.0f},
                       {id::spread, 100.0f},      {id::feedback, 85.0f},   {id::smooth, 62.0f},
                       {id::captureLength, 8.0f}, {id::hpf, 120.0f},       {id::lpf, 2500.0f},
                       {id::motion, 100.0f},      {id::diffuse, 100.0f},   {id::space, 100.0f},
                       {id::spaceSize, 100.0f},   {id::color, 100.0f},     {id::width, 190.0f},
                       {id::mix, 100.0f},         {id::freeze, 0.0f}};

void apply(NimbraAudioProcessor& processor, const Settings& settings)
{
    for (const auto& [parameterId, value] : settings)
        processor.apvts.getRawParameterValue(parameterId)->store(value);
}

// Runs the same seeded signal through a fresh processor in blocks of the given size, changing
// settings between segments: recording past a full capture, frozen, then recording again and
// reading the newest audio.
juce::AudioBuffer<float> render(int blockSize)
{
    NimbraAudioProcessor processor;
    apply(processor, busy);
    prepareSeeded(processor, rate, blockSize);

    auto signal = makeTone(2, 5 * segmentSamples, rate);
    const auto segment = [&](int index)
    {
        juce::AudioBuffer<float> view(signal.getArrayOfWritePointers(), 2, index * segmentSamples,
                                      segmentSamples);
        processInBlocks(processor, view, blockSize);
    };
    segment(0);
    segment(1);
    segment(2);
    processor.apvts.getRawParameterValue(id::freeze)->store(1.0f);
    segment(3);
    processor.apvts.getRawParameterValue(id::freeze)->store(0.0f);
    processor.apvts.getRawParameterValue(id::position)->store(0.0f);
    segment(4);
    EXPECT_GT(processor.activeGrainCount.load(), 0);
    return signal;
}
} // namespace

// How the host slices the audio must not change what comes out, beyond single-precision
// rounding: the engine may group samples internally, but never so that it shows.
TEST(BlockSizeInvariance, OutputDoesNotDependOnTheHostBlockSize)
{
    const auto reference = render(1);
    for (const int blockSize : {37, 512})
    {
        const auto output = render(blockSize);
        for (int channel = 0; channel < 2; ++channel)
        {
            float peak = 0.0f;
            for (int i = 0; i < reference.getNumSamples(); ++i)
                peak = std::max(peak, std::abs(reference.getSample(channel, i)));
            ASSERT_GT(peak, 0.01f);
            EXPECT_LE(maxAbsDifference(output, reference, channel, 0, reference.getNumSamples()),
                      1.0e-5f * peak)
                << "block size " << blockSize << ", channel " << channel;
        }
    }
}
