/*
 * The app's delegate keeps a launch count in the shared settings. Once that count has reached its
 * limit, it schedules a delayed review request, which is only counted and logged. A quick action
 * that launched the app is stored and carried out at the next activation. Every activation reloads
 * the stored calculation into the main screen and refreshes it. Quick actions and Handoff
 * activities reach the calculator screen through mainScreen(), which is null when the window's
 * root is not that screen.
 */
#include "app/AppDelegate.h"

#include "app/HandoffCalculation.h"
#include "app/ViewController.h"
#include "engine/SharedSettings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RandomSource.h"
#include "platform/foundation/Timer.h"
#include "platform/uikit/StoreReviewController.h"
#include "platform/uikit/Window.h"
#include "screens/DisplayRefresh.h"
#include "screens/KeyTail.h"
#include "screens/StoreReload.h"

namespace ostrelo {

namespace {
// Below this count each launch only increments the counter. From then on, every launch schedules a
// review request.
constexpr std::int64_t launchesBeforeReview = 10;
constexpr double reviewDelay = 30;
// The random spread passed to RandomSource::uniform is added to the fixed 30-second delay.
constexpr std::uint32_t reviewDelaySpread = 20;
}  // namespace

bool AppDelegate::didFinishLaunchingWithOptions(uikit::Application&, const LaunchOptions& options) {
    countLaunch();
    if (options.shortcutItem) {
        shortcutItem = options.shortcutItem;
        // Returning false when a quick action launched the app leaves it to
        // applicationDidBecomeActive, which performs it and then clears it.
        return false;
    }
    return true;
}

void AppDelegate::countLaunch() {
    auto suite = SharedSettings::open();
    const auto stored = suite->object(SharedSettings::launchCount);
    // A missing or non-integer value restarts the count at 1. Example: a stored 9 becomes 10; a
    // stored 10 stays 10 and schedules the timer.
    if (!stored || !stored->isInteger()) {
        suite->set(SharedSettings::launchCount, 1);
    } else if (const std::int64_t count = *stored->integerValue(); count < launchesBeforeReview) {
        suite->set(SharedSettings::launchCount, count + 1);
    } else {
        const double delay = reviewDelay + foundation::RandomSource::uniform(reviewDelaySpread);
        // The weak lifetime cancels the request if the delegate is gone before the timer fires.
        foundation::Timer::scheduledTimer(delay, false, [this](foundation::Timer&) { requestReview(); },
                                          lifetime_.weak());
    }
    suite->synchronize();
}

void AppDelegate::requestReview() {
    uikit::StoreReviewController::requestReview();
    // There is no review dialog: the request is counted.
    auto suite = SharedSettings::open();
    suite->set(SharedSettings::reviewRequests, suite->integerForKey(SharedSettings::reviewRequests) + 1);
    suite->synchronize();
    foundation::Log::info("a review was requested (no dialog is shown)");
}

ViewController* AppDelegate::mainScreen() const {
    // dynamic_cast gives null for any other root controller, and that case is logged.
    auto* screen = window != nullptr ? dynamic_cast<ViewController*>(window->rootViewController()) : nullptr;
    if (screen == nullptr) foundation::Log::warning("the window shows no calculator screen");
    return screen;
}

void AppDelegate::applicationDidBecomeActive(uikit::Application&) {
    ViewController* screen = mainScreen();
    if (screen == nullptr) return;
    screen->setNeedsStatusBarAppearanceUpdate();
    const bool changed = StoreReload{*screen}.reloadCalculation();
    DisplayRefresh{*screen}.updateDateTitle();
    screen->updateCalculatorLines();
    // A loan prompt or date title of the calculation that another program replaced gives way.
    if (changed) KeyTail{*screen}.run();
    if (shortcutItem) {
        // Nobody waits for the answer of the quick action the app was started with.
        if (auto refusal = screen->performActivityType(shortcutItem->type))
            foundation::Log::warning("the quick action the app was started with was not carried out: " + *refusal);
        // Reset so the launch's quick action is performed only at the first activation.
        shortcutItem.reset();
    }
}

void AppDelegate::performActionForShortcutItem(uikit::Application&, const uikit::ApplicationShortcutItem& item,
                                               const QuickActionCompletion& completionHandler) {
    std::optional<std::string> refusal;
    // Without a screen, the completion receives no refusal.
    if (ViewController* screen = mainScreen()) refusal = screen->performActivityType(item.type);
    if (completionHandler) completionHandler(refusal);
}

bool AppDelegate::continueUserActivity(uikit::Application&, const foundation::UserActivity& activity) {
    // Without a window or root controller, the activity is reported as handled although nothing
    // changes.
    if (window == nullptr || window->rootViewController() == nullptr) return true;
    if (!HandoffCalculation::acceptedText(activity)) return false;
    window->rootViewController()->restoreUserActivityState(activity);
    return true;
}

}  // namespace ostrelo
