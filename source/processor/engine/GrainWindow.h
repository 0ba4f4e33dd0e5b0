#pragma once

namespace nimbra::engine
{
// Raised-cosine rise and fall with a flat top. The first and last samples weigh 0, so a grain
// of n samples is audible for n - 2 of them.
struct GrainWindow
{
    // The fade actually used for a grain of this length and requested fade.
    static int effectiveFade(int length, int fadeLength);

    // Weight at a given age, computed directly with the cosine.
    static float weight(int age, int length, int fadeLength);

    // 0.5 - 0.5 cos(pi t) for t in [0, 1], from a table: the voices call this per sample.
    static float raisedCosine(float t);
};
} // namespace nimbra::engine
