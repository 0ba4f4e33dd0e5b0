#pragma once

#include <string>

// What the tests and the review tools need of the machine they run on, kept in one place.
namespace nimbra::dev
{
// Creates a fresh folder under /tmp and points HOME and the XDG folders at it, so presets and
// preferences written by a test or a tool never land in a real user's home.
std::string usePrivateHome(const char* prefix);

// A bare X server (Xvfb without a window manager) has not yet created the window-manager atoms
// that the window code sets as properties, and X rejects a property named by atom 0. Creating
// them before JUCE first opens the display makes a bare server behave like a desktop. The
// connection stays open so the server does not reset and forget them. False without a display.
bool prepareBareXDisplay();
} // namespace nimbra::dev
