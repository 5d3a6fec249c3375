/*
 * Gives a program this one starts the signal state of a freshly started program, either as
 * posix_spawn attributes (setOn) or by calls in a forked child before exec (reset); both use the
 * same list of signals that go back to their default action.
 */
#include "platform/foundation/ChildSignals.h"

#include <signal.h>

namespace foundation {

namespace {

constexpr int defaulted[] = {SIGTERM, SIGINT, SIGHUP, SIGPIPE};

}  // namespace

void ChildSignals::setOn(posix_spawnattr_t& attributes) {
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : defaulted) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = 0;
    posix_spawnattr_getflags(&attributes, &flags);
    // The flags already on the attributes are read first and the two signal flags are OR'd in, so
    // flags set earlier are kept.
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
}

void ChildSignals::reset() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : defaulted) sigaction(signal, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace foundation
