/*
 * Finds a program by bare name and starts it as a detached process with its arguments. The lookup
 * tries this executable's own directory first, and startBesideOrInstalled then tries each absolute
 * PATH directory in order. Each lookup returns an empty path when it fails: besideThis writes its
 * reason into the caller's error, while onPath gives no reason. launch places the found path ahead
 * of the arguments and hands the list to ChildProcess::startDetached.
 */
#include "platform/handover/SiblingProgram.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ChildProcess.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace host {

namespace {

// A name holding a slash would be joined as a path below, or above, the searched directory, so it
// is refused; an empty name is refused too.
bool isProgramName(const std::string& name) { return !name.empty() && name.find('/') == std::string::npos; }

// The program's path beside this executable; "" (with the reason) when there is none.
std::string besideThis(const std::string& name, std::string& error) {
    const std::filesystem::path directory = foundation::Bundle::executableDirectory();
    if (directory.empty() || !isProgramName(name)) {
        error = "no program \"" + name + "\" beside this one";
        return {};
    }
    std::string path = (directory / name).string();
    // Only execute permission is checked here, so a directory with the program's name would pass;
    // the error carries the system's reason after the path.
    if (::access(path.c_str(), X_OK) != 0) {
        error = path + ": " + std::strerror(errno);
        return {};
    }
    return path;
}

// The program's path in the first directory of the PATH that has it; "" when none has.
std::string onPath(const std::string& name) {
    const char* variable = std::getenv("PATH");
    if (!isProgramName(name) || variable == nullptr) return {};
    const std::string_view path = variable;
    // The loop runs while start <= size, so a trailing colon still yields a final empty entry; for
    // PATH "/usr/bin:" the entries are "/usr/bin" and then "", which is skipped.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(':', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view directory = path.substr(start, end - start);
        // An empty entry, or a relative one, names no installed program.
        if (!directory.empty() && directory.front() == '/') {
            std::string candidate = (std::filesystem::path(directory) / name).string();
            // Unlike besideThis, this also requires a regular file, so a directory with the
            // program's name is passed over.
            if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

bool SiblingProgram::start(const std::string& name, std::string& error) {
    std::string path = besideThis(name, error);
    return !path.empty() && launch(std::move(path), {}, error);
}

bool SiblingProgram::startBesideOrInstalled(const std::string& name, const std::vector<std::string>& arguments,
                                            std::string& error) {
    std::string path = besideThis(name, error);
    if (path.empty()) path = onPath(name);
    if (path.empty()) {
        // error still holds besideThis's reason here, so both misses are reported in one message.
        error += "; no " + name + " on the PATH";
        return false;
    }
    return launch(std::move(path), arguments, error);
}

bool SiblingProgram::launch(std::string path, const std::vector<std::string>& arguments, std::string& error) {
    // The path becomes the first word; start passes no arguments, so its list holds the path
    // alone.
    std::vector<std::string> words{std::move(path)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return foundation::ChildProcess::startDetached(words, error);
}

}  // namespace host
