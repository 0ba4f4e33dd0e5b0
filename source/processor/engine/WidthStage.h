#pragma once

#include "processor/engine/EngineMath.h"

namespace nimbra::engine
{
// Mid/side width of the wet signal: 0 is mono, 1 unchanged, 2 doubles the side signal.
class WidthStage
{
public:
    // Per block: the width control in percent and the depth.
    void setWidth(float widthPercent, float depth)
    {
        const float widthFactor = clampTo(finiteOrZero(widthPercent) * 0.01f, 0.0f, 2.0f);
        sideFactor = 1.0f + depth * (widthFactor - 1.0f);
    }

    void process(float& left, float& right) const
    {
        // Unity width leaves the pair bit-exact rather than re-deriving it from mid and side.
        if (sideFactor == 1.0f)
            return;
        const float mid = 0.5f * (left + right);
        const float side = 0.5f * (left - right) * sideFactor;
        left = mid + side;
        right = mid - side;
    }

    float getSideFactor() const { return sideFactor; }

private:
    float sideFactor = 1.0f;
};
} // namespace nimbra::engine
