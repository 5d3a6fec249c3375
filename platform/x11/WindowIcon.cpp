/*
 * Finds a named icon in each resource directory's icons folder in turn, where the first regular
 * file wins, and reads it as a PNG to set on the window.
 */
#include "platform/x11/WindowIcon.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/render/Image.h"
#include "platform/window/NativeWindow.h"

namespace host {

std::optional<std::filesystem::path> WindowIcon::locate(const std::string& name) {
    // Names like "../x" or ".hidden" would reach past the icons folder; they find nothing, as an
    // empty name does.
    if (name.empty() || name.find('/') != std::string::npos || name.front() == '.') return std::nullopt;
    for (const auto& directory : foundation::Bundle::resourceDirectories("icons")) {
        auto path = directory / (name + ".png");
        // An error while checking, such as a denied permission, counts as no file, and the search
        // moves on.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) return path;
    }
    return std::nullopt;
}

bool WindowIcon::show(NativeWindow& window, const std::string& name) {
    const auto path = locate(name);
    if (!path) {
        foundation::Log::warning("no icon \"" + name + "\" among the program's resources");
        return false;
    }
    const render::Image image = render::Image::readPNG(*path);
    if (!image.valid()) return false;
    window.setIcon(image);
    return true;
}

}  // namespace host
