/*
 * Assembles the start-up of a widget panel and hands it to a host. description is the part both
 * hosts share, run adds a URL opener and passes it to WindowHost, launch drives a headless host,
 * and controller finds the panel again through the window's root controller, which is also how
 * dragging reaches it.
 */
#include "platform/hostwindows/PanelHost.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/handover/DesktopUrlOpener.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "platform/uikit/Window.h"

namespace host {

int PanelHost::run(int argc, char** argv, Factory makeWidget, const std::string& appInstanceName) {
    PanelHostController::Options options;
    // The app's program has the name of its instance.
    DesktopUrlOpener opener(foundation::UserDefaults::groupDirectory(), appInstanceName, {"xdg-open"}, appInstanceName);
    // The lambda holds its own copy of the opener and passes the completion through unchanged, so
    // widget URLs go to DesktopUrlOpener instead of the application's default.
    options.openURL = [opener](const std::string& url, std::function<void(bool)> completion) {
        opener.open(url, std::move(completion));
    };
    return WindowHost::run(argc, argv, description(std::move(makeWidget), std::move(options)));
}

AppDescription PanelHost::description(Factory makeWidget, PanelHostController::Options options) {
    AppDescription app;
    app.title = "Ostrelo";
    // The window is the compact maximum's width and the header plus its height, e.g. 320 × (28 +
    // 110) = 320 × 138 with the default options.
    app.size = {options.compactMaximum.width, PanelHostController::headerHeight + options.compactMaximum.height};
    app.windowStyle.decorated = false;
    app.windowStyle.resizable = false;
    app.windowStyle.alwaysOnTop = true;
    app.windowStyle.placement = AppDescription::WindowStyle::Placement::topRight;
    app.singleInstance = true;
    // Only the panel's header outside its visible buttons starts a drag; a window whose root
    // controller is not a panel never drags.
    app.dragsWindow = [](uikit::Window& window, uikit::Point point) {
        auto* panel = controller(window);
        return panel != nullptr && panel->dragsWindowAt(point);
    };
    app.makeRootViewController = [makeWidget = std::move(makeWidget), options = std::move(options)] {
        return std::make_unique<PanelHostController>(makeWidget, options);
    };
    return app;
}

PanelHostController* PanelHost::launch(HeadlessHost& host, Factory makeWidget, PanelHostController::Options options) {
    // The insets are cleared before the launch, so the first layout already sees none.
    host.driver().setSafeAreaInsets({});
    host.launch(description(std::move(makeWidget), std::move(options)));
    return controller(host.window());
}

PanelHostController* PanelHost::controller(uikit::Window& window) {
    return dynamic_cast<PanelHostController*>(window.rootViewController());
}

}  // namespace host
