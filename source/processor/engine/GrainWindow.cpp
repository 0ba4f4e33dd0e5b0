#include "processor/engine/GrainWindow.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>
#include <array>

namespace nimbra::engine
{
namespace
{
// Linear interpolation over this many segments stays within a few single-precision ulps of
// the direct cosine, and costs a fraction of a cosine per voice and sample.
constexpr int tableSegments = 4096;

struct RaisedCosineTable
{
    std::array<float, tableSegments + 2> values{};

    RaisedCosineTable()
    {
        for (int i = 0; i <= tableSegments; ++i)
        {
            const double t = static_cast<double>(i) / tableSegments;
            values[static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 - 0.5 * std::cos(3.141592653589793 * t));
        }
        // Guard entry: t = 1 interpolates towards a copy of the last value.
        values[tableSegments + 1] = values[tableSegments];
    }
};

const RaisedCosineTable table;
} // namespace

int GrainWindow::effectiveFade(int length, int fadeLength)
{
    if (fadeLength <= 0)
        return 1;
    return std::min(std::max(1, (length - 1) / 2), fadeLength);
}

float GrainWindow::weight(int age, int length, int fadeLength)
{
    const int fade = effectiveFade(length, fadeLength);
    const int remaining = std::max(0, length - age - 1);
    float w = 1.0f;
    if (age < fade)
        w = 0.5f - 0.5f * std::cos(pi * static_cast<float>(age) / static_cast<float>(fade));
    if (remaining < fade)
        w *= 0.5f - 0.5f * std::cos(pi * static_cast<float>(remaining) / static_cast<float>(fade));
    return w;
}

float GrainWindow::raisedCosine(float t)
{
    const float scaled = t * static_cast<float>(tableSegments);
    const int index = static_cast<int>(scaled);
    const float fraction = scaled - static_cast<float>(index);
    const float a = table.values[static_cast<std::size_t>(index)];
    const float b = table.values[static_cast<std::size_t>(index) + 1];
    return a + (b - a) * fraction;
}
} // namespace nimbra::engine
