#include "support/VirtualDisplay.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

namespace kf::test
{

void prepareVirtualDisplay()
{
#if JUCE_LINUX
    // Xlib is reached the way the framework reaches it, at run time, so the tests need no X
    // headers or libraries of their own.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (xlib == nullptr)
        return;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    auto* openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
    auto* internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return;
    // The connection stays open for the life of the process: a virtual display started for one
    // run resets (and forgets its atoms) when its last client leaves, which may be the moment
    // this one would close.
    if (std::getenv("DISPLAY") == nullptr)
        return;
    // A display that is resetting (its last client just left) refuses connections for a moment.
    static void* display = [openDisplay]
    {
        void* d = openDisplay(nullptr);
        for (int attempt = 0; d == nullptr && attempt < 50; ++attempt)
        {
            juce::Thread::sleep(20);
            d = openDisplay(nullptr);
        }
        return d;
    }();
    if (display == nullptr)
        return;
    // The atoms the framework looks up without creating them (a window manager would have
    // created them long before).
    for (const char* name : {"WM_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE",
                             "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                             "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                             "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"})
        internAtom(display, name, 0 /* create it */);
#endif
}

} // namespace kf::test
