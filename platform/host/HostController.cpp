/*
 * Gives a host screen a root view that calls back into it on layout. It passes size and close
 * requests to the window through a link that does not own, and moves a child's view in and out
 * with the appearance calls around it.
 */
#include "platform/host/HostController.h"

namespace host {

namespace {

// The root view of a host window: its controller places the views before they lay out.
class HostView : public uikit::View {
public:
    HostView(HostController& controller, std::weak_ptr<void> guard)
        : controller_(&controller, std::move(guard)) {}
    void layoutSubviews() override {
        uikit::View::layoutSubviews();
        // The link is guarded by the controller's alive(), so a view that outlives its controller
        // lays out alone.
        if (auto* controller = controller_.get()) controller->layoutHostViews();
    }

private:
    foundation::WeakLink<HostController> controller_;
};

}  // namespace

void HostController::loadView() { setView(std::make_unique<HostView>(*this, alive())); }

void HostController::setDriver(WindowRequests* driver, std::weak_ptr<void> guard) {
    driver_ = foundation::WeakLink<WindowRequests>(driver, std::move(guard));
}

void HostController::requestWindowSize(uikit::Size size) {
    if (auto* driver = driver_.get()) driver->requestWindowSize(size);
}

void HostController::requestClose() {
    if (auto* driver = driver_.get()) driver->requestClose();
}

void HostController::showChild(uikit::ViewController& child, uikit::View& superview) {
    auto alive = child.alive();
    child.viewWillAppear(false);
    // viewWillAppear may destroy the child; its expired guard stops the move.
    if (alive.expired()) return;
    child.moveViewInto(&superview);
    superview.setNeedsLayout();
    // Forced layout happens before viewDidAppear, so the child appears already placed in the
    // superview.
    superview.layoutIfNeeded();
    if (!alive.expired()) child.viewDidAppear(false);
}

void HostController::hideChild(uikit::ViewController& child) {
    auto alive = child.alive();
    child.viewWillDisappear(false);
    if (alive.expired()) return;
    child.takeViewBack();
    child.viewDidDisappear(false);
}

}  // namespace host
