#pragma once

namespace kf::test
{

// Makes a bare virtual display (xvfb-run, no window manager) fit for real windows: JUCE 7's X11
// peer reads window properties through atoms that only a window manager creates (WM_STATE for
// one), and asking for a property by a missing atom is an X error that Xlib's default handler
// turns into the end of the process (a plug-in, unlike an application, installs no handler of
// its own). Creating those atoms on the display first lets windows, menus and dialogs open as on
// a desktop. Call before the framework starts; it does nothing without an X display or on
// other systems.
void prepareVirtualDisplay();

} // namespace kf::test
