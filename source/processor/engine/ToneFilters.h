#pragma once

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

    void process(float& left, float& right);

    const SvfCoefficients& highPassCoefficients() const { return highPass; }
    const SvfCoefficients& lowPassCoefficients() const { return lowPass; }
    const SvfState& highPassState() const { return highPassMemory; }
    const SvfState& lowPassState() const { return lowPassMemory; }

private:
    SvfCoefficients highPass, lowPass;
    SvfState highPassMemory, lowPassMemory;
};
} // namespace nimbra::engine
