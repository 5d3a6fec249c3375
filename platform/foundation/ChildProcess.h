#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace foundation {

// A program that this one starts. Every program the programs start is started here, with the
// signals as a freshly started program has them (ChildSignals). A child is the owner's to wait
// for or to kill; a detached one is the system's. Not thread-safe: one thread drives a child.
class ChildProcess {
public:
    struct Setup {
        // The first word is a name that the PATH finds, rather than the program's path.
        bool searchPath = false;
        // The child's standard output; with one, its standard input is /dev/null and no other
        // descriptor of this process is open in it. -1: it has this process's descriptors.
        int output = -1;
    };

    ChildProcess() = default;
    // Kills a child still running and waits for its end.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `words`, the program and then its arguments; false, with the reason
    // ("program: reason"), when it cannot be started. One child per object.
    bool start(const std::vector<std::string>& words, const Setup& setup, std::string& error);
    // Waits for the child's end: its wait status, none when there is no child to wait for.
    std::optional<int> wait();
    // Kills the child and waits for its end.
    void kill();

    // Starts `words` (the program's path, then its arguments) in a session of its own that the
    // system adopts: it is never waited for, never left a zombie, and outlives this program. An
    // exec that fails is a failure here, with its reason.
    static bool startDetached(const std::vector<std::string>& words, std::string& error);

    // Whether a child's end, as wait gave it, is an exit with status 0.
    static bool succeeded(std::optional<int> status);
    // A child's end as words that follow its name: "ended with status 3", "was killed by
    // Killed", or "was lost" when its end was not seen.
    static std::string endOf(std::optional<int> status);

private:
    pid_t pid_ = -1;
};

}  // namespace foundation
