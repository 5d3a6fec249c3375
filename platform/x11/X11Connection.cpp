/*
 * Opens the X display and installs Xlib's error handlers, which are process-wide. Failed requests
 * only bump a shared counter, and checked() reads that counter across two syncs to tell whether
 * its own requests failed. Losing the connection runs the window's lost handler once and ends the
 * program. serverTime() and nextEvent() wait for one chosen event up to a deadline, polling the
 * connection's socket and leaving other events queued.
 */
#include "platform/x11/X11Connection.h"

#include "platform/foundation/Log.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace host {

namespace {

// Atomic and global because XSetErrorHandler installs one handler for every connection in the
// process.
std::atomic<unsigned long> failedRequests{0};

// Returning counts the failure instead of Xlib's default handler printing it and exiting.
int countError(Display*, XErrorEvent*) {
    ++failedRequests;
    return 0;
}

// One connection per process has a handler: the window's.
std::function<void()>& lostHandler() {
    static std::function<void()> handler;
    return handler;
}

[[noreturn]] void connectionLost() {
    // Once: the handler's own calls may find the loss again.
    static bool lost = false;
    // The first caller logs and runs the handler; a loss found again inside the handler skips
    // straight to the exit.
    if (!std::exchange(lost, true)) {
        foundation::Log::warning("the connection to the display was lost");
        if (auto handler = lostHandler()) handler();
    }
    // _Exit runs no atexit handlers or static destructors, so buffered output is flushed by hand
    // first.
    std::fflush(nullptr);
    std::_Exit(1);
}

// Never returns, so Xlib's own exit after an I/O error handler is never reached.
int ioError(Display*) { connectionLost(); }

#ifdef OSTRELO_HAVE_XSETIOERROREXITHANDLER
void ioErrorExit(Display*, void*) { connectionLost(); }
#endif

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open(std::string& error) {
    const char* name = XDisplayName(nullptr);
    if (name == nullptr || *name == '\0') {
        error = "no display (DISPLAY is not set)";
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = std::string("cannot open display \"") + name + "\"";
        return nullptr;
    }
    // Installed before the atoms are interned, so failures there are already counted rather than
    // fatal.
    XSetErrorHandler(countError);
    XSetIOErrorHandler(ioError);
#ifdef OSTRELO_HAVE_XSETIOERROREXITHANDLER
    // Called in place of exit() should another library's handler return.
    XSetIOErrorExitHandler(display, ioErrorExit, nullptr);
#endif
    std::unique_ptr<X11Connection> connection(new X11Connection(display));
    // Returning null destroys the connection, which closes the display and clears the lost
    // handler.
    if (!connection->atoms_.intern(display)) {
        error = std::string("the display \"") + name + "\" does not answer";
        return nullptr;
    }
    return connection;
}

X11Connection::~X11Connection() {
    lostHandler() = nullptr;
    XCloseDisplay(display_);
}

void X11Connection::setLostHandler(std::function<void()> handler) { lostHandler() = std::move(handler); }

int X11Connection::screen() const { return DefaultScreen(display_); }

unsigned long X11Connection::root() const { return RootWindow(display_, screen()); }

unsigned long X11Connection::serverTime(unsigned long window) {
    const unsigned char nothing = 0;
    // An empty append changes nothing, but the server still sends PropertyNotify stamped with its
    // current time.
    XChangeProperty(display_, window, atoms_.serverTime, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
    XFlush(display_);
    struct Wanted {
        Window window;
        Atom atom;
    } wanted{window, atoms_.serverTime};
    const auto matches = [](Display*, XEvent* event, XPointer argument) -> Bool {
        const auto* w = reinterpret_cast<const Wanted*>(argument);
        return event->type == PropertyNotify && event->xproperty.window == w->window && event->xproperty.atom == w->atom;
    };
    XEvent event;
    if (!nextEvent(event, matches, &wanted, std::chrono::steady_clock::now() + std::chrono::seconds(1))) return CurrentTime;
    return event.xproperty.time;
}

bool X11Connection::nextEvent(XEvent& event, EventTest wanted, void* argument,
                              std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (XCheckIfEvent(display_, &event, wanted, static_cast<XPointer>(argument))) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // One extra millisecond, because the remaining time was rounded down; a wake-up for some
        // other event loops back to check again.
        poll(&connection, 1, static_cast<int>(left) + 1);
    }
}

bool X11Connection::checked(const std::function<void()>& requests) {
    // This sync makes errors from earlier requests arrive before `before` is read, so they are not
    // blamed on `requests`.
    XSync(display_, False);
    const unsigned long before = failedRequests;
    requests();
    XSync(display_, False);
    return failedRequests == before;
}

}  // namespace host
