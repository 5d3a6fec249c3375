#include "platform/x11/DisplayScale.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace host {

namespace {

// The text without blanks (and line ends) around it.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The whole text as a finite positive number (blanks around it allowed).
std::optional<double> positiveNumber(std::string_view text) {
    text = trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// "2", "1.25".
std::string shortest(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

double rounded(double scale) { return std::clamp(std::round(scale * 4) / 4, DisplayScale::smallest, DisplayScale::largest); }

// Xft.dpi in the server's resources, read as Xlib's resource manager reads its lines (without
// it: its parser sets up Xlib's locale support first, which costs more than the rest of a
// window's opening). A line beginning with "!" (a comment) or "#" (a directive), or without a
// colon, is skipped; blanks around the name and before the value are no part of them; a
// backslash at the end of a line joins the next line to the value; the last line for the
// resource wins.
std::optional<std::string> resolutionIn(std::string_view resources) {
    const auto nextLine = [&resources] {
        const std::size_t end = std::min(resources.find('\n'), resources.size());
        const std::string_view line = resources.substr(0, end);
        resources.remove_prefix(std::min(end + 1, resources.size()));
        return line;
    };
    std::optional<std::string> found;
    while (!resources.empty()) {
        std::string_view line = nextLine();
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        const std::size_t colon = line.find(':');
        if (line.empty() || line.front() == '!' || line.front() == '#' || colon == std::string_view::npos) continue;
        std::string value(line.substr(colon + 1));
        while (!value.empty() && value.back() == '\\') {
            value.pop_back();
            if (!resources.empty()) value += nextLine();
        }
        if (trimmed(line.substr(0, colon)) == "Xft.dpi") found = std::string(trimmed(value));
    }
    return found;
}

}  // namespace

std::optional<double> DisplayScale::ofResolution(std::string_view dpi) {
    const auto value = positiveNumber(dpi);
    if (!value) return std::nullopt;
    return rounded(*value / 96);
}

std::optional<double> DisplayScale::ofText(std::string_view scale) {
    const auto value = positiveNumber(scale);
    if (!value) return std::nullopt;
    return rounded(*value);
}

double DisplayScale::fitting(double scale, uikit::Size minimum, int width, int height) {
    const auto fits = [&](double s) {
        return std::lround(minimum.width * s) <= width && std::lround(minimum.height * s) <= height;
    };
    double fitted = scale;
    while (fitted > smallest && !fits(fitted)) fitted = rounded(fitted - 0.25);
    if (fitted != scale)
        foundation::Log::info("the window's scale " + shortest(scale) + " is lowered to " + shortest(fitted) +
                              ": the screen's free part (" + std::to_string(width) + "x" +
                              std::to_string(height) + " pixels) is too small for the window at that scale");
    return fitted;
}

double DisplayScale::choose(const char* resources, const char* override) {
    if (override != nullptr && *override != '\0') {
        if (auto given = ofText(override)) return *given;
        foundation::Log::warning(std::string(variable) + "=\"" + override +
                                 "\" is not a positive number; the desktop's scale is used");
    }
    if (resources == nullptr) return 1;
    const auto dpi = resolutionIn(resources);
    return dpi ? ofResolution(*dpi).value_or(1) : 1;
}

}  // namespace host
