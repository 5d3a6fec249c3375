/*
 * Drives the uikit Application through host::HeadlessHost and host::ApplicationDriver. A shared
 * log records the order in which the delegate, the root view controller and notification observers
 * hear about launch, lifecycle changes, requests from later starts and window resizes. Delegate
 * and Screen append to the fixture's Log through a pointer that app() hands them each time the
 * host builds them. The constants active, resign, background and foreground spell the lines the
 * screen logs for observed notifications. The last test forks to show that the general pasteboard
 * is kept in storage shared through the group directory.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserActivity.h"
#include "platform/host/GroupPasteboardStorage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Pasteboard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace uikit;
using host::LaunchRequest;

namespace {

using Log = std::vector<std::string>;

// Logs each callback; log must be set before any callback runs, since it is dereferenced without a
// check.
struct Delegate : ApplicationDelegate {
    Log* log = nullptr;
    bool takesLaunchShortcut = false;
    Window* windowAtLaunch = nullptr;
    bool didFinishLaunchingWithOptions(Application&, const LaunchOptions& options) override {
        // Records window at this moment, to show the host set it before launching finished.
        windowAtLaunch = window;
        // Logs the shortcut type if there is one, else the URL, else an empty value after 'finish
        // launching '.
        log->push_back("finish launching " + (options.shortcutItem ? options.shortcutItem->type : options.url.value_or("")));
        // Returning false means the delegate took the launch shortcut itself, and the rows show no
        // later performActionForShortcutItem for it in that case.
        return !takesLaunchShortcut;
    }
    void applicationDidBecomeActive(Application&) override { log->push_back("delegate active"); }
    void applicationWillResignActive(Application&) override { log->push_back("delegate resign"); }
    void applicationDidEnterBackground(Application&) override { log->push_back("delegate background"); }
    void applicationWillEnterForeground(Application&) override { log->push_back("delegate foreground"); }
    void performActionForShortcutItem(Application&, const ApplicationShortcutItem& item,
                                      const QuickActionCompletion& completion) override {
        log->push_back("shortcut " + item.type);
        // Completes with no value; the host records this as one successful answer in
        // quickActionAnswers.
        completion(std::nullopt);
    }
    bool continueUserActivity(Application&, const foundation::UserActivity& activity) override {
        log->push_back("continue " + activity.activityType());
        return true;
    }
};

struct Screen : ViewController {
    Log* log;
    std::vector<foundation::NotificationCenter::Token> tokens;
    explicit Screen(Log* log) : log(log) { log->push_back("screen made"); }
    void viewDidLoad() override {
        log->push_back("view loaded");
        // Publishes its own activity where the group directory's is kept.
        userActivity = std::make_shared<foundation::UserActivity>("screen.handoff");
        userActivity->becomeCurrent();
        // Observes the four lifecycle notifications by name from any sender; tokens holds the
        // registrations for the screen's lifetime.
        for (const char* name : {Application::didBecomeActiveNotification, Application::willResignActiveNotification,
                                 Application::didEnterBackgroundNotification, Application::willEnterForegroundNotification})
            tokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this, name](const auto&) { this->log->push_back(std::string("observed ") + name); }));
    }
    void viewDidAppear(bool) override { log->push_back("appeared"); }
    void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) override {
        log->push_back("size " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        // Calls the base so the default transition handling still runs after the size is logged.
        ViewController::viewWillTransitionToSize(size, coordinator);
    }
};

class ApplicationDriverTest : public testsupport::SuiteTest {
protected:
    // Both factories capture this, so the fixture must outlive any host that calls them.
    host::AppDescription app(bool takesLaunchShortcut) {
        host::AppDescription description;
        description.name = "ostrelo-test";
        description.makeRootViewController = [this] { return std::make_unique<Screen>(&log); };
        description.makeDelegate = [this, takesLaunchShortcut] {
            auto delegate = std::make_unique<Delegate>();
            delegate->log = &log;
            delegate->takesLaunchShortcut = takesLaunchShortcut;
            return delegate;
        };
        return description;
    }
    Log log;
};

// The log lines the screen's observers produce for each lifecycle notification.
const std::string active = std::string("observed ") + Application::didBecomeActiveNotification;
const std::string resign = std::string("observed ") + Application::willResignActiveNotification;
const std::string background = std::string("observed ") + Application::didEnterBackgroundNotification;
const std::string foreground = std::string("observed ") + Application::willEnterForegroundNotification;

TEST_F(ApplicationDriverTest, StartUpRunsInOrderAndTheDelegateHearsBeforeObservers) {
    struct Row {
        LaunchRequest request;
        bool delegateTakesShortcut;
        Log afterActivation;
    } rows[] = {
        {{}, false, {}},
        {{LaunchRequest::Kind::url, "ostrelo://x"}, false, {}},
        {{LaunchRequest::Kind::shortcut, "app.paste"}, true, {}},
        {{LaunchRequest::Kind::shortcut, "app.paste"}, false, {"shortcut app.paste"}},
        // The activity the group directory held before the start, not the one the screen published.
        {{LaunchRequest::Kind::activity, ""}, false, {"continue earlier.handoff"}},
    };
    for (const auto& row : rows) {
        log.clear();
        // Makes 'earlier.handoff' the current activity before each fresh host launches.
        ASSERT_TRUE(foundation::UserActivity("earlier.handoff").becomeCurrent());
        host::HeadlessHost host;
        host.launch(app(row.delegateTakesShortcut), row.request);
        // Activation reaches the delegate before the observers, and each row's extra steps come
        // only after activation.
        Log expected{"screen made", "finish launching " + row.request.value, "view loaded", "appeared",
                     "delegate active", active};
        expected.insert(expected.end(), row.afterActivation.begin(), row.afterActivation.end());
        EXPECT_EQ(log, expected) << row.request.encode();
        // The window had already been assigned by the time didFinishLaunchingWithOptions ran.
        EXPECT_EQ(static_cast<Delegate*>(host.delegate())->windowAtLaunch, &host.window());
        EXPECT_EQ(Application::shared().applicationState, ApplicationState::active);
    }
}

TEST_F(ApplicationDriverTest, LifecycleAndRequestsFromLaterStarts) {
    host::HeadlessHost host;
    host.launch(app(false));
    log.clear();
    host.enterBackground();
    EXPECT_EQ(Application::shared().applicationState, ApplicationState::background);
    host.enterForeground();
    // Returning to the foreground leaves the app inactive until becomeActive is called.
    EXPECT_EQ(Application::shared().applicationState, ApplicationState::inactive);
    host.becomeActive();
    host.resignActive();
    host.enterBackground();  // already inactive: no second resign
    EXPECT_EQ(log, (Log{"delegate resign", resign, "delegate background", background, "delegate foreground", foreground,
                        "delegate active", active, "delegate resign", resign, "delegate background", background}));

    // A request from a later start comes between a resignation (or, in the background, nothing)
    // and an activation, which refreshes what it changed; the start hears why one was refused.
    log.clear();
    // An activity kept under another directory; the request below points at its UserActivity file.
    foundation::UserActivity activity("app.handoff", groupDirectory() / "elsewhere");
    ASSERT_TRUE(activity.becomeCurrent());
    // No value means accepted. In the background the shortcut runs first, with no resign, and only
    // then is the app brought to the foreground and activated.
    EXPECT_FALSE(host.handle({LaunchRequest::Kind::shortcut, "app.copy"}));
    EXPECT_FALSE(host.handle({LaunchRequest::Kind::activity, (groupDirectory() / "elsewhere" / "UserActivity").string()}));
    EXPECT_EQ(log, (Log{"shortcut app.copy", "delegate foreground", foreground, "delegate active", active, "delegate resign",
                        resign, "continue app.handoff", "delegate active", active}));
    // A path naming a directory is refused, and the reason, containing ' is a directory', goes
    // back to the start.
    EXPECT_NE(host.handle({LaunchRequest::Kind::activity, groupDirectory().string()}).value_or("").find(" is a directory"),
              std::string::npos);
    EXPECT_FALSE(host.handle({LaunchRequest::Kind::url, "ostrelo://"}));
    // A single recorded answer, from the app.copy shortcut.
    EXPECT_EQ(host.quickActionAnswers(), std::vector<bool>{true});
}

TEST_F(ApplicationDriverTest, DesktopWindowsTakeSizeClassesFromTheirSizeAndEveryResizeRunsTheSizeChange) {
    host::ApplicationDriver driver({{375, 667}, 1, UserInterfaceIdiom::phone, {}, true});
    driver.setRootViewController(std::make_unique<Screen>(&log));
    struct Row {
        Size size;
        UserInterfaceSizeClass horizontal, vertical;
    } rows[] = {
        {{375, 667}, UserInterfaceSizeClass::compact, UserInterfaceSizeClass::regular},
        {{667, 375}, UserInterfaceSizeClass::compact, UserInterfaceSizeClass::compact},
        {{699, 900}, UserInterfaceSizeClass::compact, UserInterfaceSizeClass::regular},
        {{700, 900}, UserInterfaceSizeClass::regular, UserInterfaceSizeClass::regular},
        {{1000, 600}, UserInterfaceSizeClass::regular, UserInterfaceSizeClass::compact},
    };
    // The rows put the horizontal boundary between 699 and 700 points, and the vertical class is
    // compact in the two rows where the height is the smaller side.
    for (const auto& row : rows) {
        log.clear();
        driver.resize(row.size);
        auto traits = driver.window().rootViewController()->traitCollection();
        EXPECT_EQ(traits.horizontalSizeClass, row.horizontal) << row.size.width << "x" << row.size.height;
        EXPECT_EQ(traits.verticalSizeClass, row.vertical) << row.size.width << "x" << row.size.height;
        // Every resize logs exactly one size change, including the first one to the driver's
        // existing 375x667.
        EXPECT_EQ(log, Log{"size " + std::to_string(int(row.size.width)) + "x" + std::to_string(int(row.size.height))});
    }
}

TEST_F(ApplicationDriverTest, ThePasteboardIsSharedByTheProcessesOfATest) {
    host::HeadlessHost host;
    // A fresh host starts with an empty general pasteboard.
    EXPECT_FALSE(Pasteboard::general().string().has_value());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes through its own process and leaves with _exit, so no static destructors
        // or test teardown run in it.
        Pasteboard::general().setString("2+3=5");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Pasteboard::general().string(), "2+3=5");
    EXPECT_TRUE(host.pasteboardWrites().empty());  // the write was the other process's
    Pasteboard::general().setString("7");
    // A write from this process lands in the storage kept in the group directory.
    EXPECT_EQ(host::GroupPasteboardStorage(groupDirectory()).read(), "7");
}

}  // namespace
