/*
 * Runs the Freeverb structure. The two inputs are summed, scaled by a small input gain and fed to
 * eight parallel damped comb filters per channel. Their summed output passes through four all-pass
 * filters in series, and the wet gains then mix it back with the dry signal. Each channel's comb
 * positions, sizes and damping memories live in a CombBank that points into the Line buffers, so
 * bindCombBanks must run after any resize. Damping, feedback and the gains reach the loop as
 * smoothed values that advance once per sample.
 */
#include "processor/engine/FreeverbCore.h"

#include <algorithm>

namespace nimbra::engine
{
namespace
{
// The library's guard against denormals: adding and removing 0.1 rounds tiny values to zero.
// Kept so the output matches the library bit for bit.
inline float undenormalise(float x)
{
    x += 0.1f;
    x -= 0.1f;
    return x;
}

// Returns the value stored one size ago minus the input, and stores the input plus half of that
// value.
inline float allPassStep(float* buffer, int& index, int size, float input)
{
    const float bufferedValue = buffer[index];
    buffer[index] = undenormalise(input + (bufferedValue * 0.5f));
    if (++index == size)
        index = 0;
    return bufferedValue - input;
}
} // namespace

// Works in passes across all eight combs (read, filter, write, advance), so each pass does the
// same arithmetic for every comb.
float FreeverbCore::CombBank::process(float input, float damp, float feedbackLevel)
{
    std::array<float, numCombs> output;
    for (std::size_t k = 0; k < numCombs; ++k)
        output[k] = buffers[k][index[k]];

    std::array<float, numCombs> written;
    for (std::size_t k = 0; k < numCombs; ++k)
    {
        // One-pole low-pass inside the feedback loop: a damp of 0 passes the comb output
        // unchanged.
        last[k] = undenormalise((output[k] * (1.0f - damp)) + (last[k] * damp));
        written[k] = undenormalise(input + (last[k] * feedbackLevel));
    }

    for (std::size_t k = 0; k < numCombs; ++k)
        buffers[k][index[k]] = written[k];
    for (std::size_t k = 0; k < numCombs; ++k)
        index[k] = index[k] + 1 == size[k] ? 0 : index[k] + 1;

    // Summed in comb order, as the library does.
    float sum = 0.0f;
    for (std::size_t k = 0; k < numCombs; ++k)
        sum += output[k];
    return sum;
}

// setSize may reallocate a buffer, so the bank's pointers, sizes, positions and damping memories
// are copied again after every resize.
void FreeverbCore::bindCombBanks()
{
    for (std::size_t c = 0; c < numChannels; ++c)
        for (std::size_t k = 0; k < numCombs; ++k)
        {
            combBanks[c].buffers[k] = combs[c][k].buffer.data();
            combBanks[c].index[k] = combs[c][k].index;
            combBanks[c].size[k] = combs[c][k].size;
            combBanks[c].last[k] = combs[c][k].last;
        }
}

void FreeverbCore::Line::setSize(int newSize)
{
    if (newSize != size)
    {
        index = 0;
        // The buffer holds at least one element even when the requested size is 0.
        buffer.assign(static_cast<std::size_t>(std::max(newSize, 1)), 0.0f);
        size = newSize;
    }
    // Clears even when the size is unchanged, so any sample-rate change silences the tail.
    clear();
}

void FreeverbCore::Line::clear()
{
    last = 0.0f;
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

FreeverbCore::FreeverbCore()
{
    setParameters(Parameters());
    setSampleRate(44100.0);
}

void FreeverbCore::setParameters(const Parameters& newParameters)
{
    // For example, wet level 0.33 and width 1 give wet 0.99, wetGain1 0.99 and wetGain2 0, so
    // neither channel picks up the other.
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;
    const float wet = newParameters.wetLevel * wetScaleFactor;
    dryGain.setTargetValue(newParameters.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue(0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue(0.5f * wet * (1.0f - newParameters.width));
    // When frozen, the input gain is 0 and updateDamping sets feedback to 1 with no damping, so
    // the combs only recirculate what they already hold.
    gain = isFrozen(newParameters.freezeMode) ? 0.0f : 0.015f;
    parameters = newParameters;
    updateDamping();
}

void FreeverbCore::updateDamping()
{
    if (isFrozen(parameters.freezeMode))
    {
        damping.setTargetValue(0.0f);
        feedback.setTargetValue(1.0f);
    }
    else
    {
        damping.setTargetValue(parameters.damping * 0.4f);
        // roomSize 0 to 1 maps to feedback 0.7 to 0.98; 0.5 gives 0.84.
        feedback.setTargetValue(parameters.roomSize * 0.28f + 0.7f);
    }
}

void FreeverbCore::setSampleRate(double sampleRate)
{
    static constexpr short combTunings[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr short allPassTunings[] = {556, 441, 341, 225};
    const int stereoSpread = 23;
    const auto intSampleRate = static_cast<int>(sampleRate);

    // The banks hold the running positions; a line keeps its position unless its size changes.
    for (std::size_t c = 0; c < numChannels; ++c)
        for (std::size_t k = 0; k < numCombs; ++k)
            combs[c][k].index = combBanks[c].index[k];

    for (std::size_t i = 0; i < numCombs; ++i)
    {
        // Sizes scale from 44100 Hz by integer division, which truncates: at 48000 Hz the first
        // left comb is 1214 samples and the right, tuned 23 longer, is 1239.
        combs[0][i].setSize((intSampleRate * combTunings[i]) / 44100);
        combs[1][i].setSize((intSampleRate * (combTunings[i] + stereoSpread)) / 44100);
    }
    for (std::size_t i = 0; i < numAllPasses; ++i)
    {
        allPasses[0][i].setSize((intSampleRate * allPassTunings[i]) / 44100);
        allPasses[1][i].setSize((intSampleRate * (allPassTunings[i] + stereoSpread)) / 44100);
    }
    bindCombBanks();

    const double smoothTime = 0.01;
    // SmoothedValue::reset snaps each value to its target, so right after this the gains, damping
    // and feedback take their set values without a ramp.
    damping.reset(sampleRate, smoothTime);
    feedback.reset(sampleRate, smoothTime);
    dryGain.reset(sampleRate, smoothTime);
    wetGain1.reset(sampleRate, smoothTime);
    wetGain2.reset(sampleRate, smoothTime);
}

void FreeverbCore::reset()
{
    // Clearing the Lines also clears what the banks read, since the bank pointers refer to the
    // same buffers; the banks' damping memories are zeroed separately below.
    for (auto& channel : combs)
        for (auto& line : channel)
            line.clear();
    for (auto& channel : allPasses)
        for (auto& line : channel)
            line.clear();
    // Like the library, a reset clears the lines but leaves their positions where they are.
    for (auto& bank : combBanks)
        bank.last.fill(0.0f);
}

void FreeverbCore::processStereo(float* left, float* right, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Both channels feed one mono input into the two comb banks.
        const float input = (left[i] + right[i]) * gain;
        float outL = 0, outR = 0;
        const float damp = damping.getNextValue();
        const float feedbackLevel = feedback.getNextValue();
        outL += combBanks[0].process(input, damp, feedbackLevel);
        outR += combBanks[1].process(input, damp, feedbackLevel);
        for (std::size_t j = 0; j < numAllPasses; ++j)
        {
            auto& l = allPasses[0][j];
            auto& r = allPasses[1][j];
            outL = allPassStep(l.buffer.data(), l.index, l.size, outL);
            outR = allPassStep(r.buffer.data(), r.index, r.size, outR);
        }
        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();
        const float wet2 = wetGain2.getNextValue();
        left[i] = outL * wet1 + outR * wet2 + left[i] * dry;
        right[i] = outR * wet1 + outL * wet2 + right[i] * dry;
    }
}

void FreeverbCore::processMono(float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float input = samples[i] * gain;
        float output = 0;
        const float damp = damping.getNextValue();
        const float feedbackLevel = feedback.getNextValue();
        output += combBanks[0].process(input, damp, feedbackLevel);
        for (std::size_t j = 0; j < numAllPasses; ++j)
        {
            auto& line = allPasses[0][j];
            output = allPassStep(line.buffer.data(), line.index, line.size, output);
        }
        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();
        samples[i] = output * wet1 + samples[i] * dry;
    }
}
} // namespace nimbra::engine
