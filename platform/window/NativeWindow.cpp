/*
 * Provides the base window behaviour for every window system: posted events are served before the
 * system's own. Waiting sleeps in poll on an eventfd wake-up counter, the system's descriptor and
 * any watched descriptors. wakeUp from another thread adds to the counter, which makes the current
 * or next poll return. waitFor then drains the counter so later waits block again.
 */
#include "platform/window/NativeWindow.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace host {

NativeWindow::NativeWindow(Options options)
    : options_(std::move(options)), wakeUp_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

NativeWindow::~NativeWindow() {
    if (wakeUp_ >= 0) close(wakeUp_);
}

std::optional<WindowEvent> NativeWindow::nextEvent() {
    if (!posted_.empty()) {
        WindowEvent event = posted_.front();
        posted_.pop_front();
        return event;
    }
    return nextSystemEvent();
}

bool NativeWindow::hasEvents() { return !posted_.empty() || hasSystemEvents(); }

void NativeWindow::wakeUp() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = write(wakeUp_, &one, sizeof one);
}

void NativeWindow::waitFor(int systemDescriptor, std::optional<double> seconds) {
    std::vector<pollfd> descriptors{{wakeUp_, POLLIN, 0}};
    if (systemDescriptor >= 0) descriptors.push_back({systemDescriptor, POLLIN, 0});
    for (const int watched : watched_) descriptors.push_back({watched, POLLIN, 0});
    // The timeout is rounded up so a short wait is not cut to zero: 0.0004 seconds waits 1 ms,
    // negative seconds wait 0 ms, and none waits without limit.
    const int milliseconds = seconds ? static_cast<int>(std::ceil(std::max(*seconds, 0.0) * 1000)) : -1;
    poll(descriptors.data(), descriptors.size(), milliseconds);
    if ((descriptors[0].revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        // One read resets the eventfd counter to zero, however many wake-ups were written.
        [[maybe_unused]] const auto ignored = read(wakeUp_, &count, sizeof count);
    }
}

}  // namespace host
