/*
 * Turns a scale written as text, or the X server's Xft.dpi resource, into a window scale rounded
 * to quarter steps and clamped to DisplayScale's smallest and largest, and lowers a scale until a
 * minimum window size fits the screen's free pixels. choose prefers a non-empty override; when
 * that is not a positive number it warns and falls back to the resolution, and with no resources
 * or no readable Xft.dpi it gives 1.
 */
#include "platform/host/DisplayScale.h"

#include "platform/foundation/Log.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace host {

namespace {

// The whole text as a finite positive number (blanks around it allowed).
std::optional<double> positiveNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text fails the end check ("1.5x"), and so do zero, negatives and infinities.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// "2", "1.25".
std::string shortest(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Snaps to the nearest quarter before clamping: 1.3 gives round(5.2) = 5, which is 1.25.
double rounded(double scale) { return std::clamp(std::round(scale * 4) / 4, DisplayScale::smallest, DisplayScale::largest); }

// Xft.dpi as Xlib's resource manager reads it from the server's resources.
std::optional<std::string> resolutionIn(const char* resources) {
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    std::optional<std::string> found;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
        found = std::string(value.addr);
    XrmDestroyDatabase(database);
    return found;
}

}  // namespace

std::optional<double> DisplayScale::ofResolution(std::string_view dpi) {
    const auto value = positiveNumber(dpi);
    if (!value) return std::nullopt;
    // 96 dpi is scale 1, so an Xft.dpi of 144 gives 1.5 and 120 gives 1.25.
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
