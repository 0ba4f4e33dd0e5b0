#pragma once

#include <cmath>

namespace nimbra::engine
{
// Normalised tanh saturation blended into the signal.
class ColorStage
{
public:
    // Per block: amount c in [0, 1], already scaled by the depth.
    void setAmount(float amount);

    void process(float& left, float& right) const
    {
        if (!active)
            return;
        left += blend * (std::tanh(drive * left) * normaliser - left);
        right += blend * (std::tanh(drive * right) * normaliser - right);
    }

    void process(float* left, float* right, int numSamples) const
    {
        if (!active)
            return;
        for (int i = 0; i < numSamples; ++i)
            process(left[i], right[i]);
    }

    bool isActive() const { return active; }

private:
    bool active = false;
    float drive = 1.0f;
    float normaliser = 1.0f;
    float blend = 0.0f;
};
} // namespace nimbra::engine
