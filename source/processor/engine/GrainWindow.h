#pragma once

#include <array>
#include <cmath>

namespace nimbra::engine
{
// 0.5 - 0.5 cos(pi t) sampled on [0, 1]. Linear interpolation over this many segments stays
// within a few single-precision ulps of the direct cosine, at a fraction of its cost per voice
// and sample.
struct RaisedCosineTable
{
    static constexpr int segments = 4096;

    RaisedCosineTable()
    {
        for (int i = 0; i <= segments; ++i)
        {
            const double t = static_cast<double>(i) / segments;
            values[static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 - 0.5 * std::cos(3.141592653589793 * t));
        }
        // Guard entry: t = 1 interpolates towards a copy of the last value.
        values[segments + 1] = values[segments];
    }

    std::array<float, segments + 2> values{};
};

inline const RaisedCosineTable raisedCosineTable;

// Raised-cosine rise and fall with a flat top. The first and last samples weigh 0, so a grain
// of n samples is audible for n - 2 of them.
struct GrainWindow
{
    // The fade actually used for a grain of this length and requested fade.
    static int effectiveFade(int length, int fadeLength)
    {
        if (fadeLength <= 0)
            return 1;
        const int longest = (length - 1) / 2 > 1 ? (length - 1) / 2 : 1;
        return fadeLength < longest ? fadeLength : longest;
    }

    // Weight at a given age, computed directly with the cosine.
    static float weight(int age, int length, int fadeLength);

    // 0.5 - 0.5 cos(pi t) for t in [0, 1], from the table: the voices call this per sample.
    static float raisedCosine(float t)
    {
        const float scaled = t * static_cast<float>(RaisedCosineTable::segments);
        // t is never negative, so a plain int conversion truncates towards the lower entry.
        const int index = static_cast<int>(scaled);
        const float fraction = scaled - static_cast<float>(index);
        const float* values = raisedCosineTable.values.data();
        const float a = values[index];
        return a + (values[index + 1] - a) * fraction;
    }
};
} // namespace nimbra::engine
