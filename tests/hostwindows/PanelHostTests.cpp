/*
 * Tests run a widget in a headless host's panel window and check the order of its callbacks, the
 * window and widget sizes, the toggle and close buttons, the timed update requests and URL
 * opening. A second fixture checks the desktop URL opener against a running instance, a shell
 * command and a program found on PATH. The Widget writes each callback into the fixture's Log, and
 * take() empties that log, so each step's expectations see only the calls that step caused. The
 * opener tests run the main run loop on virtual time and wait up to 30 on it for each outcome.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/handover/DesktopUrlOpener.h"
#include "platform/handover/SingleInstance.h"
#include "platform/host/HeadlessHost.h"
#include "platform/hostwindows/PanelHost.h"
#include "platform/uikit/Button.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace uikit;
using host::HeadlessHost;
using host::PanelHost;

namespace {

using Log = std::vector<std::string>;

// Both sides are truncated to int, so {320.0, 120.0} reads "320x120"; every log entry about a size
// compares by this text.
std::string text(Size size) { return std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)); }

// A widget that offers the expanded mode, prefers `expandedSize` there and its maximum in compact,
// and answers updates with the next of `results`.
struct Widget : ViewController, WidgetProviding {
    // Not owned: it points at the fixture's Log, which is declared before host and so is destroyed
    // after it.
    Log* log;
    Size expandedSize;
    // The launch's first update already takes this default entry, so values set later answer only
    // the updates that follow.
    std::vector<int> results{WidgetUpdateResultNewData};
    Widget(Log* log, Size expandedSize) : log(log), expandedSize(expandedSize) {}
    void viewDidLoad() override {
        log->push_back("loaded, compact maximum " + text(extensionContext()->widgetMaximumSizeForDisplayMode(0)));
        // Offering expanded is what gives the panel a visible toggle; the Compact widget of the
        // second test skips this call and its toggle stays hidden.
        extensionContext()->setWidgetLargestAvailableDisplayMode(WidgetDisplayModeExpanded);
    }
    void widgetActiveDisplayModeDidChange(int mode, Size maximum) override {
        log->push_back("mode " + std::to_string(mode) + " " + text(maximum));
        // The panel clamps each side of the preference to the maximum on its own: 400x600 against
        // 320x430 gives the 320x430 checked later.
        preferredContentSize = mode == WidgetDisplayModeExpanded ? expandedSize : maximum;
    }
    void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) override {
        log->push_back("size " + text(size));
        // Animations stay off from the start of the transition until its alongside block; the test
        // expects them back on after the toggle, which holds only if the panel runs that block.
        View::setAnimationsEnabled(false);
        coordinator.animateAlongsideTransition({}, [this](TransitionCoordinator&) {
            View::setAnimationsEnabled(true);
            log->push_back("transition done");
        });
    }
    void widgetPerformUpdateWithCompletionHandler(UpdateCompletion completion) override {
        log->push_back("update");
        int result = results.front();
        // The last entry is never removed, so it answers every later update again.
        if (results.size() > 1) results.erase(results.begin());
        completion(result);
    }
};

class PanelHostTest : public testsupport::SuiteTest {
protected:
    // The factory captures expandedSize by value and reaches the log through this, so the fixture
    // must outlive the panel.
    host::PanelHostController* launch(Size expandedSize, host::PanelHostController::Options options = {}) {
        return PanelHost::launch(host, [this, expandedSize] { return std::make_unique<Widget>(&log, expandedSize); },
                                 options);
    }
    // The static_cast holds only because every panel here is launched with a Widget or a subclass
    // of it.
    Widget& widget(host::PanelHostController& panel) { return static_cast<Widget&>(*panel.widget()); }
    Log take() { return std::exchange(log, {}); }

    Log log;
    HeadlessHost host;
};

TEST_F(PanelHostTest, TheToggleSwitchesModesThroughTheTransitionAndClampsThePreferredSize) {
    host::PanelHostController::Options options;
    options.compactMaximum = {320, 120};
    auto* panel = launch({400, 600}, options);
    ASSERT_NE(panel, nullptr);
    // The first update comes last, after the widget has its size and its transition has ended.
    EXPECT_EQ(take(), (Log{"loaded, compact maximum 320x120", "mode 0 320x120", "size 320x120", "transition done", "update"}));
    // The window adds a 28-point header above the widget: 120 + 28 = 148, and the widget's frame
    // starts at y 28.
    EXPECT_EQ(host.window().bounds().size, (Size{320, 148}));
    EXPECT_EQ(widget(*panel).view()->frame(), Rect(0, 28, 320, 120));
    EXPECT_FALSE(panel->toggleButton().hidden());
    EXPECT_EQ(panel->toggleButton().titleForState(ControlStateNormal), "Show More");

    host.tap(HeadlessHost::centerOf(panel->toggleButton()));
    // The options set only the compact maximum, so expanded uses the panel's own 320x430; the
    // window is 430 + 28 = 458.
    EXPECT_EQ(take(), (Log{"mode 1 320x430", "size 320x430", "transition done"}));
    EXPECT_TRUE(View::areAnimationsEnabled());
    EXPECT_EQ(panel->widgetSize(), (Size{320, 430}));
    EXPECT_EQ(host.window().bounds().size, (Size{320, 458}));
    EXPECT_EQ(panel->toggleButton().titleForState(ControlStateNormal), "Show Less");

    // A new maximum of the mode shown reaches the widget at once; a smaller preference is kept.
    widget(*panel).expandedSize = {300, 200};
    // Lowering the maximum of the mode shown re-sends the mode change at once; the new 300x200
    // preference fits within 320x380 and is kept, so the window is 200 + 28 = 228.
    panel->setMaximumSize(WidgetDisplayModeExpanded, {320, 380});
    EXPECT_EQ(take(), (Log{"mode 1 320x380", "size 300x200", "transition done"}));
    EXPECT_EQ(host.window().bounds().size, (Size{320, 228}));

    host.tap(HeadlessHost::centerOf(panel->toggleButton()));
    // Compact returns with its unchanged 320x120 maximum.
    EXPECT_EQ(take(), (Log{"mode 0 320x120", "size 320x120", "transition done"}));
    EXPECT_EQ(panel->widgetActiveDisplayMode(), WidgetDisplayModeCompact);

    // The header drags the panel, its buttons do not; the close button asks the window to close.
    EXPECT_TRUE(panel->dragsWindowAt({60, 14}));
    EXPECT_FALSE(panel->dragsWindowAt(HeadlessHost::centerOf(panel->toggleButton())));
    EXPECT_FALSE(panel->dragsWindowAt({60, 40}));
    host.tap(HeadlessHost::centerOf(panel->closeButton()));
    EXPECT_TRUE(host.driver().closeRequested());
}

TEST_F(PanelHostTest, AWidgetThatOffersOnlyCompactShowsNoToggle) {
    // Launched directly with the default options; the Compact subclass never calls
    // setWidgetLargestAvailableDisplayMode.
    auto* panel = PanelHost::launch(host, [this] {
        struct Compact : Widget {
            using Widget::Widget;
            void viewDidLoad() override {}
        };
        return std::make_unique<Compact>(&log, Size{320, 400});
    });
    EXPECT_TRUE(panel->toggleButton().hidden());
    // A toggle asked for in code has no effect either while only compact is offered.
    panel->toggleDisplayMode();
    EXPECT_EQ(panel->widgetActiveDisplayMode(), WidgetDisplayModeCompact);
}

TEST_F(PanelHostTest, UpdatesComeWhenShownAndEverySixtySecondsWhileShown) {
    auto* panel = launch({320, 430});
    widget(*panel).results = {WidgetUpdateResultNoData, WidgetUpdateResultFailed, WidgetUpdateResultNewData};
    // The launch already made update 1; take() drops its log entries.
    take();
    host.advance(59.9);
    EXPECT_EQ(panel->updateRequests(), 1);
    // The 60-second count starts when the panel is shown: at 59.9 there is still one request, at
    // 60.0 two, at 120 three.
    host.advance(0.1);
    EXPECT_EQ(panel->updateRequests(), 2);
    host.advance(60);
    EXPECT_EQ(panel->updateRequests(), 3);

    host.enterBackground();
    // While in the background no request is made, however long the time.
    host.advance(300);
    EXPECT_EQ(panel->updateRequests(), 3);
    EXPECT_FALSE(panel->isShown());
    host.enterForeground();
    // Coming back to the foreground asks at once, and the next request is 60 later.
    EXPECT_EQ(panel->updateRequests(), 4);
    host.advance(60);
    EXPECT_EQ(panel->updateRequests(), 5);
    // Results are kept in the order answered, the first from the widget's default entry.
    EXPECT_EQ(panel->updateResults(), (std::vector<int>{0, 1, 2, 0, 0}));
}

TEST_F(PanelHostTest, WithoutAnOpenerUrlsAreRecordedAsOpened) {
    auto* panel = launch({320, 430});
    std::vector<bool> outcomes;
    panel->openURL("ostrelo://", [&](bool opened) { outcomes.push_back(opened); });
    // The completion arrives only once the queued work has run.
    host.runUntilIdle();
    EXPECT_EQ(host.openedURLs(), (Log{"ostrelo://"}));
    EXPECT_EQ(outcomes, (std::vector<bool>{true}));
}

// The desktop opener: the app's running instance first, the desktop's opener when none answers.
class DesktopUrlOpenerTest : public testsupport::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        foundation::RunLoop::main().useVirtualTime(0);
    }
    // A stand-in for xdg-open that writes the URL it got to a file and ends with `status`.
    std::vector<std::string> fallback(int status) {
        // With sh -c the next argument becomes $0, here the output file, and the URL the opener
        // adds becomes $1; a nonzero status makes the command fail.
        return {"/bin/sh", "-c", "printf %s \"$1\" > \"$0\"; exit " + std::to_string(status), opened().string()};
    }
    std::filesystem::path opened() const { return groupDirectory() / "opened"; }
    std::string openedText() const {
        std::ifstream file(opened());
        // A missing file gives an empty string, since the failed stream yields no characters.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::optional<bool> open(const host::DesktopUrlOpener& opener) {
        std::optional<bool> outcome;
        opener.open("ostrelo://", [&](bool opened) { outcome = opened; });
        // If the completion is never called within 30, the result stays empty and fails the
        // comparisons with true or false.
        foundation::RunLoop::main().runUntil([&] { return outcome.has_value(); }, 30);
        return outcome;
    }
};

TEST_F(DesktopUrlOpenerTest, TheRunningAppTakesTheUrl) {
    // Claiming makes this test the running instance the opener reaches first.
    auto claim = host::SingleInstance::claim(groupDirectory(), "ostrelo", "activate");
    ASSERT_EQ(claim.role, host::SingleInstance::Role::running);
    Log requests;
    claim.instance->serve([&](const std::string& request) {
        requests.push_back(request);
        // No reply is sent; the opener still reports the URL as opened.
        return std::nullopt;
    });
    EXPECT_EQ(open(host::DesktopUrlOpener(groupDirectory(), "ostrelo", fallback(0))), true);
    EXPECT_EQ(requests, (Log{"url ostrelo://"}));
    // The fallback command never ran, so its file was never written.
    EXPECT_FALSE(std::filesystem::exists(opened()));
}

TEST_F(DesktopUrlOpenerTest, WithoutTheAppTheDesktopOpenerGetsItAndAFailureIsLogged) {
    // With no instance claimed, the command gets the URL.
    EXPECT_EQ(open(host::DesktopUrlOpener(groupDirectory(), "ostrelo", fallback(0))), true);
    EXPECT_EQ(openedText(), "ostrelo://");

    // An exit status of 4 and a program that cannot start both end false, each with exactly one
    // line on standard error.
    for (auto command : {fallback(4), std::vector<std::string>{"/no/such/opener"}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(open(host::DesktopUrlOpener(groupDirectory(), "ostrelo", command)), false);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("cannot open ostrelo://: no running ostrelo; "), std::string::npos) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
}

// Without a desktop opener, or when it fails, the app's own program gets the URL: the installed
// one the PATH finds when there is none beside this program.
TEST_F(DesktopUrlOpenerTest, WithoutADesktopOpenerTheAppIsStartedWithTheUrl) {
    const std::filesystem::path bin = groupDirectory() / "bin";
    std::filesystem::create_directory(bin);
    // The script writes its arguments, joined by blanks, to the file; with one argument that is
    // the URL alone.
    std::ofstream(bin / "ostrelo-stand-in") << "#!/bin/sh\nprintf %s \"$*\" > \"" << opened().string() << "\"\n";
    // owner_all replaces the file's permission bits with read, write and execute for the owner.
    std::filesystem::permissions(bin / "ostrelo-stand-in", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // A relative entry comes before bin; the program must still be found in bin. PATH is restored
    // as soon as the opener has been given the URL.
    setenv("PATH", ("relative:" + bin.string() + ":" + path).c_str(), 1);
    const auto outcome = open(host::DesktopUrlOpener(groupDirectory(), "ostrelo", {"/no/such/opener"}, "ostrelo-stand-in"));
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(outcome, true);
    // The app runs on its own; its arguments arrive when it has started.
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return openedText() == "ostrelo://"; }, 30));

    // No program of that name exists, so with the failing opener the result is false.
    EXPECT_EQ(open(host::DesktopUrlOpener(groupDirectory(), "ostrelo", {"/no/such/opener"}, "no-such-app")), false);
}

}  // namespace
