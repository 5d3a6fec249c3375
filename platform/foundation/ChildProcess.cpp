#include "platform/foundation/ChildProcess.h"

#include "platform/foundation/ChildSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace foundation {

namespace {

// The words as exec takes them; they must outlive the result.
std::vector<char*> argumentsOf(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::string failure(const std::string& program, int error) { return program + ": " + std::strerror(error); }

// Waits for the child's end through interruptions; false when it cannot be waited for.
bool reap(pid_t pid, int& status) {
    pid_t ended;
    while ((ended = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return ended == pid;
}

// The child's standard output on `output`, its input on /dev/null, and none of this process's
// other descriptors.
void redirect(posix_spawn_file_actions_t& actions, int output) {
    ::posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
}

}  // namespace

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::start(const std::vector<std::string>& words, const Setup& setup, std::string& error) {
    const std::vector<char*> argv = argumentsOf(words);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    if (setup.output >= 0) redirect(actions, setup.output);
    ::posix_spawnattr_init(&attributes);
    ChildSignals::setOn(attributes);
    const int result = setup.searchPath ? ::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ)
                                        : ::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (result == 0) return true;
    pid_ = -1;
    error = failure(words.front(), result);
    return false;
}

std::optional<int> ChildProcess::wait() {
    int status = 0;
    const bool reaped = pid_ > 0 && reap(pid_, status);
    pid_ = -1;
    return reaped ? std::optional<int>(status) : std::nullopt;
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    wait();
}

bool ChildProcess::startDetached(const std::vector<std::string>& words, std::string& error) {
    const std::vector<char*> argv = argumentsOf(words);
    // An exec (or the fork before it) that fails writes its errno into the pipe; an exec that
    // succeeds closes it.
    int execFailure[2];
    if (::pipe2(execFailure, O_CLOEXEC) != 0) {
        error = failure("pipe", errno);
        return false;
    }
    // Twice forked: the program is adopted by the system and never left as a zombie here. Between
    // fork and exec only calls that are safe there.
    const pid_t child = ::fork();
    if (child < 0) {
        error = failure("fork", errno);
        ::close(execFailure[0]);
        ::close(execFailure[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        ChildSignals::reset();
        const pid_t program = ::fork();
        if (program == 0) ::execv(argv[0], argv.data());
        if (program <= 0) {
            const int failed = errno;
            (void)!::write(execFailure[1], &failed, sizeof failed);
        }
        ::_exit(0);
    }
    ::close(execFailure[1]);
    int status = 0;
    reap(child, status);
    int failed = 0;
    ssize_t n;
    while ((n = ::read(execFailure[0], &failed, sizeof failed)) < 0 && errno == EINTR) {
    }
    ::close(execFailure[0]);
    if (n != static_cast<ssize_t>(sizeof failed)) return true;
    error = failure(words.front(), failed);
    return false;
}

bool ChildProcess::succeeded(std::optional<int> status) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::string ChildProcess::endOf(std::optional<int> status) {
    if (!status) return "was lost";
    if (WIFEXITED(*status)) return "ended with status " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status)) return std::string("was killed by ") + ::strsignal(WTERMSIG(*status));
    return "ended";
}

}  // namespace foundation
