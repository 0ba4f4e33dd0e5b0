/*
 * Holds a fixed table of factory presets and applies one by writing each column's plain value
 * through the parameters. The whole application runs under the audio callback lock as one undo
 * step. Freeze, mix, output and power are handled outside the table.
 */
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "state/StateTree.h"

#include <array>

namespace
{
using namespace nimbra;

// The columns of the table below, in the order they are written.
constexpr std::array<const char*, 21> presetColumns = {
    ParamID::transform, ParamID::grainSize, ParamID::grainRate, ParamID::density,
    ParamID::position,  ParamID::jitter,    ParamID::drift,     ParamID::reverse,
    ParamID::spread,    ParamID::feedback,  ParamID::smooth,    ParamID::captureLength,
    ParamID::rateSync,  ParamID::width,     ParamID::hpf,       ParamID::lpf,
    ParamID::motion,    ParamID::diffuse,   ParamID::space,     ParamID::spaceSize,
    ParamID::color};

// One row of the table: values[i] is the plain value for the parameter named by presetColumns[i].
struct FactoryPreset
{
    const char* name;
    std::array<float, presetColumns.size()> values; // plain values; rateSync as choice index
};

// clang-format off
constexpr std::array<FactoryPreset, 14> factoryPresets = {{
    //                  trans  size  rate dens  pos  jit drift rev sprd  fb  smth  capt  sync width  hpf    lpf  motn diff space size color
    {"Gentle Drift",   {  22, 190,   10,  2,    5,   3,  14,   0,  24,   0,  86,  4.0f,  0,  105,  20, 18500,   8,   5,   4,  42,   2}},
    {"Soft Drift",     {  34, 165,   12,  2,    8,   5,  24,   0,  34,   0,  82,  4.0f,  0,  112,  20, 16500,  14,  10,   8,  48,   5}},
    {"Subtle Bloom",   {  40, 260,    9,  2,   10,   8,  18,   0,  42,   4,  92,  5.0f,  0,  118,  25, 14500,  10,  24,  18,  62,   6}},
    {"Slow Orbit",     {  46, 330,    6,  3,   14,  10,  34,   0,  56,   4,  94,  6.0f,  0,  130,  28, 15000,  24,  18,  12,  56,   4}},
    {"Grain Cloud",    {  62, 270,   16,  4,   24,  26,  34,   5,  68,   8,  90,  5.5f,  0,  140,  30, 12000,  22,  38,  26,  70,   8}},
    {"Tape Bloom",     {  56, 320,   10,  3,   16,  10,  28,   2,  52,  12,  94,  5.0f,  0,  122,  35,  7800,  22,  30,  26,  68,  38}},
    {"Reverse Glass",  {  68, 190,   15,  3,   20,  20,  24,  38,  76,   4,  84,  4.0f,  0,  148,  25, 14000,  14,  26,  30,  76,   3}},
    {"Wide Scatter",   {  72, 120,   22,  4,   48,  48,  44,  14,  88,   2,  70,  6.0f,  0,  168,  45, 15500,  28,  18,  14,  56,   2}},
    {"Diffuse Haze",   {  66, 300,   11,  4,   28,  24,  38,   6,  72,   8,  96,  6.0f,  0,  150,  35, 10500,  18,  72,  30,  72,   6}},
    {"Pulse Dust",     {  62,  92,   12,  3,   20,  20,  34,   8,  62,   0,  72,  3.0f,  3,  132,  55,  9800,   8,  12,   8,  46,  12}},
    {"Frosted Motion", {  74, 145,   18,  4,   36,  38,  52,  16,  80,   6,  78,  5.0f,  2,  158,  70, 12500,  52,  34,  20,  62,   4}},
    {"Deep Space",     {  82, 420,    8,  4,   38,  34,  54,  12,  86,  12,  98,  8.0f,  0,  176,  28,  6200,  34,  66,  68,  92,  12}},
    {"Fractured Air",  {  92,  58,   28,  5,   70,  72,  62,  34,  92,   8,  50,  7.0f,  0,  170,  90,  7600,  36,  30,  28,  68,  18}},
    {"Event Horizon",  { 100,  46,   34,  6,   82,  88,  78,  52, 100,  18,  42,  8.0f,  0,  190, 120,  5200,  46,  74,  58,  88,  22}},
}};
// clang-format on

// Exact, case-sensitive match; anything else plays the last preset, the most intense one.
const FactoryPreset& findFactoryPreset(const juce::String& name)
{
    // The loop stops one short of the end, so the last row is never compared by name. Both its own
    // name and any unknown name reach the fallback below.
    for (size_t i = 0; i + 1 < factoryPresets.size(); ++i)
        if (name == factoryPresets[i].name)
            return factoryPresets[i];
    return factoryPresets.back();
}
} // namespace

// Names come back in table order, including the last preset.
juce::StringArray NimbraAudioProcessor::getFactoryPresetNames() const
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets)
        names.add(preset.name);
    return names;
}

void NimbraAudioProcessor::applyFactoryPreset(const juce::String& name)
{
    using nimbra::state::readPlainValue;
    using nimbra::state::setPlainValueNotifying;

    // No block may run between the first write and the engine reset.
    const juce::ScopedLock audioLock(getCallbackLock());

    // Snapshots the state before any write. If a transaction is already open, the writes below
    // join it instead.
    beginUndoTransaction("Factory Preset");
    // The flag stays set across every parameter write below. It is cleared before
    // setCurrentPresetInfo marks the preset as unmodified.
    suppressModifiedTracking.store(true);

    // Presets shape the sound, never the level or the bypass the user has chosen.
    const auto keptOutput = readPlainValue(apvts, nimbra::ParamID::output);
    const auto keptPower = readPlainValue(apvts, nimbra::ParamID::power);

    const auto& preset = findFactoryPreset(name);

    // Freeze is switched off on every factory load; it is not a table column.
    setPlainValueNotifying(apvts, nimbra::ParamID::freeze, 0.0f);
    for (size_t column = 0; column < presetColumns.size(); ++column)
        setPlainValueNotifying(apvts, presetColumns[column], preset.values[column]);
    // Mix is set to 100 for every factory preset.
    setPlainValueNotifying(apvts, nimbra::ParamID::mix, 100.0f);
    // Output and power are not table columns. Writing back the values read above leaves them as
    // they were.
    setPlainValueNotifying(apvts, nimbra::ParamID::output, keptOutput);
    setPlainValueNotifying(apvts, nimbra::ParamID::power, keptPower);

    suppressModifiedTracking.store(false);
    // Records the requested name, not the matched row's name.
    setCurrentPresetInfo(name, false, false);
    // Runs while the audio lock is still held, so no block sees the new values without the reset.
    resetGrainEngine();
    // Compares the snapshot with the new state and records no step if nothing changed.
    commitUndoTransactionIfNeeded();
}
