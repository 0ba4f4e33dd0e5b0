#include "processor/engine/CaptureBuffer.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>

namespace nimbra::engine
{
int CaptureBuffer::lengthFor(double sampleRate)
{
    const auto eightSeconds = static_cast<int>(std::ceil(8.0 * validSampleRate(sampleRate)));
    return std::max(eightSeconds, 2032) + 16;
}

void CaptureBuffer::prepare(double sampleRate)
{
    const int newLength = lengthFor(sampleRate);
    if (newLength != lengthSamples)
    {
        left.assign(static_cast<std::size_t>(newLength), 0.0f);
        right.assign(static_cast<std::size_t>(newLength), 0.0f);
        lengthSamples = newLength;
        holdsAudio = false;
    }
    writeIndex = std::min(writeIndex, lengthSamples - 1);
}

void CaptureBuffer::clear()
{
    if (holdsAudio)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        holdsAudio = false;
    }
    writeIndex = 0;
    fillSamples = 0;
}

float CaptureBuffer::feedbackGainFor(float feedbackPercent, float depth)
{
    return unitFromPercent(feedbackPercent) * depth * 0.84f;
}

void CaptureBuffer::write(float dryLeft, float dryRight, float grainLeft, float grainRight,
                          float feedbackGain)
{
    float feedbackLeft = 0.0f;
    float feedbackRight = 0.0f;
    if (feedbackGain > amountThreshold)
    {
        feedbackLeft = std::tanh(grainLeft * feedbackGain * 0.72f);
        feedbackRight = std::tanh(grainRight * feedbackGain * 0.72f);
    }

    const auto index = static_cast<std::size_t>(writeIndex);
    left[index] = clampTo(finiteOrZero(dryLeft + feedbackLeft), -sampleLimit, sampleLimit);
    right[index] = clampTo(finiteOrZero(dryRight + feedbackRight), -sampleLimit, sampleLimit);
    holdsAudio = true;

    if (++writeIndex == lengthSamples)
        writeIndex = 0;
    if (fillSamples < lengthSamples)
        ++fillSamples;
}
} // namespace nimbra::engine
