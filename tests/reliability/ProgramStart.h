// What the tests of the five programs share: the programs, a fixture that starts one on a
// group directory of its own, and the X server's view of a program's window.
#pragma once

#include "engine/Calculator.h"
#include "platform/foundation/UserActivity.h"
#include "tests/support/AppProcess.h"
#include "tests/support/ClipboardPeer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XServer.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace programstart {

using testsupport::AppProcess;
using testsupport::ClipboardPeer;
using testsupport::contentOf;

struct Program {
    const char* path;
    std::string name;
};
inline const Program programs[] = {{OSTRELO_PROGRAM, "ostrelo"},
                                   {SETTINGS_PROGRAM, "ostrelo-settings"},
                                   {MESSAGES_PROGRAM, "ostrelo-messages"},
                                   {WIDGET_PROGRAM, "ostrelo-widget"},
                                   {KEYBOARD_PROGRAM, "ostrelo-keyboard"}};

class ProgramStartTest : public testsupport::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        group = groupDirectory() / "group";
        errors = groupDirectory() / "stderr";
        ASSERT_EQ(mkdir(group.c_str(), 0700), 0);
    }
    // A start on the group directory, offscreen; its standard error goes to `errors`, or is read
    // with its standard output.
    // With a `display`, the start's window is an X11 window on it.
    std::unique_ptr<AppProcess> start(const char* program, const std::vector<std::string>& arguments,
                                      bool errorsApart = true, const std::string& display = "",
                                      const std::map<std::string, std::string>& more = {}) const {
        std::vector<std::string> shell{"-c", errorsApart ? "exec \"$0\" \"$@\" 2>\"$ERRORS\"" : "exec \"$0\" \"$@\"",
                                       program};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        std::map<std::string, std::string> environment{
            {"OSTRELO_GROUP_DIR", group.string()}, {"ERRORS", errors.string()},
            {"OSTRELO_WINDOW_SYSTEM", display.empty() ? "offscreen" : "x11"}, {"SDL_AUDIODRIVER", "dummy"},
            {"OSTRELO_RATES_URL", "http://127.0.0.1:9/"}, {"LANG", "en_US.UTF-8"}};
        if (!display.empty()) environment["DISPLAY"] = display;
        environment.insert(more.begin(), more.end());
        return std::make_unique<AppProcess>("/bin/sh", shell, environment);
    }
    struct Ended {
        std::optional<int> status;
        std::string output, error;
    };
    Ended run(const char* program, const std::vector<std::string>& arguments, const std::string& display = "") const {
        auto process = start(program, arguments, true, display);
        Ended ended{process->waitForExit(), {}, {}};
        process->waitForLine("\x01");  // reads to the end
        return {ended.status, process->text(), contentOf(errors)};
    }
    std::filesystem::path group, errors;
};

// The windows a program opened on the display (their class is the program's name), from the
// bottom of the stack up.
inline std::vector<Window> windowsOf(Display* display, const std::string& name) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XClassHint hint{};
        if (!XGetClassHint(display, children[i], &hint)) continue;
        if (hint.res_name == name) found.push_back(children[i]);
        XFree(hint.res_name), XFree(hint.res_class);
    }
    XFree(children);
    return found;
}

// The window a program opened on the display, once it is viewable; 0 when there is none.
inline Window viewableWindowOf(Display* display, const std::string& name) {
    for (const Window window : windowsOf(display, name)) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) return window;
    }
    return 0;
}
// The window of a program once it is viewable with its first frame drawn; 0 when the program
// ended or took too long.
inline Window shownWindowOf(Display* display, AppProcess& process, const std::string& name) {
    Window window = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(AppProcess::ceiling);
    while ((window = viewableWindowOf(display, name)) == 0 && process.running() && std::chrono::steady_clock::now() < deadline)
        usleep(1000);
    return window != 0 && process.waitForLine("first frame") ? window : 0;
}

// How many colours the window shows (1 for a blank window on the server's black root).
inline std::size_t coloursShown(Display* display, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    std::set<unsigned long> colours;
    for (int y = 0; y < image->height; y += 3)
        for (int x = 0; x < image->width; x += 3) colours.insert(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return colours.size();
}

// Each program on a display of the test's own: its window appears with its first frame drawn,
inline bool eventually(const std::function<bool()>& done) {
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < deadline; usleep(1000))
        if (done()) return true;
    return false;
}

// Keys pressed and released in a window, as the server delivers them (with the keyboard's state:
// its layout group); `time` is the last event's.
inline void sendKeys(Display* display, Window window, const std::vector<KeySym>& keys, Time& time, unsigned held = 0) {
    XkbStateRec keyboard{};
    XkbGetState(display, XkbUseCoreKbd, &keyboard);
    const unsigned state = XkbStateFieldFromRec(&keyboard) | held;
    for (const KeySym keysym : keys)
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey = {type, 0, True, display, window, DefaultRootWindow(display), None, ++time, 1, 1, 1, 1,
                          state, XKeysymToKeycode(display, keysym), True};
            XSendEvent(display, window, False, NoEventMask, &event);
        }
    XFlush(display);
}

// A click of the left button at a point of a window (pixels).
inline void click(Display* display, Window window, int x, int y, Time& time) {
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton = {type, 0, True, display, window, DefaultRootWindow(display), None, ++time, x, y, x, y,
                         type == ButtonPress ? 0u : unsigned(Button1Mask), Button1, True};
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XFlush(display);
}

}  // namespace programstart
