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

    // The most samples renderChunk() covers at once.
    static constexpr int maxChunk = 16;

    // True when, over the next `samples` samples, no sounding voice reads a frame the capture
    // writes during those samples (one frame per sample from its write index on). Grains start
    // far enough behind the write position for this to hold almost always; a reversed grain
    // that has wrapped round the buffer onto the newest audio is the exception.
    bool readsOnlyOlderFrames(const CaptureBuffer& capture, int samples) const;

    // The same as `samples` calls of render() with no grain starting and no capture write in
    // between, which is exact whenever readsOnlyOlderFrames() holds or nothing is recorded.
    // Voice by voice instead of sample by sample, so each voice's state stays in registers;
    // per sample the voices are still summed in index order, so the sums are unchanged.
    void renderChunk(const CaptureBuffer& capture, int samples, GrainFrame* frames)
    {
        std::array<float, maxChunk> left{};
        std::array<float, maxChunk> right{};
        int stillSounding = 0; // output after sample k counts while k < stillSounding
        const Reader reader{capture.frames(), capture.getLength()};
        for (std::size_t word = 0; word < maskWords; ++word)
        {
            std::uint64_t pending = activeMask[word];
            while (pending != 0)
            {
                const auto slot = word * 64 + static_cast<std::size_t>(__builtin_ctzll(pending));
                pending &= pending - 1;
                stillSounding =
                    std::max(stillSounding,
                             renderVoiceChunk(slot, reader, samples, left.data(), right.data()));
            }
        }

        for (int k = 0; k < samples; ++k)
        {
            auto& frame = frames[k];
            frame.sumLeft = left[static_cast<std::size_t>(k)];
            frame.sumRight = right[static_cast<std::size_t>(k)];
            // render() passes the sum on only while a voice is still on after the sample.
            frame.outputLeft = k < stillSounding ? frame.sumLeft : 0.0f;
            frame.outputRight = k < stillSounding ? frame.sumRight : 0.0f;
        }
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

    // Window weight at an age, exactly as renderVoice() computes it.
    static float weightAt(const Cursor& voice, int age)
    {
        const int remaining = voice.length - age - 1;
        const int fromNearerEnd = std::min(age, remaining);
        return GrainWindow::raisedCosine(
            std::min(static_cast<float>(fromNearerEnd) * voice.inverseFade, 1.0f));
    }

    // True when the window argument reaches 1 at both ages, so the table gives exactly 1 from
    // one to the other: the distance to the nearer end is smallest at the ends of any span.
    static bool flatBetween(const Cursor& voice, int firstAge, int lastAge)
    {
        const auto reachesTop = [&voice](int age)
        {
            const int fromNearerEnd = std::min(age, voice.length - age - 1);
            return static_cast<float>(fromNearerEnd) * voice.inverseFade >= 1.0f;
        };
        return reachesTop(firstAge) && reachesTop(lastAge);
    }

    // One voice over the chunk: the per-sample arithmetic of renderVoice(), adding into one sum
    // per sample. Returns how many samples the voice stays on after the chunk's first.
    int renderVoiceChunk(std::size_t slot, const Reader& reader, int samples, float* sumLeft,
                         float* sumRight)
    {
        auto& voice = cursors[slot];
        const int stillSounding = voice.length - voice.age - 1;
        const int played = std::min(samples, voice.length - voice.age);
        const int length = reader.length;
        int index = voice.index;
        if (index < 0 || index >= length)
            index = wrapIndex(index, length);

        const int lastIndex = index + voice.step * (played - 1);
        if (length >= 2 && lastIndex >= 0 && lastIndex < length)
        {
            // No wrap within the chunk: the reads are one contiguous run of frames.
            const float* base = reader.frames + 2 * index;
            // One look-ahead per cache line of the next chunk, as render() asks per sample.
            __builtin_prefetch(base + 2 * voice.step * maxChunk);
            __builtin_prefetch(base + 2 * voice.step * (maxChunk + 8));
            __builtin_prefetch(base + 2 * voice.step * (maxChunk + 15));
            const float fraction = voice.fraction;
            const float gainLeft = voice.gainLeft;
            const float gainRight = voice.gainRight;
            const bool flat = flatBetween(voice, voice.age, voice.age + played - 1);
            if (voice.step > 0)
            {
                if (flat)
                    accumulate<1, true>(voice, base, played, fraction, gainLeft, gainRight, sumLeft,
                                        sumRight);
                else
                    accumulate<1, false>(voice, base, played, fraction, gainLeft, gainRight,
                                         sumLeft, sumRight);
            }
            else
            {
                if (flat)
                    accumulate<-1, true>(voice, base, played, fraction, gainLeft, gainRight,
                                         sumLeft, sumRight);
                else
                    accumulate<-1, false>(voice, base, played, fraction, gainLeft, gainRight,
                                          sumLeft, sumRight);
            }
            int next = lastIndex + voice.step;
            next = next >= length ? next - length : next;
            next = next < 0 ? next + length : next;
            voice.index = next;
            voice.age += played;
        }
        else
        {
            // Wrapping or degenerate storage: step sample by sample exactly as render() does.
            for (int k = 0; k < played; ++k)
            {
                float left = 0.0f;
                float right = 0.0f;
                renderVoice(slot, reader, left, right);
                sumLeft[k] += left;
                sumRight[k] += right;
            }
            return stillSounding;
        }

        if (voice.age >= voice.length)
            deactivate(slot);
        return stillSounding;
    }

    template <int step, bool flat>
    static void accumulate(const Cursor& voice, const float* base, int played, float fraction,
                           float gainLeft, float gainRight, float* sumLeft, float* sumRight)
    {
        for (int k = 0; k < played; ++k)
        {
            const float* frame0 = base + 2 * step * k;
            const float* frame1 = frame0 + 2;
            const float left = frame0[0] + (frame1[0] - frame0[0]) * fraction;
            const float right = frame0[1] + (frame1[1] - frame0[1]) * fraction;
            if constexpr (flat)
            {
                // The weight is exactly 1 here, and x * 1 is x.
                sumLeft[k] += left * gainLeft;
                sumRight[k] += right * gainRight;
            }
            else
            {
                const float weight = weightAt(voice, voice.age + k);
                sumLeft[k] += left * weight * gainLeft;
                sumRight[k] += right * weight * gainRight;
            }
        }
    }

    std::array<Cursor, poolSize> cursors{};
    std::array<int, poolSize> fadeLengths{};
    std::array<std::uint64_t, maskWords> activeMask{};
};
} // namespace nimbra::engine
