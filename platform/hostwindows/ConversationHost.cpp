/*
 * Builds the start-up description that shows a messages extension in a conversation window as the
 * root screen, and hands it to the window host or to a headless host. The controller it makes
 * keeps its transcript file in the group directory.
 */
#include "platform/hostwindows/ConversationHost.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "platform/uikit/Window.h"

namespace host {

int ConversationHost::run(int argc, char** argv, Factory makeExtension,
                          std::function<bool(std::string& error)> checkBeforeStart) {
    AppDescription app = description(std::move(makeExtension));
    app.checkBeforeStart = std::move(checkBeforeStart);
    return WindowHost::run(argc, argv, app);
}

AppDescription ConversationHost::description(Factory makeExtension) {
    AppDescription app;
    app.title = "Ostrelo Messages";
    app.singleInstance = true;
    // The factory moves into the closure, and each root controller made gets its own copy of it,
    // with the transcript path as it is at that moment.
    app.makeRootViewController = [makeExtension = std::move(makeExtension)] {
        return std::make_unique<ConversationHostController>(makeExtension, transcriptPath());
    };
    return app;
}

ConversationHostController* ConversationHost::launch(HeadlessHost& host, Factory makeExtension) {
    host.launch(description(std::move(makeExtension)));
    return controller(host.window());
}

// The result is null when the root is missing or is some other controller, because dynamic_cast
// returns null on a null pointer or a failed cast.
ConversationHostController* ConversationHost::controller(uikit::Window& window) {
    return dynamic_cast<ConversationHostController*>(window.rootViewController());
}

std::filesystem::path ConversationHost::transcriptPath() {
    return foundation::UserDefaults::groupDirectory() / "messages-transcript.txt";
}

}  // namespace host
