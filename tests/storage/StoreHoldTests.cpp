// A first start's store is made when the hold ends, with everything its suites wrote meanwhile.
#include "platform/foundation/StoreHold.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using foundation::StoreHold;
using foundation::UserDefaults;

namespace {

std::filesystem::path storeOf(const std::filesystem::path& directory) { return directory / "group.sqlite"; }

}  // namespace

TEST(StoreHoldTest, TheWritesOfAFirstStartReachTheStoreMadeAtTheEndOfTheHold) {
    const auto directory = testsupport::makeTemporaryDirectory("ostrelo-hold") / "group";
    ASSERT_TRUE(StoreHold::hold(directory));
    EXPECT_FALSE(StoreHold::hold(directory));  // one at a time
    // A suite kept for the whole start (as a calculator keeps its own) outlives the hold.
    UserDefaults kept(directory);
    kept.set("launches", std::int64_t{1});
    UserDefaults(directory).performTransaction([](UserDefaults::Transaction& transaction) {
        return transaction.set("line", "0") && transaction.set("theirs", "mine");
    });
    EXPECT_EQ(UserDefaults(directory).integerForKey("launches"), 1);
    EXPECT_FALSE(std::filesystem::exists(storeOf(directory)));

    // Another process makes the store meanwhile (the directory by another name: not held).
    const auto alias = directory.parent_path() / "alias";
    std::filesystem::create_directory_symlink(directory, alias);
    ASSERT_TRUE(UserDefaults(alias).set("theirs", "kept"));

    // A suite still open on another thread is waited for, and its last write is kept.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false, go = false;
    std::thread late([&] {
        UserDefaults suite(directory);
        std::unique_lock lock(mutex);
        open = true;
        changed.notify_all();
        changed.wait(lock, [&] { return go; });
        suite.set("late", true);
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return open; });
    }
    std::thread release([] { StoreHold::release(); });
    StoreHold::release();  // on this thread too: the kept suite is used by nothing now
    {
        std::lock_guard lock(mutex);
        go = true;
    }
    changed.notify_all();
    late.join();
    release.join();

    // The kept suite now writes into the directory's store.
    ASSERT_TRUE(kept.set("after", true));
    UserDefaults store(directory);
    EXPECT_TRUE(store.boolForKey("after"));
    EXPECT_EQ(store.integerForKey("launches"), 1);
    EXPECT_EQ(store.stringForKey("line"), "0");
    EXPECT_EQ(store.stringForKey("theirs"), "kept");
    EXPECT_TRUE(store.boolForKey("late"));
    EXPECT_EQ(store.dictionaryRepresentation().size(), 5u);
    StoreHold::release();  // nothing held: nothing happens
    EXPECT_FALSE(StoreHold::hold(directory));  // it has a store now
}

// The sweep of folders left by first starts stays on the file system of the folder it lists and
// follows no link: a left folder that is a mount point keeps its files, as does a folder a link
// in place of a left one, or inside one, leads to; a plain left folder goes. Mounting needs root:
// without it only the links are tried.
TEST(StoreHoldTest, TheSweepOfLeftFoldersNeitherCrossesAMountPointNorFollowsALink) {
    namespace fs = std::filesystem;
    const auto base = testsupport::makeTemporaryDirectory("ostrelo-sweep");
    const auto outside = base / "outside", outsideFile = outside / "kept";
    fs::create_directory(outside);
    std::ofstream(outsideFile) << "x";
    const std::string dead = base / "ostrelo-first-start-2147483647-";  // no process has this id
    const fs::path plain = dead + "plain", linked = dead + "link", mounted = dead + "mount";
    fs::create_directory(plain);
    std::ofstream(plain / "group.sqlite") << "x";
    fs::create_directory_symlink(outside, plain / "link");
    fs::create_directory_symlink(outside, linked);
    fs::create_directory(mounted);
    const bool mounts = ::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=64k") == 0;
    const std::unique_ptr<const char, void (*)(const char*)> unmount(mounted.c_str(), [](const char* path) {
        ::umount2(path, MNT_DETACH);
    });
    if (mounts) std::ofstream(mounted / "group.sqlite") << "x";

    ::setenv("OSTRELO_STAND_IN_DIR", base.c_str(), 1);
    StoreHold::removeLeftOversMeanwhile().join();
    ::unsetenv("OSTRELO_STAND_IN_DIR");
    EXPECT_FALSE(fs::exists(plain));
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_TRUE(fs::exists(outsideFile));
    if (mounts) {
        EXPECT_TRUE(fs::exists(mounted / "group.sqlite"));
    }
    if (!mounts) GTEST_SKIP() << "a mount point needs root: only the links were tried";
}
