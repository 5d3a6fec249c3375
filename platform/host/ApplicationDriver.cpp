/*
 * Drives one uikit window and its application delegate on behalf of a host. It sets up the screen,
 * device and window from a Display, launches an app description, and forwards input, size and
 * style changes. It moves the application through the active, inactive and background states,
 * telling the delegate, a HostController root screen and the notification center in a fixed order.
 * Later launch requests arrive through handle and are delivered as quick actions or activities,
 * each answered with a refusal reason or none. changed_ marks that a new frame is due: input and
 * state changes set it, and drawFrame clears it.
 */
#include "platform/host/ApplicationDriver.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserActivity.h"
#include "platform/host/HostController.h"
#include "platform/render/PangoTextMeasurer.h"
#include "platform/render/Renderer.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"

#include <filesystem>

namespace host {

namespace {

// Walks the layer tree depth first and stops at the first layer that has an animation.
bool anyAnimation(const uikit::Layer& layer) {
    if (layer.hasAnimations()) return true;
    for (const auto& sub : layer.sublayers())
        if (anyAnimation(*sub)) return true;
    return false;
}

// The activity of an activity request: its file's, or the group directory's current one; none,
// with the reason, when there is none to read.
std::optional<foundation::UserActivity> readActivity(const LaunchRequest& request, std::string& error) {
    // An empty value means the request names no file, so the group directory's current activity is
    // used.
    const std::string& file = request.value;
    std::optional<foundation::UserActivity> activity;
    if (file.empty()) {
        activity = foundation::UserActivity::readCurrent();
        if (!activity) error = "the group directory holds no activity";
    } else {
        activity = foundation::UserActivity::read(file, error);
    }
    // The warning is logged here for both callers; launch discards the error text, while deliver
    // returns it as the refusal.
    if (!activity) foundation::Log::warning("no activity to continue: " + error);
    return activity;
}

void post(const char* name) { foundation::NotificationCenter::defaultCenter().post(name); }

uikit::Application& application() { return uikit::Application::shared(); }

}  // namespace

// The application starts out active; launch sets it back to inactive before the delegate runs, and
// becomeActive restores it.
ApplicationDriver::ApplicationDriver(const Display& display) {
    foundation::NotificationCenter::setMainThread();
    render::PangoTextMeasurer::install();
    uikit::View::setAnimationsEnabled(true);
    application().applicationState = uikit::ApplicationState::active;
    uikit::Screen::mainScreen().setScale(display.scale);
    uikit::Screen::mainScreen().setUserInterfaceStyle(uikit::UserInterfaceStyle::light);
    uikit::Screen::mainScreen().setBounds(display.size);
    uikit::Device::currentDevice().setUserInterfaceIdiom(display.idiom);
    // The window's frame starts at the origin with the display size, matching the screen bounds
    // set just above.
    window_ = std::make_unique<uikit::Window>(uikit::Rect({0, 0}, display.size), display.idiom, display.scale);
    window_->setDesktopSizeClasses(display.desktop);
    window_->setSafeAreaInsets(display.safeArea);
}

ApplicationDriver::~ApplicationDriver() {
    // The delegate's window pointer is cleared before the window is destroyed, so it is never left
    // pointing at a freed window.
    if (delegate_) delegate_->window = nullptr;
    window_.reset();
    delegate_.reset();
}

void ApplicationDriver::launch(const AppDescription& app, const LaunchRequest& request) {
    // The activity to continue is read before any screen exists: the group directory's one is
    // the file a screen replaces with its own activity as soon as it loads.
    std::optional<foundation::UserActivity> activity;
    std::string ignored;
    if (request.kind == LaunchRequest::Kind::activity) activity = readActivity(request, ignored);
    application().applicationState = uikit::ApplicationState::inactive;
    bundleIdentifier_ = app.bundleIdentifier;
    if (app.makeDelegate) delegate_ = app.makeDelegate();
    // A missing factory, or one that returns null, leaves a plain ViewController as the root.
    auto root = app.makeRootViewController ? app.makeRootViewController() : nullptr;
    if (!root) root = std::make_unique<uikit::ViewController>();
    uikit::ApplicationDelegate::LaunchOptions options;
    if (request.kind == LaunchRequest::Kind::shortcut) options.shortcutItem = uikit::ApplicationShortcutItem{request.value};
    if (request.kind == LaunchRequest::Kind::url) options.url = request.value;
    bool deliverShortcut = true;
    if (delegate_) {
        delegate_->window = window_.get();
        // A false result keeps the shortcut in the options from being delivered a second time
        // after activation.
        deliverShortcut = delegate_->didFinishLaunchingWithOptions(application(), options);
    }
    setRootViewController(std::move(root));
    becomeActive();
    // Only activity requests produce an activity; without a delegate, the activity that was read
    // is dropped.
    if (activity && delegate_) delegate_->continueUserActivity(application(), *activity);
    // Any refusal from this delivery is dropped, because a launch has no asking start to answer.
    if (request.kind == LaunchRequest::Kind::shortcut && deliverShortcut) deliver(request);
}

std::optional<std::string> ApplicationDriver::handle(const LaunchRequest& request) {
    changed_ = true;
    // The start that asks may continue the activity this program publishes: it is current first.
    foundation::UserActivity::saveNeeded();
    // When the app is active it resigns first, so the request is delivered while inactive. When it
    // is in the background, the request is delivered there and the app then enters the foreground.
    // Either way it ends active.
    if (application().applicationState == uikit::ApplicationState::active) resignActive();
    auto refusal = deliver(request);
    if (application().applicationState == uikit::ApplicationState::background) enterForeground();
    becomeActive();
    return refusal;
}

std::optional<std::string> ApplicationDriver::deliver(const LaunchRequest& request) {
    // Every other kind, such as a URL, is answered as carried out without reaching the delegate.
    const bool toDelegate = request.kind == LaunchRequest::Kind::shortcut || request.kind == LaunchRequest::Kind::activity;
    if (!toDelegate) return std::nullopt;
    if (!delegate_) return "this program takes no quick actions or activities";
    const std::string what = request.description(bundleIdentifier_);
    if (request.kind == LaunchRequest::Kind::activity) {
        std::string error;
        auto activity = readActivity(request, error);
        if (!activity) return error;
        if (delegate_->continueUserActivity(application(), *activity)) return std::nullopt;
        return what + " was not continued";
    }
    // The delegate may answer later; a refusal given at once (with the delegate's reason) is
    // the request's.
    auto refused = std::make_shared<std::optional<std::string>>();
    delegate_->performActionForShortcutItem(
        application(), {request.value},
        [this, guard = lifetime_.weak(), what, refused](const std::optional<std::string>& refusal) {
            // The guard expires with the driver, so an answer that arrives after destruction never
            // touches quickActionAnswers_; true records a request that was carried out.
            if (!guard.expired()) quickActionAnswers_.push_back(!refusal);
            if (!refusal) return;
            *refused = refusal->empty() ? what + " was not carried out" : *refusal;
            foundation::Log::info(what + " was not carried out" + (refusal->empty() ? "" : ": " + *refusal));
        });
    return *refused;
}

void ApplicationDriver::setRootViewController(std::unique_ptr<uikit::ViewController> controller) {
    // A HostController root gets this driver together with a weak lifetime token.
    if (auto* hostScreen = dynamic_cast<HostController*>(controller.get()))
        hostScreen->setDriver(this, lifetime_.weak());
    window_->setRootViewController(std::move(controller));
    changed_ = true;
}

template <class Call>
void ApplicationDriver::tellHostScreen(Call call) {
    // Does nothing when the root controller is not a HostController.
    if (auto* hostScreen = dynamic_cast<HostController*>(window_->rootViewController())) call(*hostScreen);
}

void ApplicationDriver::requestWindowSize(uikit::Size size) {
    // Non-positive sizes and the current size are ignored. When a resize handler is installed, it
    // takes the request instead of the window being resized directly.
    if (size.width <= 0 || size.height <= 0 || size == window_->bounds().size) return;
    if (handlers_.resize) handlers_.resize(size);
    else resize(size);
}

void ApplicationDriver::requestClose() {
    // The flag is set even when no close handler is installed.
    closeRequested_ = true;
    if (handlers_.close) handlers_.close();
}

void ApplicationDriver::touchDown(uikit::Point point, double force, double maximumPossibleForce) {
    window_->touchDown(point, force, maximumPossibleForce);
    changed_ = true;
}

void ApplicationDriver::touchMove(uikit::Point point, double force) {
    window_->touchMove(point, force);
    changed_ = true;
}

void ApplicationDriver::touchUp(uikit::Point point) {
    window_->touchUp(point);
    changed_ = true;
}

void ApplicationDriver::touchCancel() {
    window_->touchCancel();
    changed_ = true;
}

void ApplicationDriver::pressKey(const uikit::Key& key) {
    window_->pressKey(key);
    changed_ = true;
}

void ApplicationDriver::resize(uikit::Size size) {
    window_->resize(size);
    changed_ = true;
}

// Only the screen bounds change; the window keeps its size, and no redraw is flagged.
void ApplicationDriver::setScreenSize(uikit::Size size) { uikit::Screen::mainScreen().setBounds(size); }

void ApplicationDriver::setSafeAreaInsets(const uikit::EdgeInsets& insets) {
    window_->setSafeAreaInsets(insets);
    changed_ = true;
}

void ApplicationDriver::setUserInterfaceStyle(uikit::UserInterfaceStyle style) {
    uikit::Screen::mainScreen().setUserInterfaceStyle(style);
    window_->setUserInterfaceStyle(style);
    changed_ = true;
}

void ApplicationDriver::becomeActive() {
    application().applicationState = uikit::ApplicationState::active;
    // The delegate is told first, then the host screen, then the notification observers, all after
    // the state is already active.
    if (delegate_) delegate_->applicationDidBecomeActive(application());
    tellHostScreen([](HostController& screen) { screen.hostDidBecomeActive(); });
    post(uikit::Application::didBecomeActiveNotification);
    changed_ = true;
}

void ApplicationDriver::resignActive() {
    if (delegate_) delegate_->applicationWillResignActive(application());
    tellHostScreen([](HostController& screen) { screen.hostWillResignActive(); });
    post(uikit::Application::willResignActiveNotification);
    // The state turns inactive only at the end, so everyone told of resigning still sees it
    // active.
    foundation::UserActivity::saveNeeded();
    application().applicationState = uikit::ApplicationState::inactive;
    changed_ = true;
}

void ApplicationDriver::enterBackground() {
    // An active app is told of resigning before it is told of entering the background.
    if (application().applicationState == uikit::ApplicationState::active) resignActive();
    application().applicationState = uikit::ApplicationState::background;
    if (delegate_) delegate_->applicationDidEnterBackground(application());
    tellHostScreen([](HostController& screen) { screen.hostDidEnterBackground(); });
    post(uikit::Application::didEnterBackgroundNotification);
    changed_ = true;
}

void ApplicationDriver::enterForeground() {
    // The state is inactive before anyone is told; becoming active is left to the caller, as
    // handle does.
    application().applicationState = uikit::ApplicationState::inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(application());
    tellHostScreen([](HostController& screen) { screen.hostWillEnterForeground(); });
    post(uikit::Application::willEnterForegroundNotification);
    changed_ = true;
}

void ApplicationDriver::terminate() {
    if (delegate_) delegate_->applicationWillTerminate(application());
    foundation::UserActivity::saveNeeded();
    // Pending activity is saved and then waited for, so it is written before this returns.
    foundation::UserActivity::waitUntilWritten();
}

std::size_t ApplicationDriver::runDueWork() {
    std::size_t ran = foundation::RunLoop::main().runUntilIdle();
    window_->layoutIfNeeded();
    // Only posted work that ran flags a change; layout alone does not.
    if (ran > 0) changed_ = true;
    return ran;
}

// Computed afresh on each call by walking the whole layer tree.
bool ApplicationDriver::animating() const { return anyAnimation(window_->layer()); }

std::vector<render::DamageRegion::Box> ApplicationDriver::drawFrame(cairo_t* cr, double scale) {
    window_->layoutIfNeeded();
    // frames_ returns the boxes it drew over a black background. Clearing changed_ afterwards
    // means any later input flags the next frame.
    auto drawn = frames_.draw(cr, window_->layer(), scale, uikit::Color::black());
    changed_ = false;
    return drawn;
}

render::Image ApplicationDriver::snapshot(double scale) {
    // Renders the whole window separately from frames_ and leaves changed_ untouched.
    return render::Renderer::render(*window_, scale, uikit::Color::black());
}

}  // namespace host
