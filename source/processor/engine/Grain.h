#pragma once

namespace nimbra::engine
{
// One grain voice. The defaults are the inactive state every reset writes back.
struct Grain
{
    bool active = false;
    double readPosition = 0.0; // samples into the capture buffer, kept in [0, length)
    double increment = 1.0;    // +1 forwards, -1 backwards
    int age = 0;               // samples rendered so far
    int length = 1;            // total samples
    int fadeLength = 1;        // rise and fall, each at most length / 2
    float gainLeft = 1.0f;     // pan gain times grain amplitude
    float gainRight = 1.0f;
};
} // namespace nimbra::engine
