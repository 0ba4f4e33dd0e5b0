/*
 * Prepares the machine for tests and tools. One call points HOME and the XDG folders at a new
 * temporary folder. The other loads libX11 at run time and pre-creates window-manager atoms on the
 * display named by DISPLAY.
 */
#include "DevEnvironment.h"

#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace nimbra::dev
{
std::string usePrivateHome(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp rewrites the trailing X characters in place, so it needs a writable, NUL-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* folder = mkdtemp(buffer.data());
    // Aborts rather than return a home folder that does not exist.
    if (folder == nullptr)
        std::abort();
    const std::string home = folder;
    // The last argument 1 overwrites any value already set.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    return home;
}

bool prepareBareXDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == 0)
        return false;

    // Loaded by name at run time so the program needs no link against X11.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return false;

    void* display = openDisplay(name);
    if (display == nullptr)
        return false;

    for (const auto* atom :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
          "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
          "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
          "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS",
          "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA"})
        internAtom(display, atom, 0);
    return true;
}
} // namespace nimbra::dev
