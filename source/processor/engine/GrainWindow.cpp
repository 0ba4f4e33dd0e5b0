/*
 * Computes a grain's window weight directly with std::cos, multiplying the rise and fall factors
 * wherever each applies.
 */
#include "processor/engine/GrainWindow.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>

namespace nimbra::engine
{
float GrainWindow::weight(int age, int length, int fadeLength)
{
    const int fade = effectiveFade(length, fadeLength);
    const int remaining = std::max(0, length - age - 1);
    float w = 1.0f;
    if (age < fade)
        w = 0.5f - 0.5f * std::cos(pi * static_cast<float>(age) / static_cast<float>(fade));
    // Length 10, fade 4, age 8: remaining is 1, so w = 0.5 - 0.5 cos(pi/4) ≈ 0.146.
    if (remaining < fade)
        w *= 0.5f - 0.5f * std::cos(pi * static_cast<float>(remaining) / static_cast<float>(fade));
    return w;
}
} // namespace nimbra::engine
