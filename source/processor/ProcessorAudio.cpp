#include "processor/PluginProcessor.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>
#include <array>

using namespace nimbra::engine;

namespace
{
// Scratch buffers hold at least this many samples whatever block size the host announces.
constexpr int minimumScratchSamples = 16384;

float powerTarget(const EngineParameterValues& values)
{
    return values.powerOn ? 1.0f : 0.0f;
}

void passThrough(const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                 int numSamples)
{
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        const int source = std::min(channel, input.getNumChannels() - 1);
        if (output.getReadPointer(channel) != input.getReadPointer(source))
            output.copyFrom(channel, 0, input, source, 0, numSamples);
    }
}
} // namespace

void NimbraAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const double rate = validSampleRate(sampleRate);
    preparedSampleRate.store(rate);

    const int scratchSamples = std::max(maximumExpectedSamplesPerBlock, minimumScratchSamples);
    dryBuffer.setSize(2, scratchSamples, false, false, true);
    wetBuffer.setSize(2, scratchSamples, false, false, true);

    capture.prepare(rate);
    motionDelay.prepare(rate);
    diffuser.prepare(rate);
    scheduler.prepare(rate);

    const auto values = parameterSource.read();
    outputStage.prepare(rate, unitFromPercent(values.mixPercent),
                        OutputStage::gainFromDecibels(values.outputDb), powerTarget(values));
    // The reverb's own gain smoothers jump to the targets its sample-rate reset finds, so give
    // it this session's amounts first; otherwise its dry path would ramp in from the library's
    // defaults (a 2 dB dip over 10 ms at zero depth).
    space.setAmounts(unitFromPercent(values.spacePercent) * values.depth(),
                     unitFromPercent(values.spaceSizePercent));
    space.prepare(rate);
    transport.reset();

    if (randomSeedFixed)
        scheduler.setRandomState(fixedRandomSeed);
    else
        scheduler.setRandomState(scheduler.getRandomState() ^ juce::Time::getMillisecondCounter());

    resetGrainEngine();
    clearCaptureBuffer();
}

void NimbraAudioProcessor::releaseResources()
{
    space.reset();
}

void NimbraAudioProcessor::setRandomSeed(juce::uint32 seed)
{
    randomSeedFixed = true;
    fixedRandomSeed = seed;
    scheduler.setRandomState(seed);
}

NimbraAudioProcessor::EngineView NimbraAudioProcessor::inspectEngine() const
{
    return {capture,     voices,
            scheduler,   toneFilters,
            motionDelay, diffuser,
            space,       std::min(dryBuffer.getNumSamples(), wetBuffer.getNumSamples())};
}

void NimbraAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    auto input = getBusBuffer(buffer, true, 0);
    auto output = getBusBuffer(buffer, false, 0);
    const int numSamples = buffer.getNumSamples();
    if (input.getNumChannels() == 0 || output.getNumChannels() == 0 || numSamples == 0)
        return;

    // Before prepareToPlay, or for a block larger than promised, there is no room to work in.
    if (numSamples > dryBuffer.getNumSamples() || numSamples > wetBuffer.getNumSamples())
    {
        passThrough(input, output, numSamples);
        return;
    }

    dryBuffer.copyFrom(0, 0, input, 0, 0, numSamples);
    dryBuffer.copyFrom(1, 0, input, std::min(1, input.getNumChannels() - 1), 0, numSamples);

    if (clearCaptureRequested.exchange(false, std::memory_order_acquire))
    {
        resetGrainEngine();
        clearCaptureBuffer();
    }

    const auto now = TransportSnapshot::read(getPlayHead());
    currentBpm.store(now.tempoBpm, std::memory_order_relaxed);

    const auto values = parameterSource.read();
    if (transport.detectRestart(now))
    {
        resetGrainEngine();
        if (!values.freezeOn)
            clearCaptureBuffer();
    }

    outputStage.setTargets(unitFromPercent(values.mixPercent),
                           OutputStage::gainFromDecibels(values.outputDb), powerTarget(values));
    scheduler.beginBlock(values.grains, values.depth(), now.tempoBpm);

    processEngine(numSamples, values);
    writeOutput(output, numSamples);

    activeGrainCount.store(voices.countActive(), std::memory_order_relaxed);
    captureFill.store(capture.getFill(), std::memory_order_relaxed);
    transport.endBlock(now, numSamples, validSampleRate(preparedSampleRate.load()));
}

void NimbraAudioProcessor::processEngine(int numSamples, const EngineParameterValues& values)
{
    const double rate = validSampleRate(preparedSampleRate.load());
    const float depth = values.depth();
    const bool filtersActive = depth > amountThreshold;
    const bool recording = !values.freezeOn && capture.canRecord();
    const float feedbackGain = CaptureBuffer::feedbackGainFor(values.feedbackPercent, depth);

    toneFilters.setCutoffs(values.hpfHz, values.lpfHz, depth, rate);
    motionDelay.setAmount(unitFromPercent(values.motionPercent) * depth);
    diffuser.setAmount(unitFromPercent(values.diffusePercent) * depth);
    colorStage.setAmount(unitFromPercent(values.colorPercent) * depth);
    widthStage.setWidth(values.widthPercent, depth);

    const float* dryLeft = dryBuffer.getReadPointer(0);
    const float* dryRight = dryBuffer.getReadPointer(1);
    float* wetLeft = wetBuffer.getWritePointer(0);
    float* wetRight = wetBuffer.getWritePointer(1);

    std::array<GrainFrame, GrainVoices::maxChunk> grains;
    for (int start = 0; start < numSamples;)
    {
        // Grains start only on an onset, so up to the next one the set of voices is fixed and
        // the scheduler's remaining samples only move its clocks: run them ahead, then render
        // the voices over the whole run at once when no voice would read audio recorded
        // within it. Onsets thus always fall on a run's first sample, where the voices and
        // the capture are exactly as the sample-by-sample order leaves them.
        scheduler.processSample(voices, capture);
        const int run = std::min(
            {GrainVoices::maxChunk, numSamples - start, scheduler.getSamplesUntilNextOnset()});
        for (int k = 1; k < run; ++k)
            scheduler.processSample(voices, capture);

        const bool together = !recording || voices.readsOnlyOlderFrames(capture, run);
        if (together)
            voices.renderChunk(capture, run, grains.data());

        for (int k = 0; k < run; ++k)
        {
            const int i = start + k;
            const float inLeft = engineInputSample(dryLeft[i]);
            const float inRight = engineInputSample(dryRight[i]);
            auto& frame = grains[static_cast<std::size_t>(k)];
            if (!together)
                frame = voices.render(capture);

            wetLeft[i] = inLeft + depth * (frame.sumLeft - inLeft);
            wetRight[i] = inRight + depth * (frame.sumRight - inRight);

            if (recording)
                capture.write(inLeft, inRight, frame.outputLeft, frame.outputRight, feedbackGain);
        }
        start += run;
    }

    // Nothing after the depth crossfade feeds back into the grains or the capture, so each
    // remaining stage runs over the whole block: the same arithmetic per sample, with the
    // stage's state held in registers instead of reloaded for every sample.
    if (filtersActive)
        toneFilters.process(wetLeft, wetRight, numSamples);
    motionDelay.process(wetLeft, wetRight, numSamples);
    diffuser.process(wetLeft, wetRight, numSamples);
    colorStage.process(wetLeft, wetRight, numSamples);

    space.setAmounts(unitFromPercent(values.spacePercent) * depth,
                     unitFromPercent(values.spaceSizePercent));
    space.process(wetLeft, wetRight, numSamples);
}

void NimbraAudioProcessor::writeOutput(juce::AudioBuffer<float>& output, int numSamples)
{
    const float* dryLeft = dryBuffer.getReadPointer(0);
    const float* dryRight = dryBuffer.getReadPointer(1);
    const float* wetLeft = wetBuffer.getReadPointer(0);
    const float* wetRight = wetBuffer.getReadPointer(1);
    float* outLeft = output.getWritePointer(0);
    float* outRight = output.getNumChannels() > 1 ? output.getWritePointer(1) : nullptr;

    if (outputStage.isSteady())
    {
        // No ramp running: the frame is the same for every sample, so the loop reduces to
        // plain arithmetic the compiler can vectorise.
        const auto frame = outputStage.next();
        for (int i = 0; i < numSamples; ++i)
        {
            float left = wetLeft[i];
            float right = wetRight[i];
            widthStage.process(left, right);
            outLeft[i] = OutputStage::mixSample(dryLeft[i], left, frame);
            if (outRight != nullptr)
                outRight[i] = OutputStage::mixSample(dryRight[i], right, frame);
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            float left = wetLeft[i];
            float right = wetRight[i];
            widthStage.process(left, right);
            const auto frame = outputStage.next();
            outLeft[i] = OutputStage::mixSample(dryLeft[i], left, frame);
            if (outRight != nullptr)
                outRight[i] = OutputStage::mixSample(dryRight[i], right, frame);
        }
    }

    for (int channel = 2; channel < output.getNumChannels(); ++channel)
        output.clear(channel, 0, numSamples);
}

void NimbraAudioProcessor::clearEffectState()
{
    toneFilters.reset();
    motionDelay.reset();
    diffuser.reset();
    scheduler.resetDrift();
    space.reset();
}

void NimbraAudioProcessor::resetGrainEngine()
{
    voices.reset();
    activeGrainCount.store(0);
    clearEffectState();
    scheduler.restartClock();
}

void NimbraAudioProcessor::clearCaptureBuffer()
{
    capture.clear();
    captureFill.store(0);
}
