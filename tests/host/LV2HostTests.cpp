/*
 * Loads the plug-in through JUCE's LV2 host format and checks it from the outside. The tests cover
 * discovery by URI, buses and parameter names, audio at several rates and block sizes,
 * pass-through with Power off, and a save and restore of state. main first points HOME at a fresh
 * temporary directory. Lv2Environment then links the built bundle into that home's .lv2 folder
 * once, before any test runs. Each HostedNimbra test builds its own format manager, gets instances
 * through findNimbra and load, and feeds them a generated stereo signal block by block through
 * run.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// IsFoundByItsUri expects the found description's fileOrIdentifier to equal this string, and
// findNimbra passes it to the format as the identifier to search for.
const juce::String nimbraUri{NIMBRA_LV2_URI};

// The 25 parameter names expected besides the host's bypass control; the parameters test sorts
// both this list and the hosted names before comparing, so their order here does not matter.
const char* const parameterNames[] = {"Power",
                                      "Transform",
                                      "Grain Size",
                                      "Grain Rate",
                                      "Density",
                                      "Position",
                                      "Jitter",
                                      "Drift",
                                      "Reverse",
                                      "Spread",
                                      "Grain Feedback",
                                      "Smooth",
                                      "Capture Length",
                                      "Rate Sync",
                                      "Freeze",
                                      "HPF",
                                      "LPF",
                                      "Motion",
                                      "Diffuse",
                                      "Space",
                                      "Space Size",
                                      "Color",
                                      "Width",
                                      "Mix",
                                      "Output"};

// The bundle is linked into the private home's ~/.lv2, where JUCE's LV2 host (like most
// hosts) looks for user plug-ins; lilv's own tools get the same folder through LV2_PATH.
class Lv2Environment : public ::testing::Environment
{
public:
    // Runs once before the first test, after main has already replaced HOME, so the folder and
    // link below are created inside the throwaway home that main deletes at the end.
    void SetUp() override
    {
        const auto folder =
            juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".lv2");
        ASSERT_TRUE(folder.createDirectory());
        const juce::File bundle(NIMBRA_LV2_BUNDLE);
        ASSERT_TRUE(bundle.isDirectory()) << bundle.getFullPathName();
        // Creates .lv2/Nimbra.lv2 as a link to the built bundle; passing true replaces a link left
        // there by an earlier run.
        ASSERT_TRUE(bundle.createSymbolicLink(folder.getChildFile("Nimbra.lv2"), true));
        // The third argument 1 overwrites any LV2_PATH already set, so only this folder is
        // searched.
        setenv("LV2_PATH", folder.getFullPathName().toRawUTF8(), 1);
    }
};

class HostedNimbra : public ::testing::Test
{
protected:
    // Lives as long as one test; every instance a test creates comes from this manager.
    juce::AudioPluginFormatManager formats;

    // LV2 is the only format added, so it sits at index 0, which findNimbra relies on.
    void SetUp() override { formats.addFormat(new juce::LV2PluginFormat()); }

    juce::PluginDescription findNimbra()
    {
        // Exactly one type is expected for the URI. With none found, a default description is
        // returned, so load reports the failure through its error string instead of this function
        // dereferencing an empty array.
        juce::OwnedArray<juce::PluginDescription> found;
        formats.getFormat(0)->findAllTypesForFile(found, nimbraUri);
        EXPECT_EQ(found.size(), 1);
        return found.isEmpty() ? juce::PluginDescription{} : *found.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> load(double sampleRate, int blockSize)
    {
        juce::String error;
        // Creates the instance synchronously; on failure it returns null and error carries the
        // host's reason, which the EXPECT prints.
        auto instance = formats.createPluginInstance(findNimbra(), sampleRate, blockSize, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    // Matches on the display name, allowing up to 100 characters so long names are not shortened
    // before comparing. Returns null when no parameter has the name, and callers assert on that.
    static juce::AudioProcessorParameter* parameterNamed(juce::AudioPluginInstance& instance,
                                                         const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName(100) == name)
                return parameter;
        return nullptr;
    }

    // Runs `seconds` of a stereo test signal through the instance, keeps the last block
    // together with the input that produced it, and returns the largest difference between
    // any output sample and its input sample.
    static float run(juce::AudioPluginInstance& instance, double sampleRate, int blockSize,
                     double seconds, juce::AudioBuffer<float>& lastInput,
                     juce::AudioBuffer<float>& lastOutput)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        // The sample count is truncated, and the loop below only processes whole blocks, so it can
        // run up to one block past it. For example, 0.25 s at 44100 Hz is 11025 samples; with
        // 512-sample blocks that takes 22 blocks, 11264 samples.
        const auto totalSamples = (juce::int64)(seconds * sampleRate);
        juce::int64 position = 0;
        float largestChange = 0.0f;
        lastInput.setSize(2, blockSize);
        lastOutput.setSize(2, blockSize);

        while (position < totalSamples)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // Time comes from the absolute sample position, so each sine continues smoothly
                // from one block to the next whatever the block size.
                const double t = (double)(position + i) / sampleRate;
                // The left channel is 220 Hz at 0.4 and the right is 331 Hz at 0.3, so the two
                // inputs differ in both pitch and level.
                buffer.setSample(
                    0, i,
                    0.4f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * t));
                buffer.setSample(
                    1, i,
                    0.3f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 331.0 * t));
            }
            // The input has to be copied before processBlock, because processing overwrites the
            // same buffer in place.
            lastInput.makeCopyOf(buffer, true);
            instance.processBlock(buffer, midi);
            lastOutput.makeCopyOf(buffer, true);

            for (int channel = 0; channel < 2; ++channel)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const float out = buffer.getSample(channel, i);
                    EXPECT_TRUE(std::isfinite(out))
                        << "sample " << (position + i) << " channel " << channel;
                    // Stops at the first non-finite sample, so a broken instance produces one
                    // failure instead of one per sample, and returns the largest change seen so
                    // far.
                    if (!std::isfinite(out))
                        return largestChange;
                    largestChange =
                        std::max(largestChange, std::abs(out - lastInput.getSample(channel, i)));
                }
            }

            position += blockSize;
        }
        return largestChange;
    }
};
} // namespace

// Only the description is checked here; no instance is created.
TEST_F(HostedNimbra, IsFoundByItsUri)
{
    const auto description = findNimbra();
    EXPECT_EQ(description.name, "Nimbra");
    EXPECT_EQ(description.fileOrIdentifier, nimbraUri);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);
    EXPECT_FALSE(description.isInstrument);
}

TEST_F(HostedNimbra, ReportsBusesAndTheTwentyFiveParameters)
{
    auto instance = load(48000.0, 512);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getName(), "Nimbra");
    EXPECT_EQ(instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());

    // The LV2 wrapper adds the standard "enabled" port, which the host shows as its bypass
    // control; everything else is ours. LV2 carries parameters as properties keyed by URI,
    // so a host lists them in its own order: compare them as sets.
    juce::StringArray names;
    // Skipping the host's bypass parameter leaves only the plug-in's own controls to compare with
    // parameterNames.
    for (auto* parameter : instance->getParameters())
        if (parameter != instance->getBypassParameter())
            names.add(parameter->getName(100));

    juce::StringArray expected(parameterNames, (int)std::size(parameterNames));
    // false makes both sorts case-sensitive, so the comparison also catches differences in
    // capitalisation.
    names.sort(false);
    expected.sort(false);
    EXPECT_EQ(names, expected) << names.joinIntoString(", ");
}

TEST_F(HostedNimbra, ProcessesAudioAtEveryRateAndBlockSize)
{
    // Nine rate and block-size combinations, each with a fresh instance. Block size 1 makes the
    // plug-in handle a single sample per call.
    for (const double sampleRate : {44100.0, 48000.0, 96000.0})
    {
        for (const int blockSize : {1, 64, 512})
        {
            SCOPED_TRACE(juce::String(sampleRate) + " Hz, block " + juce::String(blockSize));
            auto instance = load(sampleRate, blockSize);
            ASSERT_NE(instance, nullptr);
            // Buses are enabled before prepareToPlay so the instance is prepared with both stereo
            // channels active.
            instance->enableAllBuses();
            instance->prepareToPlay(sampleRate, blockSize);

            // At the default settings the grain texture replaces the input.
            juce::AudioBuffer<float> input, output;
            // Across the quarter second, at least one output sample must differ from its input by
            // more than 0.01.
            EXPECT_GT(run(*instance, sampleRate, blockSize, 0.25, input, output), 0.01f);

            // Switched off, the plug-in is a bypass: once its crossfade has run, every output
            // sample is the input sample.
            auto* power = parameterNamed(*instance, "Power");
            ASSERT_NE(power, nullptr);
            // A normalised value of 0 is the bottom of the Power range.
            power->setValueNotifyingHost(0.0f);
            // Only the last block that run keeps is compared below; the 0.1 s before it leaves
            // time for the crossfade to finish.
            run(*instance, sampleRate, blockSize, 0.1, input, output);

            // ASSERT_FLOAT_EQ allows a few units in the last place and ends the test at the first
            // sample that differs.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_FLOAT_EQ(output.getSample(channel, i), input.getSample(channel, i));

            instance->releaseResources();
        }
    }
}

TEST_F(HostedNimbra, GivesBackTheStateItRestored)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    auto first = load(sampleRate, blockSize);
    ASSERT_NE(first, nullptr);
    first->prepareToPlay(sampleRate, blockSize);
    auto* grainSize = parameterNamed(*first, "Grain Size");
    ASSERT_NE(grainSize, nullptr);
    // 0.8 is a normalised value; the final check expects it to come back within 0.01.
    grainSize->setValueNotifyingHost(0.8f);
    juce::AudioBuffer<float> input, output;
    // Runs a short stretch of audio between changing the parameter and saving, as a host would.
    run(*first, sampleRate, blockSize, 0.05, input, output);

    juce::MemoryBlock saved;
    first->getStateInformation(saved);
    // An empty state would make the round trip below pass without testing anything, so it is ruled
    // out first.
    ASSERT_GT(saved.getSize(), 0u);

    auto second = load(sampleRate, blockSize);
    ASSERT_NE(second, nullptr);
    second->prepareToPlay(sampleRate, blockSize);
    // The second instance is loaded and prepared fresh, so everything it reports afterwards comes
    // from the saved block alone.
    second->setStateInformation(saved.getData(), (int)saved.getSize());
    run(*second, sampleRate, blockSize, 0.05, input, output);

    juce::MemoryBlock restored;
    second->getStateInformation(restored);
    // The comparison is byte for byte: restoring and then saving again must reproduce the exact
    // saved block.
    EXPECT_EQ(restored, saved);

    auto* restoredGrainSize = parameterNamed(*second, "Grain Size");
    ASSERT_NE(restoredGrainSize, nullptr);
    // grainSize still belongs to the first instance, which stays alive until the end of the test.
    EXPECT_NEAR(restoredGrainSize->getValue(), grainSize->getValue(), 1.0e-4f);
    EXPECT_NEAR(restoredGrainSize->getValue(), 0.8f, 0.01f);
}

int main(int argc, char** argv)
{
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/nimbra-host-home-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (home == nullptr)
        return 1;
    // Every later lookup of the user home directory, including the one in Lv2Environment, now
    // lands inside this temporary directory.
    setenv("HOME", home, 1);

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Lv2Environment());
    int result = 0;
    {
        // The JUCE initialiser is scoped so it is torn down after the tests and before the
        // directory is deleted.
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    // Removes the temporary home together with the .lv2 folder and the bundle link inside it.
    juce::File(home).deleteRecursively();
    return result;
}
