#pragma once
// The windowed half of the program's entry. It lives in a module of its own, loaded only for a run
// in a window, so that a headless run does not load SDL, X11, the sound servers' libraries and all
// they pull in (some forty libraries, a few milliseconds of every start).
#include "platform/app/Application.h"
#include "platform/app/Options.h"
#include "platform/hosts/ApplicationMain.h"

namespace zv {

struct WindowLaunch {
    const AppIdentity& identity;
    const Options& options;
    PlatformServices& services;  // all but the window's own: clock, scale, sound, opener, clipboard
    const DelegateFactory& makeDelegate;
};

// Opens the window, runs the app in it until it quits and returns the exit status.
int runInWindow(const WindowLaunch& launch);

}  // namespace zv

// The module's entry, found by name when it is loaded.
extern "C" int zvRunInWindow(const zv::WindowLaunch* launch);
