/*
 * Tests the platform pieces the calculator relies on: a random source that can be fed words, a
 * clock that can be pinned, and a child-process starter. The RandomSource tests feed queues of
 * 64-bit words through replaceWordSource and trace how fraction and uniform turn them into
 * numbers. One test also starts this same program again to run a disabled test, and compares its
 * printed numbers across two starts. The ChildProcess test runs a table of commands and checks
 * their output or start error, and how each one ended.
 */
#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RandomSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using foundation::RandomSource;

class RandomSourceTest : public ::testing::Test {
protected:
    // An empty source puts the default one back; otherwise a later draw would call a lambda whose
    // captured queue is gone.
    void TearDown() override { RandomSource::replaceWordSource({}); }
};

// Run only when started by the test below: prints the first two fractions of a fresh start.
TEST(RandomSourceStart, DISABLED_PrintsTheFirstFractions) {
    std::printf("random: %.17g %.17g\n", RandomSource::fraction(), RandomSource::fraction());
}

// Starts a fresh copy of this program for the test above and returns its "random:" line.
std::string runForRandomNumbers() {
    std::string output;
    std::error_code error;
    // The program's own path, so the disabled test can run in a fresh process; on failure the
    // caller's empty-line assertion fails.
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return output;
    std::string command = "'" + program.string() +
                          "' --gtest_also_run_disabled_tests --gtest_filter=RandomSourceStart.DISABLED_PrintsTheFirstFractions";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        // A prefix check that keeps the last matching line and skips gtest's own output.
        if (line.rfind("random: ", 0) == 0) output = line;
    }
    pclose(pipe);
    return output;
}

TEST_F(RandomSourceTest, FractionsTakeTheTopBitsOfAWord) {
    std::deque<std::uint64_t> words{0, ~0ull, 0x8000000000000000ull, 0x4000000000000000ull};
    RandomSource::replaceWordSource([&words] {
        std::uint64_t word = words.front();
        words.pop_front();
        return word;
    });
    EXPECT_EQ(RandomSource::fraction(), 0.0);
    double highest = RandomSource::fraction();
    EXPECT_LT(highest, 1.0);
    // Only the top 53 bits count: all ones gives (2^53 − 1) × 2^-53, just under 1.
    EXPECT_EQ(highest, 1.0 - 0x1.0p-53);
    EXPECT_EQ(RandomSource::fraction(), 0.5);
    EXPECT_EQ(RandomSource::fraction(), 0.25);
}

TEST_F(RandomSourceTest, WholeNumbersRejectTheBiasedRange) {
    // Below 6 the words whose scaled low part falls under (2^32 mod 6) = 4 are drawn again.
    std::deque<std::uint64_t> words{0x0000000000000000ull, 0xFFFFFFFF00000000ull};
    int drawn = 0;
    RandomSource::replaceWordSource([&] {
        ++drawn;
        std::uint64_t word = words.front();
        words.pop_front();
        return word;
    });
    // Word 0 has a top half of 0, and 0 × 6 leaves low part 0 < 4, so another word is drawn;
    // 0xFFFFFFFF × 6 = 0x5FFFFFFFA gives 5, with low part 0xFFFFFFFA, which is kept.
    EXPECT_EQ(RandomSource::uniform(6), 5u);
    EXPECT_EQ(drawn, 2);

    RandomSource::replaceWordSource([] { return 0x8000000000000000ull; });
    // 0x80000000 × 0xFFFFFFFF = 0x7FFFFFFF80000000; its top half is the result.
    EXPECT_EQ(RandomSource::uniform(4294967295u), 2147483647u);
    EXPECT_EQ(RandomSource::uniform(2), 1u);
    EXPECT_EQ(RandomSource::uniform(1), 0u);
    EXPECT_EQ(RandomSource::uniform(0), 0u);
}

TEST_F(RandomSourceTest, TheSystemSourceCoversItsRangeAndDiffersBetweenStarts) {
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        std::uint32_t value = RandomSource::uniform(7);
        ASSERT_LT(value, 7u);
        seen.insert(value);
        double fraction = RandomSource::fraction();
        ASSERT_GE(fraction, 0.0);
        ASSERT_LT(fraction, 1.0);
    }
    EXPECT_EQ(seen.size(), 7u);

    std::string first = runForRandomNumbers();
    std::string second = runForRandomNumbers();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Different lines show that each process's system source starts from a different state.
    EXPECT_NE(first, second);
}

TEST(ClockTest, PinnedAndSystemTime) {
    using namespace std::chrono;
    auto moment = sys_days{year{2026} / December / 24} + hours{12};
    foundation::Clock::pinAt(moment);
    EXPECT_EQ(foundation::Clock::now(), moment);
    EXPECT_EQ(foundation::Clock::now(), moment);
    foundation::Clock::replaceSource({});
    auto now = foundation::Clock::now();
    // The 5-second margin covers the time between the two reads.
    EXPECT_LT(std::abs(duration_cast<seconds>(now - system_clock::now()).count()), 5);
}

std::string readAll(int descriptor) {
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = read(descriptor, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        text.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    return text;
}

// A started program has only the descriptors it is given and no signal blocked, though this
// thread blocks one and holds a descriptor open across exec; its end is told in words, and a
// start that cannot be made says why.
TEST(ChildProcessTest, AChildHasOnlyItsOwnDescriptorsAndItsEndIsTold) {
    using foundation::ChildProcess;
    int kept[2];
    ASSERT_EQ(pipe(kept), 0);
    // $$ is the shell's own process id: the script prints where its standard input leads and
    // whether the kept read end survived exec.
    const std::string probe = "readlink /proc/$$/fd/0; [ -e /proc/$$/fd/" + std::to_string(kept[0]) +
                              " ] && echo open || echo closed; exit 3";
    struct Case {
        std::vector<std::string> words;
        bool searchPath;
        std::string outputOrError, end;
    };
    const Case cases[] = {
        {{"/bin/sh", "-c", probe}, false, "/dev/null\nclosed\n", "ended with status 3"},
        {{"grep", "SigBlk", "/proc/self/status"}, true, "SigBlk:\t0000000000000000\n", "ended with status 0"},
        {{"sh", "-c", "kill -KILL $$"}, true, "", "was killed by Killed"},
        {{"grep"}, false, "grep: No such file or directory", "was lost"},
        {{"/no/such/program"}, true, "/no/such/program: No such file or directory", "was lost"},
    };
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    // Blocking SIGTERM here lets the SigBlk case show that the child starts with no signal
    // blocked.
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    for (const Case& c : cases) {
        int output[2];
        ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
        ChildProcess child;
        std::string error;
        const bool started = child.start(c.words, {.searchPath = c.searchPath, .output = output[1]}, error);
        // The parent's write end must be closed first, or readAll would never see end of file.
        close(output[1]);
        const std::string printed = readAll(output[0]);
        close(output[0]);
        const auto end = child.wait();
        // A start that fails is judged by its error text; one that starts is judged by what it
        // printed.
        EXPECT_EQ(started ? printed : error, c.outputOrError) << c.words.front();
        EXPECT_EQ(ChildProcess::endOf(end), c.end) << c.words.front();
        EXPECT_EQ(ChildProcess::succeeded(end), c.end == "ended with status 0") << c.words.front();
    }
    // Restores the thread's mask for the tests that follow.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(kept[0]);
    close(kept[1]);
}

}  // namespace
