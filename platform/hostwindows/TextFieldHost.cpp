/*
 * Turns a keyboard's command line into a text-field window. The arguments choose a device profile
 * and orientation, the profile sets the simulated model, and description builds the start-up that
 * both the window host and the headless host launch; controller gets the text-field controller
 * back from a window.
 */
#include "platform/hostwindows/TextFieldHost.h"

#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "platform/uikit/Window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace host {

int TextFieldHost::run(int argc, char** argv, Factory makeKeyboard) {
    // The basename of argv[0] names the program in usage and in the app; a fixed name stands when
    // argv is empty.
    std::string program = argc > 0 && argv[0] != nullptr ? std::filesystem::path(argv[0]).filename().string()
                                                         : "ostrelo-keyboard";
    // The program name is skipped; with argc 0 the list is empty.
    std::vector<std::string> given(argv + std::min(argc, 1), argv + argc);
    if (WindowHost::asksForHelp(given)) {
        std::printf("%s\n", usage(program).c_str());
        return 0;
    }
    auto arguments = parseArguments(given);
    if (!arguments) {
        std::fprintf(stderr, "%s\n", usage(program).c_str());
        return 2;
    }
    simulateModel(arguments->device);
    AppDescription app = description(std::move(makeKeyboard), *arguments);
    app.name = program;
    // Only argv[0] is passed on, so WindowHost sees none of the options handled here.
    return WindowHost::run(std::min(argc, 1), argv, app);
}

std::optional<TextFieldHost::Arguments> TextFieldHost::parseArguments(const std::vector<std::string>& arguments) {
    Arguments parsed;
    bool deviceGiven = false, landscapeGiven = false;
    // Each flag may appear once: a repeat, an unknown word, a --device with no name after it, or
    // an unknown profile name rejects the whole line, e.g. "--landscape --landscape" gives none.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--landscape" && !landscapeGiven) {
            landscapeGiven = true;
            parsed.orientation = Orientation::landscape;
        } else if (arguments[i] == "--device" && !deviceGiven && i + 1 < arguments.size()) {
            deviceGiven = true;
            auto device = DeviceProfile::named(arguments[++i]);
            if (!device) return std::nullopt;
            parsed.device = *device;
        } else {
            return std::nullopt;
        }
    }
    return parsed;
}

std::string TextFieldHost::usage(const std::string& program) {
    std::string names;
    // The names are quoted and comma-separated in the order of DeviceProfile::all().
    for (const auto& device : DeviceProfile::all()) names += (names.empty() ? "\"" : ", \"") + device.name + "\"";
    return WindowHost::usage("usage: " + program + " [--device NAME] [--landscape] (NAME: " + names + ")");
}

// The variable is overwritten on every call, so the last profile set wins.
void TextFieldHost::simulateModel(const DeviceProfile& device) {
    ::setenv("SIMULATOR_MODEL_IDENTIFIER", device.hardwareIdentifier.c_str(), 1);
}

AppDescription TextFieldHost::description(Factory makeKeyboard, const Arguments& arguments) {
    AppDescription app;
    app.title = "Ostrelo Keyboard";
    // The window takes the profile's screen size in the chosen orientation.
    app.size = arguments.device.size(arguments.orientation);
    app.idiom = arguments.device.idiom;
    app.singleInstance = true;
    // The field keeps a line of its own above the keyboard, also lying on the smallest phone.
    app.windowStyle.minimumSize = {320, 360};
    app.makeRootViewController = [makeKeyboard = std::move(makeKeyboard)] {
        return std::make_unique<TextFieldHostController>(makeKeyboard);
    };
    return app;
}

TextFieldHostController* TextFieldHost::launch(HeadlessHost& host, Factory makeKeyboard) {
    // The model is set before launch because launch builds the root controller, which makes the
    // keyboard.
    simulateModel(host.profile());
    // The headless host's own profile and orientation take the place of parsed arguments.
    host.launch(description(std::move(makeKeyboard), {host.profile(), host.orientation()}));
    return controller(host.window());
}

TextFieldHostController* TextFieldHost::controller(uikit::Window& window) {
    return dynamic_cast<TextFieldHostController*>(window.rootViewController());
}

}  // namespace host
