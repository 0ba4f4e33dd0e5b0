#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace nimbra::engine
{
// Derived from juce::Reverb (JUCE's juce_audio_basics module, ISC licence, copyright Raw
// Material Software Limited), which is itself based on Jezar's public-domain Freeverb.
//
// The same reverb as juce::Reverb, operation for operation, so its output is bit-identical;
// only the delay-line indices wrap with a compare instead of an integer division per line and
// sample, and each line's state stays in registers across a block.
class FreeverbCore
{
public:
    using Parameters = juce::Reverb::Parameters;

    FreeverbCore();

    const Parameters& getParameters() const { return parameters; }
    void setParameters(const Parameters& newParameters);
    void setSampleRate(double sampleRate);
    void reset();

    void processStereo(float* left, float* right, int numSamples);
    void processMono(float* samples, int numSamples);

private:
    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;
    static constexpr int numChannels = 2;

    struct Line
    {
        std::vector<float> buffer;
        int size = 0;
        int index = 0;
        float last = 0.0f; // comb filters only

        void setSize(int newSize);
        void clear();
    };

    static bool isFrozen(float freezeMode) { return freezeMode >= 0.5f; }
    void updateDamping();

    Parameters parameters;
    float gain = 0.015f;
    // One channel's eight combs side by side, so the per-sample arithmetic of all eight runs
    // as vector operations; only their reads and writes touch eight different lines.
    struct CombBank
    {
        std::array<float*, numCombs> buffers{};
        std::array<int, numCombs> index{};
        std::array<int, numCombs> size{};
        std::array<float, numCombs> last{};

        float process(float input, float damp, float feedbackLevel);
    };

    void bindCombBanks();

    std::array<std::array<Line, numCombs>, numChannels> combs;
    std::array<CombBank, numChannels> combBanks;
    std::array<std::array<Line, numAllPasses>, numChannels> allPasses;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
};
} // namespace nimbra::engine
