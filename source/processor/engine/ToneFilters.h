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

    void process(float& left, float& right)
    {
        auto& hp = highPassMemory;
        auto& lp = lowPassMemory;
        left = lowPassTick(highPassTick(left, hp.ic1Left, hp.ic2Left), lp.ic1Left, lp.ic2Left);
        right =
            lowPassTick(highPassTick(right, hp.ic1Right, hp.ic2Right), lp.ic1Right, lp.ic2Right);
    }

    const SvfCoefficients& highPassCoefficients() const { return highPass; }
    const SvfCoefficients& lowPassCoefficients() const { return lowPass; }
    const SvfState& highPassState() const { return highPassMemory; }
    const SvfState& lowPassState() const { return lowPassMemory; }

private:
    float highPassTick(float input, float& ic1, float& ic2) const
    {
        const auto& c = highPass;
        const float e = input - ic2;
        const float band = c.a1 * ic1 + c.a2 * e;
        const float low = ic2 + c.a2 * ic1 + c.a3 * e;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        return finiteOrZero(input - c.k * band - low);
    }

    float lowPassTick(float input, float& ic1, float& ic2) const
    {
        const auto& c = lowPass;
        const float e = input - ic2;
        const float band = c.a1 * ic1 + c.a2 * e;
        const float low = ic2 + c.a2 * ic1 + c.a3 * e;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        return finiteOrZero(low);
    }

    SvfCoefficients highPass, lowPass;
    SvfState highPassMemory, lowPassMemory;
};
} // namespace nimbra::engine
