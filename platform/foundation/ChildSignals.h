#pragma once

#include <spawn.h>

namespace foundation {

// The signals of a program this one starts, as a freshly started program has them: none blocked
// (a window's program blocks SIGTERM, SIGINT and SIGHUP to take them in its loop) and the
// default action for those and for SIGPIPE.
class ChildSignals {
public:
    // For posix_spawn: the empty mask and the defaults, with their flags, on `attributes`.
    static void setOn(posix_spawnattr_t& attributes);
    // In a forked child before exec: only calls that are safe there.
    static void reset();
};

}  // namespace foundation
