#pragma once

#include <memory>
#include <optional>
#include <string>

namespace host {

// SIGTERM, SIGINT and SIGHUP (a logout, a service manager's stop, Ctrl+C, a closed terminal) as
// events of the window's loop: blocked in the thread that takes them, and in every thread it
// starts later, which inherit the block, and read from a descriptor (signalfd) the window's wait
// watches. A program takes them once it runs its window: before that they end it as they end
// any program. Main thread.
class TerminationSignals {
public:
    // Null, with the reason, when the descriptor cannot be made; the signals are then as before.
    static std::unique_ptr<TerminationSignals> take(std::string& error);
    // Closes the descriptor. The signals stay blocked: the program is ending, and one that comes
    // meanwhile does not cut its close short.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    int descriptor() const { return descriptor_; }
    // The name of a signal that came ("SIGTERM"), without waiting; none when none came.
    std::optional<std::string> received();

private:
    explicit TerminationSignals(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
};

}  // namespace host
