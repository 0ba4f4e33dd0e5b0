/*
 * Turns the tone controls and depth into state-variable filter coefficients for the high-pass and
 * low-pass stages, clamping each cutoff into a usable range first. setCutoffs() remembers its
 * inputs and recomputes only when one changes; reset() clears the filter memories and leaves the
 * coefficients alone.
 */
#include "processor/engine/ToneFilters.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>

namespace nimbra::engine
{
namespace
{
// Natural logs of the fully open cutoffs, so the depth interpolation needs std::log only for the
// set value.
constexpr float ln20 = 2.995732307434082f;
constexpr float ln20000 = 9.903487205505371f;

} // namespace

SvfCoefficients SvfCoefficients::forCutoff(float cutoffHz, double sampleRate)
{
    SvfCoefficients c;
    const float g = std::tan(pi * cutoffHz / static_cast<float>(sampleRate));
    c.a1 = 1.0f / (1.0f + g * (g + c.k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

float ToneFilters::effectiveHighPassHz(float hpfHz, float depth)
{
    const float hpf = clampTo(hpfHz, 20.0f, 5000.0f);
    // Depth 0.5, hpf 500 Hz: exp of the mean of ln 20 and ln 500 is sqrt(20 * 500) = 100 Hz.
    return std::exp(ln20 + depth * (std::log(hpf) - ln20));
}

float ToneFilters::effectiveLowPassHz(float lpfHz, float depth)
{
    const float lpf = clampTo(lpfHz, 400.0f, 20000.0f);
    return std::exp(ln20000 + depth * (std::log(lpf) - ln20000));
}

float ToneFilters::limitCutoffHz(float cutoffHz, double sampleRate)
{
    // At 44.1 kHz the bound is 19845 Hz, which a NaN or infinite cutoff also gets.
    const auto upper = std::max(80.0f, 0.45f * static_cast<float>(sampleRate));
    if (!std::isfinite(cutoffHz))
        return upper;
    if (cutoffHz < 20.0f)
        return 20.0f;
    return std::min(upper, cutoffHz);
}

void ToneFilters::setCutoffs(float hpfHz, float lpfHz, float depth, double sampleRate)
{
    // Controls rarely move between blocks: skip the transcendental functions when they did not.
    const CutoffInputs inputs{hpfHz, lpfHz, depth, sampleRate};
    if (inputs == lastInputs)
        return;
    lastInputs = inputs;

    const double rate = validSampleRate(sampleRate);
    highPass =
        SvfCoefficients::forCutoff(limitCutoffHz(effectiveHighPassHz(hpfHz, depth), rate), rate);
    lowPass =
        SvfCoefficients::forCutoff(limitCutoffHz(effectiveLowPassHz(lpfHz, depth), rate), rate);
}

void ToneFilters::reset()
{
    highPassMemory = {};
    lowPassMemory = {};
}

} // namespace nimbra::engine
