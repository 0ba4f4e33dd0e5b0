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
