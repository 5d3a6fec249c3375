#include "platform/foundation/TransferProcess.h"

#include "platform/foundation/Bundle.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace foundation {

namespace {

constexpr const char* helperName = "ostrelo-fetch";
// What the helper's answer may hold beyond the body: its status, URL and description lines.
constexpr std::size_t answerOverhead = 64 * 1024;
// How long past its own time-out a helper may take before it is given up.
constexpr std::chrono::seconds grace{10};

}  // namespace

std::string TransferProcess::helperPath() {
    const std::filesystem::path directory = Bundle::executableDirectory();
    if (directory.empty()) return {};
    const std::filesystem::path installed = directory / OSTRELO_FETCH_INSTALLED_DIRECTORY / helperName;
    if (::access(installed.c_str(), X_OK) == 0) return installed.lexically_normal().string();
    // The build tree's helper serves only the build tree's programs: an installed program runs
    // nothing from a build folder that may be gone, or be someone else's by now.
    std::error_code ignored;
    const std::filesystem::path buildTree = std::filesystem::weakly_canonical(OSTRELO_BUILD_DIRECTORY, ignored);
    const auto [ours, rest] = std::mismatch(buildTree.begin(), buildTree.end(), directory.begin(), directory.end());
    return ours == buildTree.end() ? std::string(OSTRELO_FETCH_BUILD_PATH) : std::string();
}

TransferProcess::~TransferProcess() { cancel(); }

bool TransferProcess::start(const std::string& url, const DownloadLimits& limits, std::string& error) {
    const std::string helper = helperPath();
    if (helper.empty() || ::access(helper.c_str(), X_OK) != 0) {
        error = std::string("the download helper ") + helperName + " is missing" +
                (helper.empty() ? std::string() : " (" + helper + ": " + std::strerror(errno) + ")");
        return false;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("no pipe for the download helper: ") + std::strerror(errno);
        return false;
    }
    FileDescriptor reading(ends[0]), writing(ends[1]);
    const std::vector<std::string> words{helper, url, std::to_string(limits.connectTimeout.count()),
                                         std::to_string(limits.timeout.count()),
                                         std::to_string(limits.maximumBodySize), std::to_string(::getpid())};
    // The helper gets none of this process's descriptors but its end of the pipe.
    if (!helper_.start(words, {.output = writing.get()}, error)) return false;
    ::fcntl(reading.get(), F_SETFL, O_NONBLOCK);
    output_ = std::move(reading);
    url_ = url;
    maximumAnswer_ = limits.maximumBodySize + answerOverhead;
    deadline_ = std::chrono::steady_clock::now() + limits.timeout + grace;
    return true;
}

bool TransferProcess::readAvailable() {
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(output_.get(), buffer, sizeof buffer);
        if (got > 0) {
            answer_.append(buffer, static_cast<std::size_t>(got));
            if (answer_.size() > maximumAnswer_) return true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

TransferReply TransferProcess::finish() {
    output_.reset();
    const std::optional<int> end = helper_.wait();
    if (auto reply = TransferReply::decoded(answer_)) return std::move(*reply);
    TransferReply failed;
    failed.response.url = url_;
    failed.error = UrlError{UrlError::Code::other, "the download helper " + ChildProcess::endOf(end) +
                                                       " without an answer"};
    return failed;
}

void TransferProcess::cancel() {
    output_.reset();
    helper_.kill();
}

}  // namespace foundation
