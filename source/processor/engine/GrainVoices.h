#pragma once

#include "processor/engine/CaptureBuffer.h"
#include "processor/engine/EngineMath.h"
#include "processor/engine/Grain.h"
#include "processor/engine/GrainWindow.h"

#include <algorithm>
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
    // The voice's record as the rest of the engine knows it.
    Grain grain(int slot) const;

private:
    static constexpr std::size_t maskWords = 2;
    static constexpr int prefetchFrames = 16;

    struct Reader
    {
        const float* frames; // interleaved stereo
        int length;
    };

    // What the render touches every sample, packed two voices to a cache line. The steps are
    // whole samples, so the read position splits exactly into an index that moves and a
    // fraction that never changes while the grain plays.
    struct Cursor
    {
        int index = 0;
        int step = 1;
        int age = 0;
        int length = 1;
        float fraction = 0.0f;
        float inverseFade = 1.0f;
        float gainLeft = 1.0f;
        float gainRight = 1.0f;
    };

    void deactivate(std::size_t slot)
    {
        activeMask[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
    }

    static int wrapIndex(int index, int length)
    {
        return length > 0 ? ((index % length) + length) % length : 0;
    }

    void renderVoice(std::size_t slot, const Reader& reader, float& sumLeft, float& sumRight)
    {
        // start() only activates a voice with samples left to play, and the voice is switched
        // off as it plays its last one.
        auto& voice = cursors[slot];

        // The rise and the fall never overlap (the fade is at most (length - 1) / 2), so one
        // lookup at the distance to the nearer end covers both; past the fade the table gives
        // exactly 1. No branch: the predictor cannot learn one per voice across 96 voices.
        const int remaining = voice.length - voice.age - 1;
        const int fromNearerEnd = std::min(voice.age, remaining);
        const float weight = GrainWindow::raisedCosine(
            std::min(static_cast<float>(fromNearerEnd) * voice.inverseFade, 1.0f));

        const int length = reader.length;
        int i0 = voice.index;
        if (i0 < 0 || i0 >= length)
            i0 = wrapIndex(i0, length);
        if (length >= 2)
        {
            const float* frame0 = reader.frames + 2 * i0;
            const float* frame1 = frame0 + 2; // the frame past the end mirrors frame 0
            // Up to 96 voices each stream through their own part of an 8 s buffer: more
            // streams than the hardware prefetcher follows, so ask for the line ahead. Near
            // the ends this lands in the guard frames, which is harmless.
            __builtin_prefetch(frame0 + 2 * prefetchFrames * voice.step);
            const float left = frame0[0] + (frame1[0] - frame0[0]) * voice.fraction;
            const float right = frame0[1] + (frame1[1] - frame0[1]) * voice.fraction;
            sumLeft += left * weight * voice.gainLeft;
            sumRight += right * weight * voice.gainRight;
        }

        int next = i0 + voice.step;
        next = next >= length ? next - length : next;
        next = next < 0 ? next + length : next;
        if (length <= 0)
        {
            next = 0;
            voice.fraction = 0.0f;
        }
        voice.index = next;

        if (++voice.age >= voice.length)
            deactivate(slot);
    }

    std::array<Cursor, poolSize> cursors{};
    std::array<int, poolSize> fadeLengths{};
    std::array<std::uint64_t, maskWords> activeMask{};
};
} // namespace nimbra::engine
