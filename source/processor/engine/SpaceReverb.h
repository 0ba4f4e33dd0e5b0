#pragma once

#include "processor/engine/FreeverbCore.h"

namespace nimbra::engine
{
// The "space" reverb over the whole wet block: the library's reverb algorithm (as FreeverbCore,
// which reproduces juce::Reverb bit for bit, faster).
class SpaceReverb
{
public:
    // The library reverb doubles the dry level it is given; we halve ours so that a wet amount
    // of 0 passes the signal at unity instead of +6 dB.
    static constexpr float libraryDryScale = 2.0f;

    // The settings as the sound design states them (dry level in plain gain).
    static juce::Reverb::Parameters designParameters(float spaceAmount, float sizeAmount);
    // What the reverb is given: the same, with the library's dry scaling undone.
    static juce::Reverb::Parameters libraryParameters(float spaceAmount, float sizeAmount);

    void prepare(double sampleRate);
    void reset();

    // Per block: space s already scaled by the depth; size z is not.
    void setAmounts(float spaceAmount, float sizeAmount);

    void process(float* left, float* right, int numSamples);

    const juce::Reverb::Parameters& getParameters() const { return reverb.getParameters(); }

private:
    FreeverbCore reverb;
};
} // namespace nimbra::engine
