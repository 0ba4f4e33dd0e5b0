#pragma once

#include "processor/engine/EngineMath.h"

#include <cstddef>
#include <vector>

namespace nimbra::engine
{
// The engine's memory: an 8 second circular stereo recording of the input, with a bounded
// share of the grain output mixed back in. Grains read only from here.
class CaptureBuffer
{
public:
    static constexpr float sampleLimit = 4.0f;
    static constexpr int minimumUsableLength = 9;

    static int lengthFor(double sampleRate);

    // Allocates; keeps storage and contents when the length is unchanged.
    void prepare(double sampleRate);
    void clear();

    // Unprepared storage is treated as frozen so nothing is written out of range.
    bool canRecord() const { return lengthSamples >= minimumUsableLength; }

    // Per block: gain of the grain output that is fed back into the recording.
    static float feedbackGainFor(float feedbackPercent, float depth);

    // Records one sample pair: the dry input plus the saturated grain feedback, clipped.
    void write(float dryLeft, float dryRight, float grainLeft, float grainRight,
               float feedbackGain);

    int getLength() const { return lengthSamples; }
    int getWriteIndex() const { return writeIndex; }
    int getFill() const { return fillSamples; }
    // Stereo frames, left then right: a grain's two reads share one cache line. The frame
    // just past the end repeats frame 0, so a read at the last index interpolates across the
    // seam without a wrap; guard frames on both sides let readers look ahead freely.
    static constexpr int guardFrames = 32;
    const float* frames() const
    {
        return interleaved.empty() ? nullptr : interleaved.data() + 2 * guardFrames;
    }
    float sample(int channel, int index) const
    {
        return frames()[2 * index + (channel == 0 ? 0 : 1)];
    }

private:
    std::vector<float> interleaved;
    int lengthSamples = 0;
    int writeIndex = 0;
    int fillSamples = 0;
    bool holdsAudio = false;
};

inline void CaptureBuffer::write(float dryLeft, float dryRight, float grainLeft, float grainRight,
                                 float feedbackGain)
{
    float feedbackLeft = 0.0f;
    float feedbackRight = 0.0f;
    if (feedbackGain > amountThreshold)
    {
        feedbackLeft = std::tanh(grainLeft * feedbackGain * 0.72f);
        feedbackRight = std::tanh(grainRight * feedbackGain * 0.72f);
    }

    const float left = clampTo(finiteOrZero(dryLeft + feedbackLeft), -sampleLimit, sampleLimit);
    const float right = clampTo(finiteOrZero(dryRight + feedbackRight), -sampleLimit, sampleLimit);
    float* frame = interleaved.data() + 2 * (guardFrames + writeIndex);
    frame[0] = left;
    frame[1] = right;
    if (writeIndex == 0)
    {
        float* mirror = interleaved.data() + 2 * (guardFrames + lengthSamples);
        mirror[0] = left;
        mirror[1] = right;
    }
    holdsAudio = true;

    if (++writeIndex == lengthSamples)
        writeIndex = 0;
    if (fillSamples < lengthSamples)
        ++fillSamples;
}
} // namespace nimbra::engine
