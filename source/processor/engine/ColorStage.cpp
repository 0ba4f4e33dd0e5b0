/*
 * Turns the per-block colour amount into the drive, output scaling and wet blend that process
 * reads.
 */
#include "processor/engine/ColorStage.h"

#include "processor/engine/EngineMath.h"

#include <algorithm>

namespace nimbra::engine
{
void ColorStage::setAmount(float amount)
{
    active = amount > amountThreshold;
    drive = 1.0f + 5.0f * amount;
    normaliser = 1.0f / std::max(std::tanh(drive), 0.001f);
    blend = 0.82f * amount;
}
} // namespace nimbra::engine
