#include "support/FileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cwchar>
#endif

namespace kf::test
{

#if JUCE_WINDOWS
namespace
{
// A visible top-level window of this process in the system's dialog class is a file dialog here:
// the tests open no other system dialog.
BOOL CALLBACK collectDialog(HWND window, LPARAM titles)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window))
        return TRUE;
    wchar_t windowClass[64] = {};
    GetClassNameW(window, windowClass, 64);
    if (std::wcscmp(windowClass, L"#32770") != 0)
        return TRUE;
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    reinterpret_cast<juce::StringArray*>(titles)->add(juce::String(title));
    return TRUE;
}
} // namespace
#endif

juce::StringArray openFileDialogTitles()
{
    juce::StringArray titles;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(i)))
            titles.add(box->getName());
#if JUCE_WINDOWS
    EnumWindows(collectDialog, reinterpret_cast<LPARAM>(&titles));
#endif
    return titles;
}

} // namespace kf::test
