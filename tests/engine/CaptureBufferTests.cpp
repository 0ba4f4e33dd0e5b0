/*
 * Checks the buffer the engine records incoming audio into: its length per sample rate,
 * wrap-around writing, clamping of stored samples, feedback gain and clearing. As the cases call
 * it, write takes the two dry samples, the two grain samples and a feedback gain. sample(channel,
 * index) reads one stored value back.
 */
#include "processor/engine/CaptureBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nimbra::engine::CaptureBuffer;

TEST(CaptureBuffer, LengthIsEightSecondsPlusGuard)
{
    struct Case
    {
        double sampleRate;
        int length;
    };
    // The length is eight seconds plus 16 guard samples, e.g. 44100 × 8 + 16 = 352816. At 100 Hz
    // this would be 816, so it is raised to 2048. NaN and 0.5 fall back to the 44100 Hz length.
    const Case cases[] = {{44100.0, 352816},
                          {48000.0, 384016},
                          {96000.0, 768016},
                          {100.0, 2048}, // tiny rates keep the minimum
                          {std::numeric_limits<double>::quiet_NaN(), 352816},
                          {0.5, 352816}};
    for (const auto& c : cases)
        EXPECT_EQ(CaptureBuffer::lengthFor(c.sampleRate), c.length) << c.sampleRate;
}

TEST(CaptureBuffer, UnpreparedBufferRefusesToRecord)
{
    CaptureBuffer capture;
    EXPECT_FALSE(capture.canRecord());
    capture.prepare(44100.0);
    EXPECT_TRUE(capture.canRecord());
}

TEST(CaptureBuffer, FillSaturatesAtLengthAndIndexWraps)
{
    CaptureBuffer capture;
    capture.prepare(100.0); // 2048 samples
    const int length = capture.getLength();
    // Writing ten samples past a full buffer stops the fill at the length while the index wraps
    // round to 10.
    for (int i = 0; i < length + 10; ++i)
        capture.write(static_cast<float>(i % 7) * 0.1f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(capture.getFill(), length);
    EXPECT_EQ(capture.getWriteIndex(), 10);
    // The newest sample sits just behind the write index, overwriting the oldest.
    EXPECT_FLOAT_EQ(capture.sample(0, 9), static_cast<float>((length + 9) % 7) * 0.1f);
}

TEST(CaptureBuffer, StoredSamplesStayWithinFourWhateverTheInput)
{
    struct Case
    {
        float dry, grain, feedbackGain, stored;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Stored values are clamped to ±4, even when large grain feedback is added, and non-finite
    // input stores 0. The last row shows the grain term is shaped by tanh rather than simply
    // added.
    const Case cases[] = {{0.25f, 0.0f, 0.0f, 0.25f},
                          {9.0f, 0.0f, 0.0f, 4.0f},
                          {-1.0e30f, 0.0f, 0.0f, -4.0f},
                          {3.9f, 100.0f, 0.84f, 4.0f},
                          {inf, 0.0f, 0.0f, 0.0f},
                          {nan, 0.0f, 0.0f, 0.0f},
                          {0.0f, 1.0f, 0.5f, std::tanh(0.36f)}};
    for (const auto& c : cases)
    {
        CaptureBuffer capture;
        capture.prepare(100.0);
        capture.write(c.dry, c.dry, c.grain, c.grain, c.feedbackGain);
        EXPECT_FLOAT_EQ(capture.sample(0, 0), c.stored) << c.dry << " " << c.grain;
        EXPECT_FLOAT_EQ(capture.sample(1, 0), c.stored);
    }
}

TEST(CaptureBuffer, FeedbackGainScalesWithDepthAndVanishesAtZero)
{
    // The gain is percent / 100 × depth × 0.84, so 50 % at full depth gives 0.42 and NaN gives 0.
    EXPECT_FLOAT_EQ(CaptureBuffer::feedbackGainFor(50.0f, 1.0f), 0.42f);
    EXPECT_FLOAT_EQ(CaptureBuffer::feedbackGainFor(85.0f, 0.5f), 0.85f * 0.5f * 0.84f);
    EXPECT_FLOAT_EQ(CaptureBuffer::feedbackGainFor(85.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CaptureBuffer::feedbackGainFor(std::numeric_limits<float>::quiet_NaN(), 1.0f),
                    0.0f);

    // Below the threshold the grain output does not reach the buffer at all.
    CaptureBuffer capture;
    capture.prepare(100.0);
    // A gain of 0.000005 is below the cut-off, so the stored sample is the dry 0.5 despite a grain
    // of 3.
    capture.write(0.5f, 0.5f, 3.0f, 3.0f, 0.000005f);
    EXPECT_FLOAT_EQ(capture.sample(0, 0), 0.5f);
}

TEST(CaptureBuffer, ClearEmptiesContentsIndexAndFill)
{
    CaptureBuffer capture;
    capture.prepare(100.0);
    for (int i = 0; i < 100; ++i)
        capture.write(0.5f, -0.5f, 0.0f, 0.0f, 0.0f);
    capture.clear();
    EXPECT_EQ(capture.getFill(), 0);
    EXPECT_EQ(capture.getWriteIndex(), 0);
    // Both channels must be exactly zero at every index, not only at those written before the
    // clear.
    for (int i = 0; i < capture.getLength(); ++i)
        ASSERT_EQ(capture.sample(0, i) + capture.sample(1, i), 0.0f) << i;

    // A second prepare at the same rate keeps the recording.
    capture.write(0.75f, 0.75f, 0.0f, 0.0f, 0.0f);
    capture.prepare(100.0);
    EXPECT_FLOAT_EQ(capture.sample(0, 0), 0.75f);
}
