#pragma once

#include "platform/uikit/Size.h"

namespace host {

// What a screen at a window's root may ask of its window: another size in points, or to close.
class WindowRequests {
public:
    virtual void requestWindowSize(uikit::Size size) = 0;
    virtual void requestClose() = 0;

protected:
    ~WindowRequests() = default;
};

}  // namespace host
