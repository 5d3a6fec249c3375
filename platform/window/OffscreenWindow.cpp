/*
 * Implements an in-memory window. Its picture is a Cairo image surface kept until the rounded size
 * changes, and presenting only counts boxes. Waiting returns at once when the main run loop has
 * work posted.
 */
#include "platform/window/OffscreenWindow.h"

#include "platform/foundation/RunLoop.h"

#include <cairo.h>

#include <cmath>

namespace host {

OffscreenWindow::OffscreenWindow(const Options& options) : NativeWindow(options), size_(options.size) {}

OffscreenWindow::~OffscreenWindow() {
    if (picture_ != nullptr) cairo_surface_destroy(picture_);
}

cairo_surface_t* OffscreenWindow::picture(bool& fresh) {
    // At one pixel per point the size is rounded to whole pixels: 375.4 by 667.6 gives 375 by 668.
    const int width = static_cast<int>(std::lround(size_.width)), height = static_cast<int>(std::lround(size_.height));
    fresh = picture_ == nullptr || cairo_image_surface_get_width(picture_) != width ||
            cairo_image_surface_get_height(picture_) != height;
    if (fresh) {
        if (picture_ != nullptr) cairo_surface_destroy(picture_);
        picture_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    // A surface that failed to be made is still held and destroyed later, but the caller gets
    // null.
    return cairo_surface_status(picture_) == CAIRO_STATUS_SUCCESS ? picture_ : nullptr;
}

void OffscreenWindow::present(const std::vector<render::DamageRegion::Box>& boxes) { presented_ += boxes.size(); }

void OffscreenWindow::wait(std::optional<double> seconds) {
    // Posted work ends the wait at once; otherwise only a wake-up, a watched descriptor or the
    // timeout can, since there is no system descriptor.
    if (foundation::RunLoop::main().waitForPosted(0)) return;
    waitFor(-1, seconds);
}

}  // namespace host
