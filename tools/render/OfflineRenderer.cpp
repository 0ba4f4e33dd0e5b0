/*
 * Renders a source through the processor into a 24-bit WAV. Blocks are read from the source, left
 * as zeros past its end for the tail, processed, and written to a temporary file. That file
 * replaces the output only after every block has been written. Errors come back as a message, and
 * an empty string means success.
 */
#include "OfflineRenderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace nimbra::render
{
juce::String renderToWav(NimbraAudioProcessor& processor, const RenderSource& source,
                         const RenderSettings& settings, const juce::File& output,
                         const std::function<void(double)>& progress)
{
    const int channels = source.numChannels;
    // Writing to a temporary file means a failed render leaves any existing output file as it was.
    juce::TemporaryFile temporary(output);
    auto stream = temporary.getFile().createOutputStream();
    if (stream == nullptr)
        return "cannot write " + output.getFullPathName();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), source.sampleRate, static_cast<unsigned int>(channels), 24, {}, 0));
    // On this path the stream is still held by its unique_ptr and freed on return.
    if (writer == nullptr)
        return "cannot write a WAV file at " + juce::String(source.sampleRate) + " Hz";
    stream.release(); // the writer owns it now

    // The tail keeps processing silence after the source ends, so output that continues past the
    // input is captured.
    const juce::int64 total = source.lengthSamples + settings.tailSamples;
    juce::AudioBuffer<float> block(channels, settings.blockSize);
    juce::MidiBuffer midi;
    for (juce::int64 done = 0; done < total;)
    {
        const int n = static_cast<int>(std::min<juce::int64>(settings.blockSize, total - done));
        // A view over the first n frames of block. With total 1000 and blockSize 512, the blocks
        // are 512 then 488, and no new buffer is needed.
        juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), channels, 0, n);
        view.clear();
        if (done < source.lengthSamples)
        {
            // In the block that crosses the end of the source, only the first fromSource frames
            // are read; the rest stays zero from clear().
            const int fromSource =
                static_cast<int>(std::min<juce::int64>(n, source.lengthSamples - done));
            juce::AudioBuffer<float> sourceView(block.getArrayOfWritePointers(), channels, 0,
                                                fromSource);
            if (!source.read(sourceView, done, fromSource))
                return "read error in the input file";
        }
        processor.processBlock(view, midi);
        if (!writer->writeFromAudioSampleBuffer(view, 0, n))
            return "write error in " + output.getFullPathName();
        done += n;
        if (progress)
            progress(static_cast<double>(done) / static_cast<double>(total));
    }

    writer.reset(); // flushes and closes the temporary file
    if (!temporary.overwriteTargetFileWithTemporary())
        return "cannot move the result into " + output.getFullPathName();
    return {};
}
} // namespace nimbra::render
