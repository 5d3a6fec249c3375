/*
 * Hosts a widget controller under a header and serves as its extension context. viewDidLoad builds
 * the header and adopts the widget only if it provides the widget protocol; the first appearance
 * switches to compact and calls show, which starts the update timer. Every mode change goes
 * through changeDisplayMode, which informs the widget, runs a transition coordinator and sizes
 * widget and window twice. Background hides and stops the timer; foreground shows again once
 * started.
 */
#include "platform/hostwindows/PanelHostController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/hostwindows/HostPalette.h"
#include "platform/uikit/Application.h"

#include <algorithm>

namespace host {

namespace {

constexpr double margin = 8;
constexpr double toggleWidth = 96;
constexpr double closeWidth = 28;

bool expanded(int mode) { return mode == uikit::WidgetDisplayModeExpanded; }

// The preferred length within the maximum; the maximum where none is preferred.
double clamp(double preferred, double maximum) { return preferred > 0 ? std::min(preferred, maximum) : maximum; }

}  // namespace

// widgetSize_ starts at the compact maximum, so a layout before the first mode change gives the
// widget that whole area.
PanelHostController::PanelHostController(Factory makeWidget, Options options)
    : makeWidget_(std::move(makeWidget)), options_(std::move(options)), widgetSize_(options_.compactMaximum) {}

PanelHostController::~PanelHostController() {
    // The repeating timer is invalidated so that it stops together with the controller.
    if (updateTimer_) updateTimer_->invalidate();
}

void PanelHostController::viewDidLoad() {
    HostController::viewDidLoad();
    auto palette = HostPalette::forStyle(view()->traitCollection().userInterfaceStyle);
    header_ = view()->add(std::make_unique<uikit::View>());
    name_ = header_->add(std::make_unique<uikit::Label>());
    name_->setText("Ostrelo");
    name_->setFont(uikit::Font::systemFont(13));
    toggle_ = header_->add(palette.makeButton("Show More"));
    toggle_->titleLabel()->setFont(uikit::Font::systemFont(13));
    toggle_->addTarget(this, [this](uikit::Control&) { toggleDisplayMode(); }, uikit::ControlEventTouchUpInside, alive());
    // The toggle stays hidden until setWidgetLargestAvailableDisplayMode offers the expanded mode.
    toggle_->setHidden(true);
    close_ = header_->add(palette.makeButton("✕"));
    close_->titleLabel()->setFont(uikit::Font::systemFont(13));
    close_->addTarget(this, [this](uikit::Control&) { requestClose(); }, uikit::ControlEventTouchUpInside, alive());
    applyPalette();

    // A missing factory or a controller without WidgetProviding leaves only the header: the made
    // controller is dropped, widget_ and provider_ stay null, and the methods that reach the
    // widget test them first.
    auto made = makeWidget_ ? makeWidget_() : nullptr;
    provider_ = dynamic_cast<uikit::WidgetProviding*>(made.get());
    if (provider_ == nullptr) {
        foundation::Log::error("panel: there is no widget to show");
        return;
    }
    provider_->setExtensionContext(this, alive());
    widget_ = addChildViewController(std::move(made));
    widget_->moveViewInto(view());
    widget_->didMoveToParentViewController(this);
}

void PanelHostController::viewWillAppear(bool animated) {
    if (widget_ != nullptr) widget_->viewWillAppear(animated);
}

void PanelHostController::viewDidAppear(bool animated) {
    if (widget_ == nullptr) return;
    widget_->viewDidAppear(animated);
    // started_ limits the compact switch to the first appearance; later appearances only show, and
    // show ignores a call while already shown.
    if (!started_) {
        started_ = true;
        changeDisplayMode(uikit::WidgetDisplayModeCompact);
    }
    show();
}

void PanelHostController::hostDidEnterBackground() { hide(); }

void PanelHostController::hostWillEnterForeground() {
    if (started_) show();
}

void PanelHostController::show() {
    if (shown_ || provider_ == nullptr) return;
    shown_ = true;
    // The request right after the timer starts means a freshly shown widget does not wait a full
    // interval (60 seconds by default).
    updateTimer_ = foundation::Timer::scheduledTimer(
        options_.updateInterval, true, [this](foundation::Timer&) { requestUpdate(); }, alive());
    requestUpdate();
}

void PanelHostController::hide() {
    // started_ stays set, so hostWillEnterForeground can show again.
    shown_ = false;
    if (updateTimer_) updateTimer_->invalidate();
    updateTimer_.reset();
}

void PanelHostController::requestUpdate() {
    if (provider_ == nullptr) return;
    ++updateRequests_;
    // The request is counted at once; its result is recorded only if the guard has not expired
    // when the completion runs.
    provider_->widgetPerformUpdateWithCompletionHandler([this, guard = alive()](int result) {
        if (!guard.expired()) updateResults_.push_back(result);
    });
}

void PanelHostController::toggleDisplayMode() {
    // Without the expanded mode on offer the toggle does nothing, even when called directly.
    if (!expanded(largestMode_)) return;
    changeDisplayMode(expanded(activeMode_) ? uikit::WidgetDisplayModeCompact : uikit::WidgetDisplayModeExpanded);
}

void PanelHostController::setMaximumSize(int mode, uikit::Size size) {
    if (expanded(mode)) options_.expandedMaximum = size;
    else options_.compactMaximum = size;
    // Re-running the active mode makes the widget hear the new maximum and re-clamps it; before
    // the first appearance only the stored maximum changes.
    if (started_ && mode == activeMode_) changeDisplayMode(mode);
}

void PanelHostController::changeDisplayMode(int mode) {
    if (provider_ == nullptr) return;
    activeMode_ = expanded(mode) ? uikit::WidgetDisplayModeExpanded : uikit::WidgetDisplayModeCompact;
    toggle_->setTitle(expanded(activeMode_) ? "Show Less" : "Show More", uikit::ControlStateNormal);
    // The widget hears of the mode before the transition, and the last applyWidgetSize reads
    // preferredContentSize again after the completions, so a size set in a completion also takes
    // effect.
    provider_->widgetActiveDisplayModeDidChange(activeMode_, widgetMaximumSizeForDisplayMode(activeMode_));
    uikit::Size target = clampedPreferredSize();
    uikit::TransitionCoordinator coordinator(target);
    widget_->viewWillTransitionToSize(target, coordinator);
    // Alongside work runs before the target size is applied and completions after it.
    coordinator.runAlongside();
    applyWidgetSize(target);
    coordinator.runCompletions();
    applyWidgetSize(clampedPreferredSize());
}

uikit::Size PanelHostController::clampedPreferredSize() const {
    uikit::Size preferred = widget_->preferredContentSize;
    uikit::Size maximum = widgetMaximumSizeForDisplayMode(activeMode_);
    // Each side is clamped on its own: preferred 0×500 against 320×110 gives 320×110; 200×80 gives
    // 200×80.
    return {clamp(preferred.width, maximum.width), clamp(preferred.height, maximum.height)};
}

void PanelHostController::applyWidgetSize(uikit::Size size) {
    widgetSize_ = size;
    // The window always takes the mode's maximum width and the header plus the widget's height,
    // e.g. a compact widget of height 80 gives 320 × 108.
    requestWindowSize({widgetMaximumSizeForDisplayMode(activeMode_).width, headerHeight + size.height});
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void PanelHostController::setWidgetLargestAvailableDisplayMode(int mode) {
    largestMode_ = expanded(mode) ? uikit::WidgetDisplayModeExpanded : uikit::WidgetDisplayModeCompact;
    toggle_->setHidden(!expanded(largestMode_));
    // A withdrawn expanded mode hides the toggle at once but moves an expanded panel to compact
    // only on a later main run-loop pass, and not if expanded is offered again by then.
    if (started_ && expanded(activeMode_) && !expanded(largestMode_))
        foundation::RunLoop::main().perform(this, alive(), 0, [this] {
            if (!expanded(largestMode_)) changeDisplayMode(uikit::WidgetDisplayModeCompact);
        });
}

uikit::Size PanelHostController::widgetMaximumSizeForDisplayMode(int mode) const {
    if (mode == uikit::WidgetDisplayModeCompact) return options_.compactMaximum;
    if (mode == uikit::WidgetDisplayModeExpanded) return options_.expandedMaximum;
    // Any other mode gets a zero size.
    return {};
}

void PanelHostController::openURL(const std::string& url, OpenCompletion completion) {
    // done drops the result once the controller is gone or when the widget passed no completion.
    auto done = [completion = std::move(completion), guard = alive()](bool opened) {
        if (!guard.expired() && completion) completion(opened);
    };
    if (options_.openURL) {
        options_.openURL(url, done);
        return;
    }
    bool opened = uikit::Application::shared().openURL(url);
    // On this path the result reaches the widget from the main run loop, not from inside openURL.
    foundation::RunLoop::main().schedule(0, [done, opened] { done(opened); });
}

void PanelHostController::viewWillTransitionToSize(uikit::Size, uikit::TransitionCoordinator&) {
    // The panel's window follows the widget; the widget's own size changes come with its modes.
}

void PanelHostController::traitCollectionDidChange(const uikit::TraitCollection*) { applyPalette(); }

void PanelHostController::applyPalette() {
    auto palette = HostPalette::forStyle(view()->traitCollection().userInterfaceStyle);
    view()->setBackgroundColor(palette.background);
    header_->setBackgroundColor(palette.bar);
    name_->setTextColor(palette.text);
    palette.applyTo(*toggle_);
    palette.applyTo(*close_);
}

bool PanelHostController::dragsWindowAt(uikit::Point point) const {
    // The header spans y from 0 up to 28, so y = 28 already belongs to the widget; a hidden button
    // does not block dragging.
    if (point.y < 0 || point.y >= headerHeight) return false;
    for (const uikit::Button* button : {toggle_, close_})
        if (!button->hidden() && button->frame().contains(point)) return false;
    return true;
}

void PanelHostController::layoutHostViews() {
    double width = view()->bounds().width();
    header_->setFrame(uikit::Rect(0, 0, width, headerHeight));
    name_->setFrame(uikit::Rect(margin, 0, width / 2, headerHeight));
    // Buttons are laid out from the right edge: with width 320 the close button spans 292 to 320
    // and the toggle 196 to 292.
    close_->setFrame(uikit::Rect(width - closeWidth, 0, closeWidth, headerHeight));
    toggle_->setFrame(uikit::Rect(width - closeWidth - toggleWidth, 0, toggleWidth, headerHeight));
    // The widget sits under the header at widgetSize_, which may be narrower than the window.
    if (widget_ != nullptr) widget_->view()->setFrame(uikit::Rect(0, headerHeight, widgetSize_.width, widgetSize_.height));
}

}  // namespace host
