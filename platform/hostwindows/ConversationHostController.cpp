/*
 * Shows one messages extension as a child controller under a top bar that has an expand/collapse
 * toggle, and above the transcript view and input field. Each text the conversation inserts goes
 * to record, which updates those views and appends the text to the transcript file. extension_,
 * active_, style_ and transitioning_ track opening, closing, activation and presentation-style
 * changes. Dismiss and style requests from the extension run later on the main run loop, not
 * inside the extension's own call. layoutHostViews places every view from areaFrame.
 */
#include "platform/hostwindows/ConversationHostController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/hostwindows/HostTextField.h"
#include "platform/hostwindows/WrappingTextView.h"
#include "platform/uikit/Application.h"

#include <cmath>

namespace host {

namespace {

// Sizes in points; the bar sits just below the safe area's top inset.
constexpr double barHeight = 44;
constexpr double margin = 8;
constexpr double fieldHeight = 40;
constexpr double reopenHeight = 44;
constexpr double reopenWidth = 120;
constexpr double toggleWidth = 110;

bool compact(int style) { return style == uikit::MessagesAppPresentationStyleCompact; }

// The texts one to a line: the earlier ones, then this window's.
std::string joined(const std::vector<std::string>& earlier, const std::vector<std::string>& texts) {
    // first keeps a leading newline out; for example, earlier {"a","b"} and texts {"c"} give
    // "a\nb\nc", and two empty lists give "".
    std::string all;
    bool first = true;
    for (const auto* list : {&earlier, &texts}) {
        for (const std::string& text : *list) {
            if (!first) all += '\n';
            all += text;
            first = false;
        }
    }
    return all;
}

}  // namespace

// The conversation's callback sends each inserted text to record.
ConversationHostController::ConversationHostController(Factory makeExtension, std::filesystem::path transcriptFile)
    : makeExtension_(std::move(makeExtension)),
      transcriptFile_(std::move(transcriptFile)),
      conversation_(std::make_shared<uikit::Conversation>([this](const std::string& text) { record(text); }, alive())) {}

ConversationHostController::~ConversationHostController() = default;

// The views must exist before applyPalette uses them. The extension opens last, with appear false,
// because the window has not appeared yet; viewWillAppear and viewDidAppear forward those calls
// later.
void ConversationHostController::viewDidLoad() {
    HostController::viewDidLoad();
    auto palette = HostPalette::forStyle(view()->traitCollection().userInterfaceStyle);
    bar_ = view()->add(std::make_unique<uikit::View>());
    transcriptView_ = view()->add(std::make_unique<WrappingTextView>());
    // A window started again shows what the earlier ones inserted.
    earlierTexts_ = transcriptFile_.lastTexts(earlierTextsShown);
    transcriptView_->setText(joined(earlierTexts_, transcript_));
    inputField_ = view()->add(std::make_unique<HostTextField>());
    toggle_ = view()->add(palette.makeButton("Expand"));
    toggle_->addTarget(this, [this](uikit::Control&) { toggleStyle(); }, uikit::ControlEventTouchUpInside, alive());
    reopen_ = view()->add(palette.makeButton("Ostrelo"));
    reopen_->addTarget(this, [this](uikit::Control&) { reopen(); }, uikit::ControlEventTouchUpInside, alive());
    applyPalette();
    openExtension(false);
}

void ConversationHostController::viewWillAppear(bool animated) {
    if (extension_ != nullptr) extension_->viewWillAppear(animated);
}

void ConversationHostController::viewDidAppear(bool animated) {
    if (extension_ != nullptr) extension_->viewDidAppear(animated);
}

// A missing factory, or one that returns null, leaves extension_ null, so layout shows the reopen
// button. Style, host and conversation are set before the child is added, so the extension starts
// compact with its conversation. appear is true only from reopen, when the window is already on
// screen.
void ConversationHostController::openExtension(bool appear) {
    auto made = makeExtension_ ? makeExtension_() : nullptr;
    if (!made) {
        foundation::Log::error("conversation: there is no extension to show");
        return;
    }
    style_ = uikit::MessagesAppPresentationStyleCompact;
    made->setHost(this, alive());
    made->setPresentationStyle(style_);
    made->setActiveConversation(conversation_);
    extension_ = static_cast<uikit::MessagesAppViewController*>(addChildViewController(std::move(made)));
    view()->setNeedsLayout();
    if (appear) showChild(*extension_, *view());
    else extension_->moveViewInto(view());
    if (extension_ != nullptr) extension_->didMoveToParentViewController(this);
}

// The extension resigns active before it is removed, so it gets didResign while still a child.
// extension_ is cleared and the style reset before the removed controller is released. Layout then
// runs at once, which hides the toggle and shows the reopen button.
void ConversationHostController::closeExtension() {
    if (extension_ == nullptr) return;
    if (active_) {
        active_ = false;
        extension_->didResignActiveWithConversation(conversation_);
    }
    hideChild(*extension_);
    extension_->willMoveToParentViewController(nullptr);
    auto gone = extension_->removeFromParentViewController();
    extension_ = nullptr;
    style_ = uikit::MessagesAppPresentationStyleCompact;
    gone.reset();
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

// The active_ guard means each willBecomeActive is followed by at most one didResign.
void ConversationHostController::activateExtension() {
    if (extension_ == nullptr || active_) return;
    active_ = true;
    extension_->willBecomeActiveWithConversation(conversation_);
}

// When the app is not active, activation waits for hostDidBecomeActive.
void ConversationHostController::reopen() {
    if (extension_ != nullptr) return;
    openExtension(true);
    if (uikit::Application::shared().applicationState == uikit::ApplicationState::active) activateExtension();
}

void ConversationHostController::toggleStyle() {
    transition(compact(style_) ? uikit::MessagesAppPresentationStyleExpanded : uikit::MessagesAppPresentationStyleCompact);
}

// transitioning_ drops nested requests made by the extension during its callbacks. style_ changes
// before layoutIfNeeded so layoutHostViews places the new area. The order is: alongside animations
// run, then layout, then completions, and only then does the extension get its new style.
void ConversationHostController::transition(int style) {
    if (extension_ == nullptr || transitioning_ || style == style_) return;
    transitioning_ = true;
    uikit::MessagesAppViewController& extension = *extension_;
    extension.willTransitionToPresentationStyle(style);
    style_ = style;
    uikit::Rect target = areaFrame(style, view()->bounds().size);
    uikit::TransitionCoordinator coordinator(target.size);
    extension.viewWillTransitionToSize(target.size, coordinator);
    coordinator.runAlongside();
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    coordinator.runCompletions();
    extension.setPresentationStyle(style);
    // A one-shot flag: the extension briefly sees no conversation, and then gets the conversation
    // back below.
    if (noConversationAtNextTransition_) extension.setActiveConversation(nullptr);
    noConversationAtNextTransition_ = false;
    extension.didTransitionToPresentationStyle(style);
    extension.setActiveConversation(conversation_);
    transitioning_ = false;
}

// Several dismiss calls before the run loop turns close the extension only once. The close happens
// after the extension's call has returned.
void ConversationHostController::dismissExtension() {
    if (extension_ == nullptr || dismissPending_) return;
    dismissPending_ = true;
    foundation::RunLoop::main().perform(this, alive(), 0, [this] {
        dismissPending_ = false;
        closeExtension();
    });
}

// The style change is deferred; transition drops it if the extension has closed by then or the
// style is already current.
void ConversationHostController::requestPresentationStyle(int style) {
    if (extension_ == nullptr) return;
    foundation::RunLoop::main().perform(this, alive(), 0, [this, style] { transition(style); });
}

void ConversationHostController::hostDidBecomeActive() { activateExtension(); }

void ConversationHostController::hostWillResignActive() {
    if (extension_ == nullptr || !active_) return;
    active_ = false;
    extension_->didResignActiveWithConversation(conversation_);
}

// Every text is kept, both in memory for the view and in the file for later windows.
void ConversationHostController::record(const std::string& text) {
    transcript_.push_back(text);
    transcriptView_->setText(joined(earlierTexts_, transcript_));
    inputField_->setText(text);
    transcriptFile_.append(text);
}

// The extension is told the size of its own area, not the size of the whole window.
void ConversationHostController::viewWillTransitionToSize(uikit::Size size, uikit::TransitionCoordinator& coordinator) {
    if (extension_ != nullptr) extension_->viewWillTransitionToSize(areaFrame(style_, size).size, coordinator);
}

// Re-colours every host view when the trait collection changes, for example between light and
// dark.
void ConversationHostController::traitCollectionDidChange(const uikit::TraitCollection*) { applyPalette(); }

void ConversationHostController::applyPalette() {
    auto palette = HostPalette::forStyle(view()->traitCollection().userInterfaceStyle);
    view()->setBackgroundColor(palette.background);
    bar_->setBackgroundColor(palette.bar);
    transcriptView_->setTextColor(palette.text);
    inputField_->setColors(palette.field, palette.text);
    palette.applyTo(*toggle_);
    palette.applyTo(*reopen_);
}

// For example, with size 390x844 and a safe top of 47, expanded gives y 91 and height 753; compact
// gives height round(281.33)=281 at y 563. The expanded height never goes below 0.
uikit::Rect ConversationHostController::areaFrame(int style, uikit::Size size) {
    double top = view()->safeAreaInsets().top + barHeight;
    if (!compact(style)) return uikit::Rect(0, top, size.width, std::max(size.height - top, 0.0));
    double height = std::round(size.height / 3);
    return uikit::Rect(0, size.height - height, size.width, height);
}

void ConversationHostController::layoutHostViews() {
    uikit::Rect bounds = view()->bounds();
    uikit::EdgeInsets safe = view()->safeAreaInsets();
    double width = bounds.width();
    bar_->setFrame(uikit::Rect(0, 0, width, safe.top + barHeight));
    toggle_->setFrame(uikit::Rect(width - margin - toggleWidth, safe.top + 4, toggleWidth, barHeight - 8));
    toggle_->setTitle(compact(style_) ? "Expand" : "Collapse", uikit::ControlStateNormal);
    toggle_->setHidden(extension_ == nullptr);
    reopen_->setHidden(extension_ != nullptr);
    bool expanded = extension_ != nullptr && !compact(style_);
    transcriptView_->setHidden(expanded);
    inputField_->setHidden(expanded);

    // For example, with no extension, height 844 and a safe bottom of 34, the reopen button sits
    // at 844-34-8-44=758.
    double below;  // the top of what lies under the input field
    if (extension_ != nullptr) {
        uikit::Rect area = areaFrame(style_, bounds.size);
        extension_->view()->setFrame(area);
        below = area.minY();
    } else {
        below = bounds.height() - safe.bottom - margin - reopenHeight;
        reopen_->setFrame(uikit::Rect(margin, below, reopenWidth, reopenHeight));
    }
    // The field sits one margin above below, and the transcript fills the space from under the bar
    // down to one margin above the field, clamped at 0.
    double fieldTop = below - margin - fieldHeight;
    inputField_->setFrame(uikit::Rect(margin, fieldTop, width - 2 * margin, fieldHeight));
    double transcriptTop = safe.top + barHeight + margin;
    transcriptView_->setFrame(
        uikit::Rect(margin, transcriptTop, width - 2 * margin, std::max(fieldTop - margin - transcriptTop, 0.0)));
}

}  // namespace host
