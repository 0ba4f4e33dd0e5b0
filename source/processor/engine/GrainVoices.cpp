#include "processor/engine/GrainVoices.h"

#include "processor/engine/CaptureBuffer.h"
#include "processor/engine/EngineMath.h"
#include "processor/engine/GrainWindow.h"

#include <algorithm>

namespace nimbra::engine
{
static_assert(GrainVoices::poolSize <= 64 * 2, "the active mask has two words");

void GrainVoices::reset()
{
    grains.fill(Grain{});
    inverseFade.fill(1.0f);
    activeMask.fill(0);
}

int GrainVoices::findFreeSlot() const
{
    for (int word = 0; word < maskWords; ++word)
    {
        const int voicesInWord = std::min(64, poolSize - word * 64);
        const std::uint64_t wordMask =
            voicesInWord == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << voicesInWord) - 1);
        const std::uint64_t free = ~activeMask[static_cast<std::size_t>(word)] & wordMask;
        if (free != 0)
            return word * 64 + __builtin_ctzll(free);
    }
    return -1;
}

void GrainVoices::start(int slot, const Grain& grain)
{
    const auto index = static_cast<std::size_t>(slot);
    grains[index] = grain;
    grains[index].active = true;
    inverseFade[index] =
        1.0f / static_cast<float>(GrainWindow::effectiveFade(grain.length, grain.fadeLength));
    activeMask[index / 64] |= std::uint64_t{1} << (index % 64);
}

int GrainVoices::countActive() const
{
    int count = 0;
    for (const auto word : activeMask)
        count += __builtin_popcountll(word);
    return count;
}

GrainFrame GrainVoices::render(const CaptureBuffer& capture)
{
    GrainFrame frame;
    for (int word = 0; word < maskWords; ++word)
    {
        std::uint64_t pending = activeMask[static_cast<std::size_t>(word)];
        while (pending != 0)
        {
            const int slot = word * 64 + __builtin_ctzll(pending);
            pending &= pending - 1;
            renderVoice(slot, capture, frame.sumLeft, frame.sumRight);
        }
    }

    if (activeMask[0] != 0 || activeMask[1] != 0)
    {
        frame.outputLeft = frame.sumLeft;
        frame.outputRight = frame.sumRight;
    }
    return frame;
}

void GrainVoices::renderVoice(int slot, const CaptureBuffer& capture, float& sumLeft,
                              float& sumRight)
{
    const auto index = static_cast<std::size_t>(slot);
    auto& grain = grains[index];
    const auto deactivate = [this, index, &grain]
    {
        grain.active = false;
        activeMask[index / 64] &= ~(std::uint64_t{1} << (index % 64));
    };

    if (grain.age >= grain.length)
    {
        deactivate();
        return;
    }

    const int fade = GrainWindow::effectiveFade(grain.length, grain.fadeLength);
    const int remaining = std::max(0, grain.length - grain.age - 1);
    float weight = 1.0f;
    if (grain.age < fade)
        weight = GrainWindow::raisedCosine(static_cast<float>(grain.age) * inverseFade[index]);
    if (remaining < fade)
        weight *= GrainWindow::raisedCosine(static_cast<float>(remaining) * inverseFade[index]);

    const int length = capture.getLength();
    if (length >= 2)
    {
        double position = grain.readPosition;
        if (position < 0.0 || position >= length)
            position = wrapPosition(position, length);
        const int i0 = static_cast<int>(position);
        const int i1 = i0 + 1 == length ? 0 : i0 + 1;
        const float fraction = static_cast<float>(position - i0);
        const float* leftChannel = capture.channel(0);
        const float* rightChannel = capture.channel(1);
        const float left = leftChannel[i0] + (leftChannel[i1] - leftChannel[i0]) * fraction;
        const float right = rightChannel[i0] + (rightChannel[i1] - rightChannel[i0]) * fraction;
        sumLeft += left * weight * grain.gainLeft;
        sumRight += right * weight * grain.gainRight;
    }

    // Steps are exactly ±1, so a conditional wrap gives the same value as a remainder.
    double next = grain.readPosition + grain.increment;
    if (next >= length)
        next -= length;
    else if (next < 0.0)
        next += length;
    if (length <= 0 || !std::isfinite(next) || next < 0.0 || next >= length)
        next = length > 0 && std::isfinite(next) ? wrapPosition(next, length) : 0.0;
    grain.readPosition = next;

    if (++grain.age >= grain.length)
        deactivate();
}
} // namespace nimbra::engine
