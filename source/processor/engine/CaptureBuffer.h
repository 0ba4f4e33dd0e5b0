#pragma once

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
    const float* channel(int index) const { return index == 0 ? left.data() : right.data(); }

private:
    std::vector<float> left, right;
    int lengthSamples = 0;
    int writeIndex = 0;
    int fillSamples = 0;
    bool holdsAudio = false;
};
} // namespace nimbra::engine
