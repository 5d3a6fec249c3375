/*
 * Tries each way of opening a URL in turn and stops at the first that succeeds: delivery of an
 * encoded url request to the running instance, then the fallback command with the URL as its last
 * argument, then starting the app program when one is named. open runs these steps on the global
 * queue and reports the outcome on the main queue, while openNow runs them on the caller's thread.
 */
#include "platform/handover/DesktopUrlOpener.h"

#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/handover/LaunchRequest.h"
#include "platform/handover/SiblingProgram.h"
#include "platform/handover/SingleInstance.h"

namespace host {

DesktopUrlOpener::DesktopUrlOpener(std::filesystem::path directory, std::string instanceName,
                                   std::vector<std::string> fallback, std::string appProgram)
    : directory_(std::move(directory)),
      instanceName_(std::move(instanceName)),
      fallback_(std::move(fallback)),
      appProgram_(std::move(appProgram)) {}

void DesktopUrlOpener::open(const std::string& url, std::function<void(bool)> completion) const {
    // The lambda captures a copy of the opener, so the work does not depend on this object still
    // existing when it runs.
    foundation::DispatchQueue::global().async([opener = *this, url, completion = std::move(completion)] {
        bool opened = opener.openNow(url);
        if (completion) foundation::DispatchQueue::main().async([completion, opened] { completion(opened); });
    });
}

bool DesktopUrlOpener::openNow(const std::string& url) const {
    std::string handOverError;
    // The delivery error is kept apart from the later ones so the final warning can name every
    // route that failed.
    if (SingleInstance::deliver(directory_, instanceName_, LaunchRequest{LaunchRequest::Kind::url, url}.encode(),
                                handOverError))
        return true;
    std::string error;
    if (runFallback(url, error)) return true;
    std::string startError;
    if (!appProgram_.empty()) {
        if (SiblingProgram::startBesideOrInstalled(appProgram_, {url}, startError)) return true;
        error += "; " + startError;
    }
    foundation::Log::warning("cannot open " + url + ": " + handOverError + "; " + error);
    return false;
}

bool DesktopUrlOpener::runFallback(const std::string& url, std::string& error) const {
    if (fallback_.empty()) {
        error = "no desktop opener";
        return false;
    }
    std::vector<std::string> arguments = fallback_;
    arguments.push_back(url);
    foundation::ChildProcess opener;
    // The command is looked up on the search path, and this call blocks until it ends; only a
    // successful end counts as opened.
    if (!opener.start(arguments, {.searchPath = true}, error)) return false;
    const std::optional<int> end = opener.wait();
    if (foundation::ChildProcess::succeeded(end)) return true;
    error = fallback_.front() + " " + foundation::ChildProcess::endOf(end);
    return false;
}

}  // namespace host
