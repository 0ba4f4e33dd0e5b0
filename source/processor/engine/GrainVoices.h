#pragma once

#include "processor/engine/Grain.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace nimbra::engine
{
class CaptureBuffer;

// What the voices produce for one sample.
struct GrainFrame
{
    float sumLeft = 0.0f, sumRight = 0.0f;       // feeds the depth crossfade
    float outputLeft = 0.0f, outputRight = 0.0f; // feeds the capture feedback
};

// The fixed pool of grain voices. Records are never allocated, only switched on and off; a
// bit per voice lets the render skip silent voices while keeping index order for the sum.
class GrainVoices
{
public:
    static constexpr int poolSize = 96;

    void reset();

    // Lowest inactive slot, or -1 when all voices sound.
    int findFreeSlot() const;
    void start(int slot, const Grain& grain);

    GrainFrame render(const CaptureBuffer& capture);

    int countActive() const;
    const Grain& grain(int slot) const { return grains[static_cast<std::size_t>(slot)]; }

private:
    static constexpr int maskWords = 2;

    void renderVoice(int slot, const CaptureBuffer& capture, float& sumLeft, float& sumRight);

    std::array<Grain, poolSize> grains{};
    std::array<float, poolSize> inverseFade{};
    std::array<std::uint64_t, maskWords> activeMask{};
};
} // namespace nimbra::engine
