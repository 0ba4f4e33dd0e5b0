/*
 * Pins down the factory preset table and what applying a preset does. It covers the menu order and
 * the exact values written. It checks which parameters a preset leaves alone (output, power) or
 * forces (freeze 0, mix 100) and how unknown names fall back. It also covers how the name and
 * modified marker follow later edits and how the change sits in the undo history. expectedPresets
 * is the single table the tests iterate. Its two arrays line up index by index with firstHalfIds
 * and secondHalfIds. The last test applies every preset in turn and counts heap allocations during
 * processing.
 */
#include "common/AllocationCounter.h"
#include "state/StateTestSupport.h"

#include <array>

using namespace nimbra;
using namespace nimbra::test;

namespace
{
// One table row: a name plus 21 expected plain values, split into two arrays to keep the rows
// readable.
struct ExpectedPreset
{
    const char* name;
    // transform grainSize grainRate density position jitter drift reverse spread feedback
    // smooth captureLength
    std::array<float, 12> firstHalf;
    // rateSync(index) width hpf lpf motion diffuse space spaceSize color
    std::array<float, 9> secondHalf;
};

// Must stay in the same order as the firstHalf comment and every row's firstHalf values;
// reordering one without the other compares the wrong parameters.
const std::array<const char*, 12> firstHalfIds = {
    ParamID::transform, ParamID::grainSize, ParamID::grainRate, ParamID::density,
    ParamID::position,  ParamID::jitter,    ParamID::drift,     ParamID::reverse,
    ParamID::spread,    ParamID::feedback,  ParamID::smooth,    ParamID::captureLength};
// Same rule for secondHalf. rateSync is compared as its plain choice index, e.g. 3 for Pulse Dust.
const std::array<const char*, 9> secondHalfIds = {
    ParamID::rateSync, ParamID::width, ParamID::hpf,       ParamID::lpf,  ParamID::motion,
    ParamID::diffuse,  ParamID::space, ParamID::spaceSize, ParamID::color};

// clang-format off
const std::array<ExpectedPreset, 14> expectedPresets = {{
    {"Gentle Drift",   {22, 190, 10, 2, 5, 3, 14, 0, 24, 0, 86, 4},      {0, 105, 20, 18500, 8, 5, 4, 42, 2}},
    {"Soft Drift",     {34, 165, 12, 2, 8, 5, 24, 0, 34, 0, 82, 4},      {0, 112, 20, 16500, 14, 10, 8, 48, 5}},
    {"Subtle Bloom",   {40, 260, 9, 2, 10, 8, 18, 0, 42, 4, 92, 5},      {0, 118, 25, 14500, 10, 24, 18, 62, 6}},
    {"Slow Orbit",     {46, 330, 6, 3, 14, 10, 34, 0, 56, 4, 94, 6},     {0, 130, 28, 15000, 24, 18, 12, 56, 4}},
    {"Grain Cloud",    {62, 270, 16, 4, 24, 26, 34, 5, 68, 8, 90, 5.5f}, {0, 140, 30, 12000, 22, 38, 26, 70, 8}},
    {"Tape Bloom",     {56, 320, 10, 3, 16, 10, 28, 2, 52, 12, 94, 5},   {0, 122, 35, 7800, 22, 30, 26, 68, 38}},
    {"Reverse Glass",  {68, 190, 15, 3, 20, 20, 24, 38, 76, 4, 84, 4},   {0, 148, 25, 14000, 14, 26, 30, 76, 3}},
    {"Wide Scatter",   {72, 120, 22, 4, 48, 48, 44, 14, 88, 2, 70, 6},   {0, 168, 45, 15500, 28, 18, 14, 56, 2}},
    {"Diffuse Haze",   {66, 300, 11, 4, 28, 24, 38, 6, 72, 8, 96, 6},    {0, 150, 35, 10500, 18, 72, 30, 72, 6}},
    {"Pulse Dust",     {62, 92, 12, 3, 20, 20, 34, 8, 62, 0, 72, 3},     {3, 132, 55, 9800, 8, 12, 8, 46, 12}},
    {"Frosted Motion", {74, 145, 18, 4, 36, 38, 52, 16, 80, 6, 78, 5},   {2, 158, 70, 12500, 52, 34, 20, 62, 4}},
    {"Deep Space",     {82, 420, 8, 4, 38, 34, 54, 12, 86, 12, 98, 8},   {0, 176, 28, 6200, 34, 66, 68, 92, 12}},
    {"Fractured Air",  {92, 58, 28, 5, 70, 72, 62, 34, 92, 8, 50, 7},    {0, 170, 90, 7600, 36, 30, 28, 68, 18}},
    {"Event Horizon",  {100, 46, 34, 6, 82, 88, 78, 52, 100, 18, 42, 8}, {0, 190, 120, 5200, 46, 74, 58, 88, 22}},
}};
// clang-format on

// Values sit on a 0.01 grid, and skewed ranges round-trip through the normalised form.
void expectPresetValues(NimbraAudioProcessor& processor, const ExpectedPreset& preset)
{
    // The tolerance of 0.011 is one grid step plus a margin, so a value that lands on a
    // neighbouring grid point after the normalised round trip still passes.
    for (size_t i = 0; i < firstHalfIds.size(); ++i)
        EXPECT_NEAR(plainValue(processor, firstHalfIds[i]), preset.firstHalf[i], 0.011f)
            << preset.name << " " << firstHalfIds[i];
    for (size_t i = 0; i < secondHalfIds.size(); ++i)
        EXPECT_NEAR(plainValue(processor, secondHalfIds[i]), preset.secondHalf[i], 0.011f)
            << preset.name << " " << secondHalfIds[i];
    // Freeze and mix are not in the table, yet every preset must set them: freeze to 0 and mix to
    // 100.
    EXPECT_EQ(plainValue(processor, ParamID::freeze), 0.0f) << preset.name;
    EXPECT_EQ(plainValue(processor, ParamID::mix), 100.0f) << preset.name;
}
} // namespace

TEST(FactoryPresets, NamesInMenuOrder)
{
    NimbraAudioProcessor processor;
    juce::StringArray expected;
    for (const auto& preset : expectedPresets)
        expected.add(preset.name);
    // The table's order is the menu order, so names and order must both match.
    EXPECT_EQ(processor.getFactoryPresetNames(), expected);
}

TEST(FactoryPresets, EveryPresetWritesItsValuesAndKeepsPowerAndOutput)
{
    for (const auto& preset : expectedPresets)
    {
        SCOPED_TRACE(preset.name);
        NimbraAudioProcessor processor;
        // Output and power start on non-default values, which the preset must keep. Freeze and mix
        // start on values the preset must override.
        setPlainValue(processor, ParamID::output, -7.5f);
        setPlainValue(processor, ParamID::power, 0.0f);
        setPlainValue(processor, ParamID::freeze, 1.0f);
        setPlainValue(processor, ParamID::mix, 30.0f);

        processor.applyFactoryPreset(preset.name);

        expectPresetValues(processor, preset);
        EXPECT_EQ(plainValue(processor, ParamID::output), -7.5f);
        EXPECT_EQ(plainValue(processor, ParamID::power), 0.0f);
        EXPECT_EQ(processor.getCurrentPresetName(), preset.name);
        EXPECT_EQ(processor.getCurrentPresetDisplayName(), preset.name);
        // A factory preset clears the user flag, and the display name carries no marker.
        EXPECT_FALSE(processor.isCurrentPresetUser());
    }
}

TEST(FactoryPresets, UnknownNamesPlayEventHorizonUnderTheirOwnName)
{
    // Wrong case, a trailing space, an unknown name and an empty name all miss an exact match.
    // Each still shows under the name given, except the empty name, which shows the placeholder
    // "Presets".
    const char* names[] = {"deep space", "Deep Space ", "No Such Preset", ""};
    for (const auto* name : names)
    {
        SCOPED_TRACE(name);
        NimbraAudioProcessor processor;
        processor.applyFactoryPreset(name);
        // back() is the Event Horizon row, so the table's last row doubles as the fallback's
        // expected values.
        expectPresetValues(processor, expectedPresets.back());
        EXPECT_EQ(processor.getCurrentPresetName(),
                  juce::String(name).isEmpty() ? "Presets" : name);
    }
}

TEST(FactoryPresets, EditingAfterwardsAddsTheMarker)
{
    NimbraAudioProcessor processor;
    // Starts from a user preset already marked modified, and applying a factory preset must clear
    // both flags.
    processor.setCurrentPresetInfo("Mine", true, true);
    processor.applyFactoryPreset("Deep Space");
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Deep Space");
    // An edit after the preset appends " *" to the display name only; the stored name stays plain.
    setPlainValue(processor, ParamID::space, 10.0f);
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Deep Space *");
    EXPECT_EQ(processor.getCurrentPresetName(), "Deep Space");
}

TEST(FactoryPresets, OneUndoStepThatRestoresValuesNameAndMarker)
{
    NimbraAudioProcessor processor;
    // Freeze is set to 1 so that undo must bring back a value the preset forced to 0.
    setPlainValue(processor, ParamID::transform, 12.0f);
    setPlainValue(processor, ParamID::freeze, 1.0f);
    processor.setCurrentPresetInfo("Mine", true, true);
    const auto before = allPlainValues(processor);

    processor.applyFactoryPreset("Grain Cloud");
    // The whole preset change, name included, occupies one unit in the history, described as
    // "Factory Preset".
    EXPECT_EQ(processor.getUndoManager().getNumberOfUnitsTakenUpByStoredCommands(), 1);
    EXPECT_EQ(processor.getUndoManager().getUndoDescription(), "Factory Preset");
    const auto after = allPlainValues(processor);

    processor.performUndo();
    EXPECT_EQ(allPlainValues(processor), before);
    // Undo restores the earlier name, user flag and modified marker together with the values.
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Mine *");
    EXPECT_TRUE(processor.isCurrentPresetUser());
    // Nothing older is left to undo, because the setPlainValue calls above ran outside any
    // transaction.
    EXPECT_FALSE(processor.canUndo());

    processor.performRedo();
    EXPECT_EQ(allPlainValues(processor), after);
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Grain Cloud");
    EXPECT_FALSE(processor.isCurrentPresetUser());
}

TEST(FactoryPresets, ApplyingTheSamePresetTwiceIsOneStep)
{
    NimbraAudioProcessor processor;
    processor.applyFactoryPreset("Slow Orbit");
    // A second apply of the same preset changes nothing, so it adds no step; a different preset
    // adds one.
    processor.applyFactoryPreset("Slow Orbit");
    EXPECT_EQ(processor.getUndoManager().getUndoDescriptions().size(), 1);

    processor.applyFactoryPreset("Reverse Glass");
    EXPECT_EQ(processor.getUndoManager().getUndoDescriptions().size(), 2);
}

TEST(FactoryPresets, PresetInsideAnOpenGestureJoinsIt)
{
    NimbraAudioProcessor processor;
    const auto before = allPlainValues(processor);

    // Simulates a drag that is still open when the preset is applied. The preset is recorded into
    // that transaction under the gesture's name rather than as a separate step.
    processor.beginUndoTransaction("Edit Nimbra");
    setPlainValue(processor, ParamID::output, 3.0f);
    processor.applyFactoryPreset("Wide Scatter");
    EXPECT_EQ(processor.getUndoManager().getUndoDescriptions(), juce::StringArray("Edit Nimbra"));

    // The gesture's own commit finds its transaction already closed.
    processor.commitUndoTransactionIfNeeded();
    // Still one step, so the late commit added nothing.
    EXPECT_EQ(processor.getUndoManager().getUndoDescriptions().size(), 1);

    processor.performUndo();
    // One undo reverts both the output edit and the preset.
    EXPECT_EQ(allPlainValues(processor), before);
    // "Presets" is the name a fresh instance shows when no preset is set.
    EXPECT_EQ(processor.getCurrentPresetName(), "Presets");
}

TEST(FactoryPresets, ProcessBlockAllocatesNothingAfterAnyPreset)
{
    NimbraAudioProcessor processor;
    constexpr int blockSize = 256;
    processor.setRateAndBufferSizeDetails(48000.0, blockSize);
    // Prepared once; only the preset changes between iterations.
    processor.prepareToPlay(48000.0, blockSize);

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(7);

    for (const auto& preset : expectedPresets)
    {
        processor.applyFactoryPreset(preset.name);

        // Created after the preset is applied, so the count covers the 200 processing blocks.
        AllocationCounter counter;
        // Long enough to start grains and fill the effect tails after the reset.
        for (int block = 0; block < 200; ++block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample(channel, i, random.nextFloat() * 0.5f - 0.25f);
            processor.processBlock(buffer, midi);
        }
        EXPECT_EQ(counter.count(), 0u) << preset.name;
    }
}
