// Programs started beside or instead of this one: with the signals as a fresh program has them,
// and a start that cannot be carried out said so.
#include "platform/handover/SiblingProgram.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

class SiblingProgramTest : public testsupport::SuiteTest {};

// This process blocks and ignores signals as a window's program does; the started cp copies its
// own status, with its blocked and ignored signals. A file on the PATH that the system cannot
// execute is no start.
TEST_F(SiblingProgramTest, AStartedProgramHasNoSignalBlockedAndAFailedExecIsNoStart) {
    const auto directory = groupDirectory(), written = directory / "signals", bogus = directory / "bogus";
    std::ofstream(bogus) << "\x7f" "ELF not really";
    chmod(bogus.c_str(), 0700);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (directory.string() + ":" + path).c_str(), 1);
    sigset_t blocked, before;
    sigemptyset(&blocked);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    const auto ignoredBefore = signal(SIGPIPE, SIG_IGN);
    std::string error;
    const bool copied = host::SiblingProgram::startBesideOrInstalled("cp", {"/proc/self/status", written.string()}, error);
    const bool failed = host::SiblingProgram::startBesideOrInstalled("bogus", {}, error);
    signal(SIGPIPE, ignoredBefore);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(copied) << error;
    EXPECT_FALSE(failed);
    EXPECT_NE(error.find(bogus.string() + ": Exec format error"), std::string::npos) << error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (testsupport::contentOf(written).find("nonvoluntary_ctxt_switches") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Bit n-1 of a mask is signal n; a signal the test's own parent ignores may stay ignored.
    const std::string status = testsupport::contentOf(written);
    std::uint64_t blockedThere = ~0ull, ignoredThere = ~0ull;
    const auto at = status.find("SigBlk:");
    if (at != std::string::npos) std::sscanf(status.c_str() + at, "SigBlk:\t%lx\nSigIgn:\t%lx", &blockedThere, &ignoredThere);
    EXPECT_EQ(blockedThere, 0u);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) EXPECT_EQ(ignoredThere >> (signal - 1) & 1, 0u) << signal;
}

}  // namespace
