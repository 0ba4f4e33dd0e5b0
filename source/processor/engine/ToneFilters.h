#pragma once

#include "processor/engine/EngineMath.h"

namespace nimbra::engine
{
// Trapezoidal state-variable filter coefficients; k = 1.25 is a Q of 0.8.
struct SvfCoefficients
{
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f, k = 1.25f;

    static SvfCoefficients forCutoff(float cutoffHz, double sampleRate);
};

struct SvfState
{
    float ic1Left = 0.0f, ic2Left = 0.0f, ic1Right = 0.0f, ic2Right = 0.0f;
};

// High-pass then low-pass on the grain signal. The depth moves each cutoff geometrically from
// fully open (20 Hz, 20 kHz) towards its set value.
class ToneFilters
{
public:
    static float effectiveHighPassHz(float hpfHz, float depth);
    static float effectiveLowPassHz(float lpfHz, float depth);
    // Keeps a cutoff where the tangent stays finite and positive.
    static float limitCutoffHz(float cutoffHz, double sampleRate);

    void setCutoffs(float hpfHz, float lpfHz, float depth, double sampleRate);
    void reset();

    void process(float& left, float& right) { process(&left, &right, 1); }

    // High-pass then low-pass over a block, state kept in registers for the whole run.
    void process(float* left, float* right, int numSamples)
    {
        const SvfCoefficients hp = highPass;
        const SvfCoefficients lp = lowPass;
        SvfState hpState = highPassMemory;
        SvfState lpState = lowPassMemory;
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = lowPassTick(lp, highPassTick(hp, left[i], hpState.ic1Left, hpState.ic2Left),
                                  lpState.ic1Left, lpState.ic2Left);
            right[i] =
                lowPassTick(lp, highPassTick(hp, right[i], hpState.ic1Right, hpState.ic2Right),
                            lpState.ic1Right, lpState.ic2Right);
        }
        highPassMemory = hpState;
        lowPassMemory = lpState;
    }

    const SvfCoefficients& highPassCoefficients() const { return highPass; }
    const SvfCoefficients& lowPassCoefficients() const { return lowPass; }
    const SvfState& highPassState() const { return highPassMemory; }
    const SvfState& lowPassState() const { return lowPassMemory; }

private:
    static float highPassTick(const SvfCoefficients& c, float input, float& ic1, float& ic2)
    {
        const float e = input - ic2;
        const float band = c.a1 * ic1 + c.a2 * e;
        const float low = ic2 + c.a2 * ic1 + c.a3 * e;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        return finiteOrZero(input - c.k * band - low);
    }

    static float lowPassTick(const SvfCoefficients& c, float input, float& ic1, float& ic2)
    {
        const float e = input - ic2;
        const float band = c.a1 * ic1 + c.a2 * e;
        const float low = ic2 + c.a2 * ic1 + c.a3 * e;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        return finiteOrZero(low);
    }

    struct CutoffInputs
    {
        float hpfHz = -1.0f, lpfHz = -1.0f, depth = -1.0f; // never a real setting
        double sampleRate = 0.0;
        bool operator==(const CutoffInputs& other) const
        {
            return hpfHz == other.hpfHz && lpfHz == other.lpfHz && depth == other.depth &&
                   sampleRate == other.sampleRate;
        }
    };

    SvfCoefficients highPass, lowPass;
    CutoffInputs lastInputs;
    SvfState highPassMemory, lowPassMemory;
};
} // namespace nimbra::engine
