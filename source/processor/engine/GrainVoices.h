#pragma once

#include "processor/engine/CaptureBuffer.h"
#include "processor/engine/EngineMath.h"
#include "processor/engine/Grain.h"
#include "processor/engine/GrainWindow.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace nimbra::engine
{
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

    // Once per sample: every sounding voice reads, is windowed and advances by one sample.
    GrainFrame render(const CaptureBuffer& capture)
    {
        GrainFrame frame;
        const Reader reader{capture.frames(), capture.getLength()};
        for (std::size_t word = 0; word < maskWords; ++word)
        {
            std::uint64_t pending = activeMask[word];
            while (pending != 0)
            {
                const auto slot = word * 64 + static_cast<std::size_t>(__builtin_ctzll(pending));
                pending &= pending - 1;
                renderVoice(slot, reader, frame.sumLeft, frame.sumRight);
            }
        }

        if ((activeMask[0] | activeMask[1]) != 0)
        {
            frame.outputLeft = frame.sumLeft;
            frame.outputRight = frame.sumRight;
        }
        return frame;
    }

    int countActive() const;
    const Grain& grain(int slot) const { return grains[static_cast<std::size_t>(slot)]; }

private:
    static constexpr std::size_t maskWords = 2;
    static constexpr int prefetchFrames = 32;

    struct Reader
    {
        const float* frames; // interleaved stereo
        int length;
    };

    void deactivate(std::size_t slot)
    {
        grains[slot].active = false;
        activeMask[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
    }

    static double wrapOrReset(double position, int length)
    {
        return length > 0 && std::isfinite(position) ? wrapPosition(position, length) : 0.0;
    }

    void renderVoice(std::size_t slot, const Reader& reader, float& sumLeft, float& sumRight)
    {
        auto& grain = grains[slot];
        if (grain.age >= grain.length)
        {
            deactivate(slot);
            return;
        }

        const int fade = fades[slot];
        const int remaining = grain.length - grain.age - 1;
        float weight = 1.0f;
        if (grain.age < fade)
            weight = GrainWindow::raisedCosine(static_cast<float>(grain.age) * inverseFades[slot]);
        if (remaining < fade)
            weight *= GrainWindow::raisedCosine(static_cast<float>(remaining) * inverseFades[slot]);

        const int length = reader.length;
        if (length >= 2)
        {
            double position = grain.readPosition;
            if (!(position >= 0.0 && position < length))
                position = wrapOrReset(position, length);
            const int i0 = static_cast<int>(position);
            const int i1 = i0 + 1 == length ? 0 : i0 + 1;
            const auto fraction = static_cast<float>(position - i0);
            const float* frame0 = reader.frames + 2 * i0;
            const float* frame1 = reader.frames + 2 * i1;
            // Up to 96 voices each stream through their own part of an 8 s buffer: more
            // streams than the hardware prefetcher follows, so ask for the line ahead.
            const int ahead = i0 + static_cast<int>(grain.increment) * prefetchFrames;
            if (ahead >= 0 && ahead < length)
                __builtin_prefetch(reader.frames + 2 * ahead);
            const float left = frame0[0] + (frame1[0] - frame0[0]) * fraction;
            const float right = frame0[1] + (frame1[1] - frame0[1]) * fraction;
            sumLeft += left * weight * grain.gainLeft;
            sumRight += right * weight * grain.gainRight;
        }

        // Steps are exactly ±1, so a conditional wrap gives the same value as a remainder.
        double next = grain.readPosition + grain.increment;
        if (next >= length)
            next -= length;
        else if (next < 0.0)
            next += length;
        if (!(next >= 0.0 && next < length))
            next = wrapOrReset(next, length);
        grain.readPosition = next;

        if (++grain.age >= grain.length)
            deactivate(slot);
    }

    std::array<Grain, poolSize> grains{};
    std::array<int, poolSize> fades{};
    std::array<float, poolSize> inverseFades{};
    std::array<std::uint64_t, maskWords> activeMask{};
};
} // namespace nimbra::engine
