#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <dlfcn.h>

namespace
{
// Without a window manager (a bare virtual display) the window-manager atoms may not exist yet,
// and the framework then sets a window property under atom 0, which the X server refuses by
// ending the program. Interning them first, on a connection kept open so the server does not
// reset and forget them, lets real windows open on any display.
void internWindowManagerAtoms()
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    if (open == nullptr || intern == nullptr) return;
    void* display = open(nullptr); // kept open for the whole run
    if (display == nullptr) return;
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
          "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
          "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_MOTIF_WM_HINTS"})
        intern(display, name, 0);
}
} // namespace

// Components, the image cache and the parameter tree need JUCE's message system.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    internWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    return RUN_ALL_TESTS();
}
