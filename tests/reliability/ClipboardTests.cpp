// The app in its X11 window beside other programs that use the clipboard, a clipboard manager,
// a second keyboard layout, compose tables and a store another program holds.
#include "tests/reliability/ProgramStart.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

using namespace programstart;

namespace {

// The app on a display of the test's own, with other programs that use the clipboard.
class ClipboardTest : public ProgramStartTest {
protected:
    void SetUp() override {
        ProgramStartTest::SetUp();
        if (!testsupport::XServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
        server = std::make_unique<testsupport::XServer>();
        ASSERT_FALSE(server->display().empty()) << server->failure();
        display = XOpenDisplay(server->display().c_str());
        ASSERT_NE(display, nullptr);
        app = start(OSTRELO_PROGRAM, {}, false, server->display());
        window = shownWindowOf(display, *app, "ostrelo");
        ASSERT_NE(window, 0u) << app->text();
    }
    void TearDown() override {
        app.reset();
        if (display != nullptr) XCloseDisplay(display);
        server.reset();
        ProgramStartTest::TearDown();
    }
    void type(const std::vector<KeySym>& keys, unsigned held = 0) { sendKeys(display, window, keys, time, held); }
    // The pixels the window shows.
    std::string picture() const { return ClipboardPeer::pictureOf(display, window); }
    std::unique_ptr<testsupport::ClipboardPeer> copyElsewhere(const std::string& text,
                                                              ClipboardPeer::Role role = ClipboardPeer::Role::owner) {
        auto other = std::make_unique<ClipboardPeer>(server->display(), role, text);
        EXPECT_TRUE(eventually([&] { return other->owning(); }));
        return other;
    }
    // The clipboard's text; "(none)" without one.
    std::string clipboard() const { return ClipboardPeer::read(server->display()).value_or("(none)"); }

    using Clock = std::chrono::steady_clock;
    std::unique_ptr<testsupport::XServer> server;
    Display* display = nullptr;
    std::unique_ptr<AppProcess> app;
    Window window = 0;
    Time time = 0;
};

// A quick action after another program's copy: the copy lands on the clipboard (the window
// takes it with the server's time now, not the older time of its last key).
TEST_F(ClipboardTest, AQuickActionCopiesOverAnotherProgramsCopy) {
    const std::pair<std::vector<KeySym>, std::string> steps[] = {{{XK_6, XK_KP_Multiply, XK_7}, "copyExpression"},
                                                                 {{XK_KP_Enter}, "copyResult"}};
    std::vector<std::string> copied;
    for (const auto& [keys, action] : steps) {
        const std::string before = picture();
        type(keys);
        ASSERT_TRUE(eventually([&] { return picture() != before; }));
        auto other = copyElsewhere("other");
        const Ended ended = run(OSTRELO_PROGRAM, {"--shortcut", action});
        EXPECT_EQ(ended.status, 0) << ended.error;
        copied.push_back(clipboard());
    }
    EXPECT_EQ(copied, (std::vector<std::string>{"6×7", "42"}));
}

// A paste reads the leading number of the clipboard's first MiB, and pastes nothing of a number
// too large to calculate with: the start prints the app's reason, and the app's log names the
// quick action by its name.
TEST_F(ClipboardTest, APasteReadsTheFirstMebibyteAndRefusesANumberTooLarge) {
    auto large = copyElsewhere("12345" + std::string(2 << 20, 'x'));
    Ended ended = run(OSTRELO_PROGRAM, {"--shortcut", "pasteCalculation"});
    EXPECT_EQ(ended.status, 0) << ended.error;
    EXPECT_EQ(run(OSTRELO_PROGRAM, {"--shortcut", "copyResult"}).status, 0);
    EXPECT_EQ(clipboard(), "12,345");
    auto huge = copyElsewhere("1e400");
    ended = run(OSTRELO_PROGRAM, {"--shortcut", "pasteCalculation"});
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.error, "ostrelo: the running ostrelo did not carry out the request: the number on the clipboard is "
                           "too large to calculate with\n");
    EXPECT_TRUE(app->waitForLine("the quick action pasteCalculation was not carried out: the number"));
    EXPECT_EQ(run(OSTRELO_PROGRAM, {"--shortcut", "copyResult"}).status, 0);
    EXPECT_EQ(clipboard(), "12,345");
}

// An owner that hands its text over a byte at a time: the window answers keys meanwhile, the
// read is given up after its deadline, and the start hears that nothing was pasted (before it
// would stop waiting itself), and nothing is pasted later.
TEST_F(ClipboardTest, ASlowClipboardOwnerNeitherHoldsUpTheWindowNorMisleadsTheStart) {
    auto slow = copyElsewhere("123456789012345678901234567890", ClipboardPeer::Role::slowOwner);
    const auto started = Clock::now();
    auto paste = start(OSTRELO_PROGRAM, {"--shortcut", "pasteCalculation"});
    ASSERT_TRUE(eventually([&] { return slow->asked(); }));
    const std::string before = picture();
    type({XK_5});
    ASSERT_TRUE(eventually([&] { return picture() != before; }));
    EXPECT_EQ(paste->waitForExit(), 1);
    EXPECT_TRUE(slow->drewWhileReading()) << "the key was answered only after the read";
    EXPECT_GT(std::chrono::duration<double>(Clock::now() - started).count(), 1.5);
    EXPECT_NE(contentOf(errors).find("did not hand its text over within 2 s"), std::string::npos) << contentOf(errors);
    EXPECT_TRUE(app->waitForLine("did not carry out the request of a later start"));
    EXPECT_EQ(run(OSTRELO_PROGRAM, {"--shortcut", "copyResult"}).status, 0);
    EXPECT_EQ(clipboard(), "5");
}

// On the second group of two layouts, Return and keypad Enter evaluate, Backspace acts as C and
// Ctrl with the R key (a Cyrillic letter in that group) turns the window.
TEST_F(ClipboardTest, ReturnKeypadEnterBackspaceAndCtrlRActOnTheSecondLayoutGroup) {
    ASSERT_EQ(std::system(("setxkbmap -display " + server->display() + " -layout us,ru").c_str()), 0);
    XkbLockGroup(display, XkbUseCoreKbd, 1);
    type({XK_7, XK_KP_Add, XK_6, XK_Return});
    ASSERT_TRUE(eventually([&] { return clipboard() == "13"; })) << clipboard();
    type({XK_9, XK_KP_Add, XK_6, XK_BackSpace, XK_1, XK_KP_Enter});
    EXPECT_TRUE(eventually([&] { return clipboard() == "10"; })) << clipboard();
    auto wide = [&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) && attributes.width > attributes.height;
    };
    ASSERT_FALSE(wide());
    type({XK_r}, ControlMask);
    EXPECT_TRUE(eventually(wide));
}

// A compose table that is a FIFO, or includes one, is skipped with a line, and the keys go on: a
// dead key composes with what is left (the locale's table, or the rest of the file).
TEST_F(ClipboardTest, AComposeTableThatIsAFifoIsSkippedAndTheKeysGoOn) {
    ASSERT_EQ(std::system(("setxkbmap -display " + server->display() + " -layout de").c_str()), 0);
    const std::filesystem::path fifo = groupDirectory() / "fifo", including = groupDirectory() / "XCompose";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(including) << "include \"" << fifo.string() << "\"\n<dead_acute> <7> : \"8\"\n";
    for (const auto& table : {std::pair{fifo, "13"}, {including, "93"}}) {
        app.reset();
        app = start(OSTRELO_PROGRAM, {}, false, server->display(), {{"XCOMPOSEFILE", table.first.string()}});
        ASSERT_NE(window = shownWindowOf(display, *app, "ostrelo"), 0u) << app->text();
        type({XK_dead_acute, XK_7, XK_7, XK_KP_Add, XK_6, XK_Return});
        ASSERT_TRUE(eventually([&] { return clipboard() == table.second; })) << table.first;
        EXPECT_TRUE(app->waitForLine(fifo.string() + " is a FIFO")) << app->text();
    }
}

// 2,000 folders left by first starts that ended, swept once the window shows: a key typed as soon
// as the window shows is drawn within 50 ms (the sweep does not hold it up), and every folder goes.
TEST_F(ClipboardTest, LeftFirstStartFoldersDoNotDelayAKeyTypedDuringTheirSweep) {
    const auto shared = groupDirectory() / "stand-ins";
    std::filesystem::create_directory(shared);
    for (int i = 0; i < 2000; ++i) {
        // No process has the id 2147483647.
        const auto folder = shared / ("ostrelo-first-start-2147483647-" + std::to_string(100000 + i));
        std::filesystem::create_directory(folder);
        for (const char* file : {"group.sqlite", "group.sqlite-wal", "group.sqlite-shm"}) std::ofstream(folder / file) << "x";
    }
    app.reset();
    app = start(OSTRELO_PROGRAM, {}, false, server->display(), {{"OSTRELO_STAND_IN_DIR", shared.string()}});
    ASSERT_TRUE(eventually([&] {
        window = viewableWindowOf(display, "ostrelo");
        return window != 0 && coloursShown(display, window) > 1;
    })) << app->text();
    const std::string before = picture();
    const auto typed = Clock::now();
    type({XK_5});
    ASSERT_TRUE(eventually([&] { return picture() != before; }));
    const auto shown = std::chrono::duration<double, std::milli>(Clock::now() - typed).count();
    std::cout << "the key was drawn after " << shown << " ms\n";
    EXPECT_LT(shown, 50);
    EXPECT_TRUE(app->waitForLine("removed 2000 folder(s) in " + shared.string())) << app->text();
    EXPECT_TRUE(std::filesystem::is_empty(shared));
}

// A result copied, then the app closed: a clipboard manager keeps it pasteable.
TEST_F(ClipboardTest, ACopyOutlivesTheAppWithAClipboardManager) {
    auto manager = copyElsewhere("", ClipboardPeer::Role::manager);
    type({XK_6, XK_KP_Multiply, XK_7, XK_KP_Enter});
    // The "=" copies its result.
    ASSERT_TRUE(eventually([&] { return clipboard() == "42"; }));
    XEvent close{};
    close.xclient = {ClientMessage, 0, True, display, window, XInternAtom(display, "WM_PROTOCOLS", False), 32, {}};
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
    EXPECT_EQ(app->waitForExit(), 0) << app->text();
    EXPECT_TRUE(manager->asked());
    EXPECT_EQ(clipboard(), "42");
}

// Keys typed steadily, one every 150 ms for 6 s, and then the app killed: its activity, written
// once the keys pause and at the latest a second after a change while they keep coming, holds every
// key but the last few (those of the last 2.5 s: the second, and time for a loaded machine).
TEST_F(ClipboardTest, SteadyTypingLeavesTheActivityAtMostASecondBehind) {
    std::vector<Clock::time_point> sent;
    const auto begun = Clock::now();
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_until(begun + i * std::chrono::milliseconds(150));
        type({i % 2 == 0 ? KeySym(XK_1) : KeySym(XK_KP_Add)});
        sent.push_back(Clock::now());
    }
    XSync(display, False);  // the keys reached the window before it goes
    const auto killed = Clock::now();
    app->kill(SIGKILL);
    ASSERT_TRUE(app->waitForExit());
    // "1#N;+#O;1#N;…": one line a key (none before the first write).
    const auto activity = foundation::UserActivity::readCurrent(group);
    const std::string text = activity ? activity->userInfo().at("calculator") : "";
    const auto held = std::count(text.begin(), text.end(), ';');
    const auto due = std::count_if(sent.begin(), sent.end(),
                                   [&](Clock::time_point at) { return at < killed - std::chrono::milliseconds(2500); });
    const auto lastHeld = held > 0 ? sent[std::min(static_cast<std::size_t>(held), sent.size()) - 1] : begun;
    std::cout << "the activity holds " << held << " of " << sent.size() << " keys, "
              << std::chrono::duration<double>(killed - lastHeld).count() << " s behind the kill\n";
    EXPECT_GE(held, due) << text;
    EXPECT_LE(held, static_cast<long>(sent.size())) << text;
}

// Another program holds the store's write lock while 100 keys are typed at once and a quick
// action follows. Once a key has met the lock the others do not wait for it: the action is
// answered, and the window holds every key, about as soon as without the lock (100 ms a key
// would add 10 s). Once the lock is gone the store holds the whole calculation.
TEST_F(ClipboardTest, KeysAndAQuickActionDoNotWaitForAStoreAnotherProgramHolds) {
    std::vector<KeySym> keys;
    std::string typed;
    for (int i = 0; i < 50; ++i) {
        keys.insert(keys.end(), {KeySym(XK_1 + i % 9), KeySym(XK_KP_Add)});
        typed += std::to_string(i % 9 + 1) + "+";
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    // The seconds until the quick action started after the keys ended, and until a copy of the
    // expression holds every key.
    const auto burst = [&](const std::string& expression) {
        const auto begun = Clock::now();
        type(keys);
        auto action = start(OSTRELO_PROGRAM, {"--shortcut", "copyExpression"});
        const auto asked = Clock::now();
        EXPECT_EQ(action->waitForExit(), 0) << contentOf(errors);
        const double answered = seconds(Clock::now() - asked);
        EXPECT_TRUE(eventually([&] {
            return run(OSTRELO_PROGRAM, {"--shortcut", "copyExpression"}).status == 0 && clipboard() == expression;
        })) << clipboard();
        return std::pair{answered, seconds(Clock::now() - begun)};
    };
    const auto free = burst(typed);
    std::pair<double, double> held;
    {
        const auto lock = testsupport::holdStoreLock(group);
        held = burst(typed + typed);
    }
    std::cout << "without the lock: answered in " << free.first << " s, all keys in " << free.second
              << " s; with it: " << held.first << " s, " << held.second << " s\n";
    EXPECT_LT(held.first, free.first + 3);
    EXPECT_LT(held.second, free.second + 3);
    setenv("OSTRELO_GROUP_DIR", group.c_str(), 1);
    EXPECT_TRUE(eventually([&] { return ostrelo::Calculator().primaryString() == typed + typed; }));
}

}  // namespace
