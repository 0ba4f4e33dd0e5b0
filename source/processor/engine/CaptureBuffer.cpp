/*
 * Sizes and clears the circular capture recording, and derives the grain feedback gain.
 */
#include "processor/engine/CaptureBuffer.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>

namespace nimbra::engine
{
int CaptureBuffer::lengthFor(double sampleRate)
{
    const auto eightSeconds = static_cast<int>(std::ceil(8.0 * validSampleRate(sampleRate)));
    // At 48 kHz this gives 384000 + 16 = 384016 frames.
    return std::max(eightSeconds, 2032) + 16;
}

void CaptureBuffer::prepare(double sampleRate)
{
    const int newLength = lengthFor(sampleRate);
    if (newLength != lengthSamples)
    {
        // Allocates two floats per frame plus guard frames on both sides; a resize discards the
        // old contents.
        interleaved.assign(static_cast<std::size_t>(newLength + 2 * guardFrames) * 2, 0.0f);
        lengthSamples = newLength;
        holdsAudio = false;
    }
    // Keeps the write position inside a buffer that has just shrunk.
    writeIndex = std::min(writeIndex, lengthSamples - 1);
}

void CaptureBuffer::clear()
{
    // Zeroing is skipped when nothing has been written since the last clear or resize.
    if (holdsAudio)
    {
        std::fill(interleaved.begin(), interleaved.end(), 0.0f);
        holdsAudio = false;
    }
    writeIndex = 0;
    fillSamples = 0;
}

float CaptureBuffer::feedbackGainFor(float feedbackPercent, float depth)
{
    // Full feedback at full depth gives a gain of 0.84; the 85% cap gives 0.714.
    return unitFromPercent(feedbackPercent) * depth * 0.84f;
}

} // namespace nimbra::engine
