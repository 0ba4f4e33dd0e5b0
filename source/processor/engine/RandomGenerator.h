#pragma once

#include <cstdint>

namespace nimbra::engine
{
// 32-bit xorshift: cheap, allocation-free, and reproducible from a seed.
struct RandomGenerator
{
    static constexpr std::uint32_t initialState = 0x8F3D2A17u;

    std::uint32_t state = initialState;

    // Uniform in [0, 1) from the low 24 bits, which a float holds exactly.
    float nextUnit()
    {
        std::uint32_t x = state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        if (x == 0)
            x = initialState;
        state = x;
        return static_cast<float>(x & 0xFFFFFFu) * (1.0f / 16777216.0f);
    }
};
} // namespace nimbra::engine
