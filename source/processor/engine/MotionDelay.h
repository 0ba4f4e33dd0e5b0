#pragma once

#include <vector>

namespace nimbra::engine
{
// A stereo delay swept between 5 and 16 ms at full depth, channels in opposite phase. The line
// always records, so raising the amount starts from real history instead of silence.
class MotionDelay
{
public:
    static int lengthFor(double sampleRate);

    void prepare(double sampleRate);
    void reset();

    // Per block: amount m in [0, 1], already scaled by the depth.
    void setAmount(float amount);

    void process(float& left, float& right);

    int getLength() const { return lengthSamples; }
    int getWriteIndex() const { return writeIndex; }
    double getPhase() const { return phaseRadians; }

private:
    float readChannel(const std::vector<float>& line, float delaySamples) const;

    std::vector<float> leftLine, rightLine;
    int lengthSamples = 0;
    int writeIndex = 0;
    bool holdsAudio = false;
    double sampleRate = 44100.0;
    double phaseRadians = 0.0;

    float baseDelaySamples = 0.0f;
    float depthSamples = 0.0f;
    float wetAmount = 0.0f;
    double phaseIncrement = 0.0;
};
} // namespace nimbra::engine
