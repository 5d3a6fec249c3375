/*
 * Default delegate behaviour: launching succeeds, lifecycle calls do nothing, activities are
 * declined and a quick action is reported as not handled.
 */
#include "platform/uikit/ApplicationDelegate.h"

namespace uikit {

bool ApplicationDelegate::didFinishLaunchingWithOptions(Application&, const LaunchOptions&) { return true; }
void ApplicationDelegate::applicationDidBecomeActive(Application&) {}
void ApplicationDelegate::applicationWillResignActive(Application&) {}
void ApplicationDelegate::applicationDidEnterBackground(Application&) {}
void ApplicationDelegate::applicationWillEnterForeground(Application&) {}
void ApplicationDelegate::applicationWillTerminate(Application&) {}

void ApplicationDelegate::performActionForShortcutItem(Application&, const ApplicationShortcutItem&,
                                                       const QuickActionCompletion& completionHandler) {
    // An empty string, not an empty optional, reports the action as refused with no reason given;
    // a handler that is empty is not called.
    if (completionHandler) completionHandler(std::string());
}

bool ApplicationDelegate::continueUserActivity(Application&, const foundation::UserActivity&) { return false; }

}  // namespace uikit
