/*
 * Looks up every control's atomic once at construction, then copies all of them into a value
 * struct once per block, turning a missing or non-finite value into zero.
 */
#include "processor/engine/EngineParameters.h"

#include "processor/ParameterIDs.h"
#include "processor/engine/EngineMath.h"

namespace nimbra::engine
{
namespace
{
float load(const std::atomic<float>* value)
{
    // Relaxed loads are enough because each control is read on its own, with no ordering needed
    // between them.
    return value == nullptr ? 0.0f : finiteOrZero(value->load(std::memory_order_relaxed));
}

bool isOn(const std::atomic<float>* value)
{
    // Toggles count as on from 0.5 upwards.
    return load(value) >= 0.5f;
}
} // namespace

float EngineParameterValues::depth() const
{
    // For example, 150 percent clamps to 1 and a NaN becomes 0.
    return unitFromPercent(transformPercent);
}

ParameterSource::ParameterSource(juce::AudioProcessorValueTreeState& state)
{
    namespace id = nimbra::ParamID;
    const auto find = [&state](const char* parameterId)
    { return state.getRawParameterValue(parameterId); };
    // The braced list fills Slots by position, so its order must match the order in which the
    // pointers are declared in Slots.
    slots = {find(id::power),         find(id::transform), find(id::grainSize), find(id::grainRate),
             find(id::density),       find(id::position),  find(id::jitter),    find(id::drift),
             find(id::reverse),       find(id::spread),    find(id::feedback),  find(id::smooth),
             find(id::captureLength), find(id::rateSync),  find(id::freeze),    find(id::hpf),
             find(id::lpf),           find(id::motion),    find(id::diffuse),   find(id::space),
             find(id::spaceSize),     find(id::color),     find(id::width),     find(id::mix),
             find(id::output)};
}

EngineParameterValues ParameterSource::read() const
{
    // Every field is overwritten, so a parameter that was not found reads as 0 or off rather than
    // the struct's default; power then reads as off.
    EngineParameterValues v;
    v.powerOn = isOn(slots.power);
    v.transformPercent = load(slots.transform);
    v.grains.grainSizeMs = load(slots.grainSize);
    v.grains.grainRateHz = load(slots.grainRate);
    v.grains.rateSyncIndex = load(slots.rateSync);
    v.grains.density = load(slots.density);
    v.grains.positionPercent = load(slots.position);
    v.grains.jitterPercent = load(slots.jitter);
    v.grains.driftPercent = load(slots.drift);
    v.grains.reversePercent = load(slots.reverse);
    v.grains.spreadPercent = load(slots.spread);
    v.grains.smoothPercent = load(slots.smooth);
    v.grains.captureLengthSeconds = load(slots.captureLength);
    v.feedbackPercent = load(slots.feedback);
    v.freezeOn = isOn(slots.freeze);
    v.hpfHz = load(slots.hpf);
    v.lpfHz = load(slots.lpf);
    v.motionPercent = load(slots.motion);
    v.diffusePercent = load(slots.diffuse);
    v.spacePercent = load(slots.space);
    v.spaceSizePercent = load(slots.spaceSize);
    v.colorPercent = load(slots.color);
    v.widthPercent = load(slots.width);
    v.mixPercent = load(slots.mix);
    v.outputDb = load(slots.output);
    return v;
}
} // namespace nimbra::engine
