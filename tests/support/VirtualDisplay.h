// Helpers for tests that open real windows and wait for the message loop.
#pragma once

#include <juce_events/juce_events.h>

#include <dlfcn.h>

namespace juce
{
// The framework's own step of its message loop (juce_events); the modal loop that wraps it is not
// compiled in.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace vtest
{
// Without a window manager (a bare virtual display) the window-manager atoms may not exist yet,
// and the framework then sets a window property under atom 0, which the X server refuses by
// ending the program. Interning them first, on a connection kept open so that the server does not
// reset and forget them, lets real windows open on any display. Call before JUCE starts.
inline void internWindowManagerAtoms()
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    if (open == nullptr || intern == nullptr) return;
    static void* const display = open(nullptr); // kept open (and reachable) for the whole run
    if (display == nullptr) return;
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
          "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
          "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_MOTIF_WM_HINTS"})
        intern(display, name, 0);
}

// Delivers messages and timer callbacks for ms milliseconds.
inline void pumpMessages(int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)ms;
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(1);
}

// Delivers messages until done() holds, for at most five seconds; answers done().
template <typename Done> bool pumpMessagesUntil(Done done)
{
    for (int i = 0; i < 5000 && !done(); ++i) pumpMessages(1);
    return done();
}
} // namespace vtest
