/*
 * Keeps measured sizes and fitted layouts in bounded most-recently-used lists keyed by LayoutKey
 * strings: one for sizes, one for ordinary layouts and a smaller one for long texts. A lookup
 * moves its entry to the front. An add puts the new entry in front and drops entries from the back
 * until the bound holds. size asks the long-text measure before its own list. fitted builds a
 * layout from pre-measured pieces when allowed, otherwise from the whole text, then fits and
 * stores it.
 */
#include "platform/render/TextLayoutCache.h"

#include "platform/render/LayoutKey.h"

#include <pango/pango.h>

#include <algorithm>

namespace render {

template <typename Value>
Value* TextLayoutCache::Recent<Value>::find(const std::string& key) {
    auto it = index.find(key);
    if (it == index.end()) return nullptr;
    // splice relinks the found node to the front without copying it, so the index's iterator and
    // its string_view key stay valid.
    order.splice(order.begin(), order, it->second);
    return &it->second->second;
}

template <typename Value>
Value& TextLayoutCache::Recent<Value>::add(std::string key, Value value, std::size_t kept) {
    order.emplace_front(std::move(key), std::move(value));
    // The index key views the string inside the list node, so it lives exactly as long as the
    // entry; the shown callers add only after find missed, so the key is new.
    index[order.front().first] = order.begin();
    // The index entry is erased before pop_back because its key views the node's string; with kept
    // 256, a 257th entry drops the least recently used one.
    while (order.size() > kept) {
        index.erase(order.back().first);
        order.pop_back();
    }
    return order.front().second;
}

TextLayoutCache& TextLayoutCache::shared() {
    // A function-local static is built on the first call and shared by every later one.
    static TextLayoutCache cache;
    return cache;
}

uikit::Size TextLayoutCache::size(const uikit::AttributedString& text) {
    // A long text is measured in pieces, kept on their own.
    if (const auto measured = longTexts_.size(text)) return *measured;
    std::string key = LayoutKey::of(text);
    if (const uikit::Size* known = sizes_.find(key)) return *known;
    // A miss lays the text out once on a single line and stores the size; the returned reference
    // points into the list node.
    return sizes_.add(std::move(key), TextLayout(text).size(), sizesKept);
}

std::shared_ptr<const TextLayout> TextLayoutCache::fitted(const uikit::AttributedString& text, uikit::Size room,
                                                          uikit::TextAlignment alignment, uikit::LineBreakMode mode,
                                                          int numberOfLines) {
    std::string key = LayoutKey::of(text, room, alignment, mode, numberOfLines);
    const bool long_ = LongTextMeasure::isLong(text);
    auto& kept = long_ ? longLayouts_ : layouts_;
    if (const auto* known = kept.find(key)) return *known;
    std::shared_ptr<TextLayout> layout;
    // A long line that fits its room, aligned left or right, is made of the pieces it was
    // measured in: only those near a drawing's clip are laid out.
    const LongTextMeasure::Pieces* pieces = nullptr;
    // Pieces can still be null when longTexts_ has none for this text.
    if (long_ && numberOfLines == 1 && alignment != uikit::TextAlignment::center)
        pieces = longTexts_.pieces(text);
    if (pieces != nullptr) {
        // The room width is converted to Pango units at the pieces' scale: a width of 100 points
        // at scale 2 with PANGO_SCALE 1024 gives 51200.
        const int room_ = static_cast<int>(room.width / pieces->scale * PANGO_SCALE);
        // Pieces are used when the line is clipped anyway or already fits; a room of zero or less
        // still admits a line up to one unit wide.
        if (mode == uikit::LineBreakByClipping || TextLayout::lineOf(pieces->pieces).width <= std::max(room_, 1))
            layout = std::make_shared<TextLayout>(text, pieces->pieces, pieces->scale);
    }
    // Otherwise, including a long line that would have to break or be truncated, the whole text is
    // laid out.
    if (!layout) layout = std::make_shared<TextLayout>(text);
    layout->fit(room, alignment, mode, numberOfLines);
    // The stored pointer is copied out to the caller, so the layout outlives its eviction while a
    // frame holds it.
    return kept.add(std::move(key), std::move(layout), long_ ? longLayoutsKept : layoutsKept);
}

}  // namespace render
