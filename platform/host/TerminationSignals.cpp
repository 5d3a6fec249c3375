/*
 * Turns SIGTERM, SIGINT and SIGHUP into readable events. take blocks them in the calling thread
 * and opens a non-blocking signalfd for them, and received reads one pending signal's name from
 * it.
 */
#include "platform/host/TerminationSignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

sigset_t taken() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal);
    return signals;
}

}  // namespace

std::unique_ptr<TerminationSignals> TerminationSignals::take(std::string& error) {
    const sigset_t signals = taken();
    sigset_t before;
    // Blocking comes first, or a signal still takes its default action instead of waiting in the
    // descriptor. The old mask is kept to restore it on failure.
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    const int descriptor = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (descriptor < 0) {
        error = std::string("signalfd: ") + std::strerror(errno);
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return nullptr;
    }
    return std::unique_ptr<TerminationSignals>(new TerminationSignals(descriptor));
}

TerminationSignals::~TerminationSignals() { close(descriptor_); }

std::optional<std::string> TerminationSignals::received() {
    signalfd_siginfo info{};
    // On the non-blocking descriptor, an empty queue or a short read gives none.
    if (read(descriptor_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return std::nullopt;
    const char* name = sigabbrev_np(static_cast<int>(info.ssi_signo));
    // sigabbrev_np omits the "SIG" prefix; an unknown number falls back to its digits.
    return std::string("SIG") + (name != nullptr ? name : std::to_string(info.ssi_signo).c_str());
}

}  // namespace host
