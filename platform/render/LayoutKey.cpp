/*
 * Builds a byte-string cache key from every run's text and attributes; the second overload adds
 * the room, alignment, break mode and number of lines. Each value is appended as its raw object
 * bytes, and each string is preceded by its length, so neighbouring fields cannot run together.
 */
#include "platform/render/LayoutKey.h"

#include <cstring>

namespace render {

namespace {

template <typename T>
void put(std::string& key, const T& value) {
    // The raw bytes follow the platform's sizes and byte order, so keys only compare within one
    // process's build.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

void put(std::string& key, const std::string& text) {
    // The length goes first: without it "ab" + "c" and "a" + "bc" would give the same bytes.
    put(key, text.size());
    key += text;
}

void put(std::string& key, const uikit::Color& color) {
    for (double channel : {color.red, color.green, color.blue, color.alpha}) put(key, channel);
}

}  // namespace

std::string LayoutKey::of(const uikit::AttributedString& text) {
    std::string key;
    for (const auto& run : text.runs()) {
        put(key, run.text);
        const auto& a = run.attributes;
        // The presence flag keeps a missing font apart from one whose fields are empty.
        put(key, a.font.has_value());
        if (a.font) {
            put(key, a.font->name);
            put(key, a.font->family);
            put(key, a.font->weight);
            put(key, a.font->pointSize);
        }
        put(key, a.foregroundColor.has_value());
        if (a.foregroundColor) put(key, *a.foregroundColor);
        put(key, a.baselineOffset);
        // A missing underline style is written as -1.
        put(key, a.underlineStyle.value_or(-1));
        put(key, a.numbersInWrittenOrder);
    }
    return key;
}

std::string LayoutKey::of(const uikit::AttributedString& text, uikit::Size room, uikit::TextAlignment alignment,
                          uikit::LineBreakMode mode, int numberOfLines) {
    std::string key = of(text);
    put(key, room.width);
    put(key, room.height);
    put(key, alignment);
    put(key, mode);
    put(key, numberOfLines);
    return key;
}

}  // namespace render
