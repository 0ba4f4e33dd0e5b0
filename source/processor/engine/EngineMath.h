#pragma once

#include <cmath>
#include <cstdint>

namespace nimbra::engine
{
// The oscillators wrap at the single-precision value of 2π, so their period matches the
// float constant the rest of the engine uses.
inline constexpr double twoPi = 6.2831854820251465;
inline constexpr float pi = 3.1415927410125732f;

// Values above this threshold count as "on" for every amount that can switch a stage off.
inline constexpr float amountThreshold = 0.00001f;

template <typename T>
constexpr T clampTo(T value, T low, T high)
{
    return value < low ? low : (high < value ? high : value);
}

inline float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Where the input enters the engine: a non-finite sample becomes silence and an absurdly loud
// one is bounded, so neither can poison the recursive stages (reverb, diffuser, delays) whose
// state would otherwise stay NaN or infinite long after the sample has passed. The bound is
// 96 dB above full scale, far beyond any real signal.
inline constexpr float engineInputLimit = 65536.0f;

inline float engineInputSample(float sample)
{
    return std::isfinite(sample) ? clampTo(sample, -engineInputLimit, engineInputLimit) : 0.0f;
}

// Every use of the sample rate goes through this, so a bad host value never reaches a division.
inline double validSampleRate(double sampleRate)
{
    return std::isfinite(sampleRate) && sampleRate > 1.0 ? sampleRate : 44100.0;
}

// Rounds to nearest with halves away from zero.
inline int nearestInt(double value)
{
    return static_cast<int>(std::round(value));
}

// A 0..100 percent control as a 0..1 fraction.
inline float unitFromPercent(float percent)
{
    return clampTo(finiteOrZero(percent) * 0.01f, 0.0f, 1.0f);
}

// Reduces a position into [0, length) by floating-point remainder.
inline double wrapPosition(double position, double length)
{
    double reduced = std::fmod(position, length);
    if (reduced < 0.0)
        reduced += length;
    return reduced;
}
} // namespace nimbra::engine
