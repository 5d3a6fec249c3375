/*
 * Drives ConversationHost, the window that hosts a MessagesAppViewController, through a
 * HeadlessHost. Each test's Extension records every callback it receives in the fixture's Log.
 * take() returns and clears that log, so each step's expectations hold only what that step caused.
 * The tests check the order of activation, resignation and presentation-style changes, and what a
 * dismiss does to the area and how the area reopens. They also check how inserted texts reach the
 * in-memory transcript, the transcript file and its view, including after a failed write and after
 * the host is gone.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "platform/hostwindows/ConversationHost.h"
#include "platform/hostwindows/HostTextField.h"
#include "platform/hostwindows/TranscriptFile.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace uikit;
using host::ConversationHost;
using host::HeadlessHost;

namespace {

using Log = std::vector<std::string>;

// An extension that tells what the host does to it; its button runs `onTap` as a key handler
// would.
struct Extension : MessagesAppViewController {
    Log* log;
    // Run from the button's target, inside the event, so requests made here show how the host
    // defers them.
    std::function<void(Extension&)> onTap;
    Button* button = nullptr;
    Extension(Log* log, std::function<void(Extension&)> onTap) : log(log), onTap(std::move(onTap)) {}
    // Logs gone on destruction, which shows when the host releases the extension.
    ~Extension() override { log->push_back("gone"); }
    void viewDidLoad() override {
        log->push_back("loaded");
        button = view()->add(std::make_unique<Button>(Rect(10, 10, 100, 40)));
        button->addTarget(this, [this](Control&) {
            if (this->onTap) this->onTap(*this);
            log->push_back("handler done");
        }, ControlEventTouchUpInside, alive());
    }
    void viewDidAppear(bool) override { log->push_back("appeared"); }
    void viewDidDisappear(bool) override { log->push_back("disappeared"); }
    // Formats the presentation style number and whether a conversation was passed, as in "0 with
    // conversation".
    std::string state(const std::shared_ptr<Conversation>& conversation) const {
        return std::to_string(presentationStyle()) + (conversation ? " with" : " without") + " conversation";
    }
    void willBecomeActiveWithConversation(const std::shared_ptr<Conversation>& c) override {
        log->push_back("will become active " + state(c));
    }
    void didResignActiveWithConversation(const std::shared_ptr<Conversation>& c) override {
        log->push_back("did resign " + state(c));
    }
    void willTransitionToPresentationStyle(int style) override {
        log->push_back("will transition to " + std::to_string(style) + " from " + state(activeConversation()));
    }
    void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) override {
        log->push_back("size " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        // Logs "size done" from the coordinator's alongside block, so the log shows where the
        // transition runs that block relative to did transition.
        coordinator.animateAlongsideTransition({}, [this](TransitionCoordinator&) { log->push_back("size done"); });
    }
    void didTransitionToPresentationStyle(int style) override {
        log->push_back("did transition to " + std::to_string(style) + " at " + state(activeConversation()));
    }
};

class ConversationHostTest : public testsupport::SuiteTest {
protected:
    // The observer is added after launch, so the activation during launch logs no "notified
    // active"; only later activations do.
    host::ConversationHostController* launch(std::function<void(Extension&)> onTap = {}) {
        auto* window = ConversationHost::launch(host, [this, onTap] { return std::make_unique<Extension>(&log, onTap); });
        observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
            Application::didBecomeActiveNotification, nullptr, [this](const auto&) { log.push_back("notified active"); }));
        return window;
    }
    // Every factory in these tests makes an Extension, so the cast matches what the host holds.
    Extension& extension(host::ConversationHostController& window) { return static_cast<Extension&>(*window.extension()); }
    void tap(const View& view) { host.tap(HeadlessHost::centerOf(view)); }
    Log take() { return std::exchange(log, {}); }

    // Declared before host so that it is destroyed after the host, which matters because the
    // extension logs gone when the host releases it.
    Log log;
    HeadlessHost host;  // iPhone 15 Pro: 393 x 852, safe area 59 at the top
    std::vector<foundation::NotificationCenter::Token> observers;
};

TEST_F(ConversationHostTest, ActivationResignationAndStyleChangesReachTheExtensionInOrder) {
    auto* window = launch([](Extension& e) { e.requestPresentationStyle(MessagesAppPresentationStyleExpanded); });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(take(), (Log{"loaded", "appeared", "will become active 0 with conversation"}));
    // Compact style: 284 points at the bottom of the 852-point screen, and 852 - 284 = 568.
    EXPECT_EQ(extension(*window).view()->frame(), Rect(0, 568, 393, 284));

    host.resignActive();
    host.becomeActive();
    // Resigning and becoming active each reach the extension with the conversation still present,
    // and the notification is logged after the extension's call.
    EXPECT_EQ(take(), (Log{"did resign 0 with conversation", "will become active 0 with conversation", "notified active"}));

    // The toggle: will, the resize (to below the bar), did; the conversation is active again.
    tap(window->toggleButton());
    EXPECT_EQ(take(), (Log{"will transition to 1 from 0 with conversation", "size 393x749", "size done",
                           "did transition to 1 at 1 with conversation"}));
    // Expanded style: 749 points tall from y 103, which is the 59-point safe area plus 44 for the
    // bar, and 103 + 749 = 852.
    EXPECT_EQ(extension(*window).view()->frame(), Rect(0, 103, 393, 749));
    EXPECT_EQ(window->toggleButton().titleForState(ControlStateNormal), "Collapse");

    // A host that has lost the conversation reports none at didTransition, and has it again after.
    window->reportNoActiveConversationAtNextTransition();
    tap(window->toggleButton());
    EXPECT_EQ(take(), (Log{"will transition to 0 from 1 with conversation", "size 393x284", "size done",
                           "did transition to 0 at 0 without conversation"}));
    EXPECT_EQ(extension(*window).activeConversation(), window->conversation());

    // A request from inside a key handler is acted on after it; asking for the style shown does nothing.
    tap(*extension(*window).button);
    EXPECT_EQ(take(), (Log{"handler done", "will transition to 1 from 0 with conversation", "size 393x749",
                           "size done", "did transition to 1 at 1 with conversation"}));
    tap(*extension(*window).button);
    EXPECT_EQ(take(), (Log{"handler done"}));
}

TEST_F(ConversationHostTest, ADismissClosesTheAreaAfterTheEventAndOstreloOpensAFreshOne) {
    auto* window = launch([](Extension& e) {
        e.activeConversation()->insertText("2+3=5");
        e.dismiss();
        // The second dismiss must not resign or destroy the extension a second time.
        e.dismiss();
    });
    host.touchDown(HeadlessHost::centerOf(*extension(*window).button));
    // Drops what the touch down logged, so only the effects of the touch up are checked.
    take();
    host.touchUp(HeadlessHost::centerOf(*extension(*window).button));
    // The dismiss waits until the handler returns, then resigns, disappears and destroys the
    // extension.
    EXPECT_EQ(take(), (Log{"handler done", "did resign 0 with conversation", "disappeared", "gone"}));
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(window->reopenButton().hidden());
    EXPECT_TRUE(window->toggleButton().hidden());
    EXPECT_EQ(window->transcript(), (Log{"2+3=5"}));
    // The inserted text also fills the input field.
    EXPECT_EQ(window->inputField().text(), "2+3=5");

    // Focus changes reach no extension while the area is closed.
    host.resignActive();
    host.becomeActive();
    EXPECT_EQ(take(), (Log{"notified active"}));

    // Reopening makes a new Extension, which loads and appears again.
    tap(window->reopenButton());
    EXPECT_EQ(take(), (Log{"loaded", "appeared", "will become active 0 with conversation"}));
    EXPECT_TRUE(window->isOpen());
    EXPECT_TRUE(window->reopenButton().hidden());
}

TEST_F(ConversationHostTest, EveryInsertedTextIsOneLineOfTheTranscriptFile) {
    auto* window = launch();
    std::shared_ptr<Conversation> conversation = extension(*window).activeConversation();
    {
        // A line left from earlier must survive, because writes are appended after it.
        std::ofstream earlier(ConversationHost::transcriptPath());
        earlier << "earlier\n";
    }
    std::vector<std::optional<std::string>> outcomes;
    for (const char* text : {"5", "2+3=5\n7×6=42", "a\\nb\r", ""})
        conversation->insertText(text, [&](const std::optional<std::string>& error) { outcomes.push_back(error); });
    // Completions arrive through the run loop, so it runs until idle before they are checked.
    host.runUntilIdle();
    EXPECT_EQ(window->transcript(), (Log{"5", "2+3=5\n7×6=42", "a\\nb\r", ""}));
    EXPECT_EQ(outcomes, (std::vector<std::optional<std::string>>(4)));
    std::ifstream file(ConversationHost::transcriptPath(), std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    // One line per text: a newline is written as backslash n, a backslash is doubled and a
    // carriage return becomes backslash r, so a\nb with a real backslash is stored as a\\nb, and
    // the empty text becomes an empty line.
    EXPECT_EQ(content.str(), "earlier\n5\n2+3=5\\n7×6=42\na\\\\nb\\r\n\n");
    // The view joins the inserted texts with newlines; "earlier" is absent because it was written
    // to the file after launch.
    EXPECT_EQ(window->transcriptView().text(), "5\n2+3=5\n7×6=42\na\\nb\r\n");
}

// A window started again shows the last 200 texts of the file as they were inserted, and adds
// the new ones after them.
TEST_F(ConversationHostTest, AStartShowsTheLastTextsOfTheTranscriptFile) {
    std::vector<std::string> texts;
    {
        std::ofstream earlier(ConversationHost::transcriptPath(), std::ios::binary);
        for (int i = 0; i < 250; ++i) {
            // Every fiftieth text holds a newline, a backslash-r pair and a carriage return, so
            // reading back must undo the escaping.
            texts.push_back(std::to_string(i) + (i % 50 == 0 ? "\n=\\r\r" : ""));
            earlier << host::TranscriptFile::line(texts.back());
        }
    }
    auto* window = launch();
    std::string shown;
    // Of the 250 texts, the last 200 are indices 50 to 249.
    for (std::size_t i = 50; i < texts.size(); ++i) shown += texts[i] + "\n";
    // The view has no newline after its last text, so one is added before comparing.
    EXPECT_EQ(window->transcriptView().text() + "\n", shown);
    // transcript() holds only the texts inserted since launch, not those read from the file.
    EXPECT_EQ(window->transcript(), Log{});
    extension(*window).activeConversation()->insertText("5");
    EXPECT_EQ(window->transcriptView().text(), shown + "5");
}

TEST_F(ConversationHostTest, AFailedWriteIsLoggedAndTheTextStillRecorded) {
    auto* window = launch();
    // A directory at the file's path makes opening the file fail.
    std::filesystem::create_directory(ConversationHost::transcriptPath());
    testing::internal::CaptureStderr();
    extension(*window).activeConversation()->insertText("5");
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("transcript: cannot open"), std::string::npos) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // The failed write still leaves the text in the transcript and the input field.
    EXPECT_EQ(window->transcript(), (Log{"5"}));
    EXPECT_EQ(window->inputField().text(), "5");
}

TEST_F(ConversationHostTest, AConversationKeptPastItsHostTakesNothing) {
    std::shared_ptr<Conversation> kept;
    {
        HeadlessHost other;
        // This host is destroyed at the end of the block, while kept still holds its conversation.
        auto* window = ConversationHost::launch(other, [this] { return std::make_unique<Extension>(&log, nullptr); });
        kept = window->conversation();
    }
    std::optional<std::string> error;
    testing::internal::CaptureStderr();
    kept->insertText("5", [&](const std::optional<std::string>& e) { error = e; });
    // The completion is delivered from the main run loop.
    foundation::RunLoop::main().runUntilIdle();
    // Whatever the closed conversation prints is discarded and not checked.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "the conversation is closed");
    // Nothing reaches the file once the host is gone.
    EXPECT_FALSE(std::filesystem::exists(ConversationHost::transcriptPath()));
}

}  // namespace
