#include "processor/engine/GrainVoices.h"

#include <algorithm>
#include <cmath>

namespace nimbra::engine
{
static_assert(GrainVoices::poolSize <= 64 * 2, "the active mask has two words");

void GrainVoices::reset()
{
    cursors.fill(Cursor{});
    fadeLengths.fill(Grain{}.fadeLength);
    activeMask.fill(0);
}

int GrainVoices::findFreeSlot() const
{
    for (std::size_t word = 0; word < maskWords; ++word)
    {
        const int voicesInWord = std::min(64, poolSize - static_cast<int>(word) * 64);
        const std::uint64_t wordMask =
            voicesInWord == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << voicesInWord) - 1);
        const std::uint64_t free = ~activeMask[word] & wordMask;
        if (free != 0)
            return static_cast<int>(word) * 64 + __builtin_ctzll(free);
    }
    return -1;
}

void GrainVoices::start(int slot, const Grain& grain)
{
    static_assert(prefetchFrames <= CaptureBuffer::guardFrames, "look-ahead stays in the guards");
    if (grain.age >= grain.length)
        return; // nothing left to play
    const auto index = static_cast<std::size_t>(slot);
    const double position = std::isfinite(grain.readPosition) ? grain.readPosition : 0.0;
    const double whole = std::floor(position);

    auto& voice = cursors[index];
    voice.index = static_cast<int>(whole);
    voice.fraction = static_cast<float>(position - whole);
    voice.step = grain.increment < 0.0 ? -1 : 1;
    voice.age = grain.age;
    voice.length = grain.length;
    voice.inverseFade =
        1.0f / static_cast<float>(GrainWindow::effectiveFade(grain.length, grain.fadeLength));
    voice.gainLeft = grain.gainLeft;
    voice.gainRight = grain.gainRight;
    fadeLengths[index] = grain.fadeLength;
    activeMask[index / 64] |= std::uint64_t{1} << (index % 64);
}

bool GrainVoices::readsOnlyOlderFrames(const CaptureBuffer& capture, int samples) const
{
    static_assert(maxChunk + 16 <= CaptureBuffer::guardFrames,
                  "the chunk's look-ahead stays in the guards");
    const int length = capture.getLength();
    if (length < 2)
        return true; // no voice reads anything
    if (samples <= 1)
        return true; // the first sample reads before anything is written
    if (length <= 2 * samples)
        return false;

    const int writeIndex = capture.getWriteIndex();
    for (std::size_t word = 0; word < maskWords; ++word)
    {
        std::uint64_t pending = activeMask[word];
        while (pending != 0)
        {
            const auto slot = word * 64 + static_cast<std::size_t>(__builtin_ctzll(pending));
            pending &= pending - 1;
            const auto& voice = cursors[slot];
            int index = voice.index;
            if (index < 0 || index >= length)
                index = wrapIndex(index, length);
            // Offsets count from the write index: sample k writes offset k, and reads offsets
            // r and r + 1 (the frame past the end mirrors frame 0), modulo the length. Only
            // what samples before k wrote, offsets 0 to k - 1, must stay unread at sample k.
            const int offset = wrapIndex(index - writeIndex, length);
            // Forward the reads keep pace with the writes and only meet them by wrapping
            // past the end; backward they run towards the writes and meet them once the
            // offset is under twice the chunk.
            const bool clear =
                voice.step > 0 ? offset + samples < length : offset >= 2 * samples - 2;
            if (!clear)
                return false;
        }
    }
    return true;
}

Grain GrainVoices::grain(int slot) const
{
    const auto index = static_cast<std::size_t>(slot);
    const auto& voice = cursors[index];
    Grain record;
    record.active = (activeMask[index / 64] >> (index % 64) & 1u) != 0;
    record.readPosition = voice.index + static_cast<double>(voice.fraction);
    record.increment = voice.step;
    record.age = voice.age;
    record.length = voice.length;
    record.fadeLength = fadeLengths[index];
    record.gainLeft = voice.gainLeft;
    record.gainRight = voice.gainRight;
    return record;
}

int GrainVoices::countActive() const
{
    int count = 0;
    for (const auto word : activeMask)
        count += __builtin_popcountll(word);
    return count;
}
} // namespace nimbra::engine
