#include "processor/engine/GrainVoices.h"

#include <algorithm>

namespace nimbra::engine
{
static_assert(GrainVoices::poolSize <= 64 * 2, "the active mask has two words");

void GrainVoices::reset()
{
    grains.fill(Grain{});
    fades.fill(1);
    inverseFades.fill(1.0f);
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
    const auto index = static_cast<std::size_t>(slot);
    grains[index] = grain;
    grains[index].active = true;
    fades[index] = GrainWindow::effectiveFade(grain.length, grain.fadeLength);
    inverseFades[index] = 1.0f / static_cast<float>(fades[index]);
    activeMask[index / 64] |= std::uint64_t{1} << (index % 64);
}

int GrainVoices::countActive() const
{
    int count = 0;
    for (const auto word : activeMask)
        count += __builtin_popcountll(word);
    return count;
}
} // namespace nimbra::engine
