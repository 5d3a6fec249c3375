#pragma once

#include "platform/uikit/AttributedString.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Size.h"

#include <string>

namespace render {

// The keys text layouts are kept by (TextLayoutCache, LongTextMeasure): a text with every
// attribute that changes its layout, numbers by their exact bits.
class LayoutKey {
public:
    static std::string of(const uikit::AttributedString& text);
    // The key of the text laid out for a rectangle of `room` (TextLayout::fit).
    static std::string of(const uikit::AttributedString& text, uikit::Size room, uikit::TextAlignment alignment,
                          uikit::LineBreakMode mode, int numberOfLines);
};

}  // namespace render
