/*
 * Builds the window's views once loaded and keeps the two input modes in step: the keyboard child
 * docked at the bottom, or system typing, where key presses go straight into the field. Every mode
 * change goes through switchInputMode, which hides or shows the child, records the new mode and
 * lays out at once. layoutHostViews puts the bar on top of the keyboard's frame, or above the safe
 * area's bottom, and gives the field the space above the bar. viewDidLayoutSubviews runs one more
 * layout pass when the keyboard's own constraints moved it after it was placed.
 */
#include "platform/hostwindows/TextFieldHostController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/hostwindows/HostPalette.h"
#include "platform/hostwindows/HostTextField.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/Pasteboard.h"

#include <algorithm>

namespace host {

namespace {

// Sizes shared by the bar, its two buttons and the field's inset.
constexpr double barHeight = 44;
constexpr double margin = 8;
constexpr double buttonWidth = 64;

// Characters a physical key types into the field: none for control characters.
bool printable(const std::string& characters) {
    // Refuses an empty string and any string that holds a byte below 0x20 or DEL. Bytes 0x80 and
    // up pass, so UTF-8 text is printable. Example: "a\t" is refused whole, not trimmed.
    return !characters.empty() && std::none_of(characters.begin(), characters.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

}  // namespace

TextFieldHostController::TextFieldHostController(Factory makeKeyboard) : makeKeyboard_(std::move(makeKeyboard)) {}

TextFieldHostController::~TextFieldHostController() = default;

void TextFieldHostController::viewDidLoad() {
    HostController::viewDidLoad();
    // The palette follows the view's interface style; applyPalette repeats this on trait changes.
    auto palette = HostPalette::forStyle(view()->traitCollection().userInterfaceStyle);
    field_ = view()->add(std::make_unique<HostTextField>());
    bar_ = view()->add(std::make_unique<uikit::View>());
    copy_ = bar_->add(palette.makeButton("Copy"));
    copy_->addTarget(this, [this](uikit::Control&) { uikit::Pasteboard::general().setString(fieldText()); },
                     uikit::ControlEventTouchUpInside, alive());
    globe_ = bar_->add(palette.makeButton("🌐"));
    globe_->addTarget(this, [this](uikit::Control&) { tapGlobe(); }, uikit::ControlEventTouchUpInside, alive());
    // applyPalette touches the field, the bar and both buttons, so it can only run after all of
    // them exist.
    applyPalette();

    // An empty factory and one that returns null both leave keyboard_ null and fall back to system
    // typing. switchInputMode then does nothing, so the globe cannot bring a keyboard back.
    auto made = makeKeyboard_ ? makeKeyboard_() : nullptr;
    if (!made) {
        foundation::Log::error("text field: there is no keyboard to show");
        mode_ = InputMode::system;
        return;
    }
    made->setHost(this, alive());
    // The child controller owns the moved keyboard, and keyboard_ only points at it; the cast
    // returns to the type that was passed in.
    keyboard_ = static_cast<uikit::InputViewController*>(addChildViewController(std::move(made)));
    keyboard_->moveViewInto(view());
    keyboard_->didMoveToParentViewController(this);
    uikit::View* input = keyboard_->inputView();
    // Only the left, right and bottom edges are pinned: the height comes from the keyboard's own
    // constraints, which is why layout reads its frame rather than setting it.
    input->translatesAutoresizingMaskIntoConstraints = false;
    uikit::LayoutConstraint::activateConstraints({
        input->leftAnchor().constraintEqualToAnchor(view()->leftAnchor()),
        input->rightAnchor().constraintEqualToAnchor(view()->rightAnchor()),
        input->bottomAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide().bottomAnchor()),
    });
}

void TextFieldHostController::viewWillAppear(bool animated) {
    // A hidden keyboard gets no appearance calls.
    if (keyboardShown()) keyboard_->viewWillAppear(animated);
}

void TextFieldHostController::viewDidAppear(bool animated) {
    if (keyboardShown()) keyboard_->viewDidAppear(animated);
}

bool TextFieldHostController::keyboardShown() const { return keyboard_ != nullptr && mode_ == InputMode::keyboard; }

const std::string& TextFieldHostController::fieldText() const { return field_->text(); }

void TextFieldHostController::setFieldText(const std::string& text) {
    // The will/did pair brackets the change so the keyboard sees the text before and after it;
    // with no keyboard the field is simply set.
    if (keyboard_ != nullptr) keyboard_->textWillChange();
    field_->setText(text);
    if (keyboard_ != nullptr) keyboard_->textDidChange();
}

uikit::TextDocumentProxy& TextFieldHostController::textDocumentProxy() { return *field_; }

void TextFieldHostController::advanceToNextInputMode() {
    // Queued on the main run loop with no delay, so the keyboard is not hidden in the middle of
    // its own call.
    foundation::RunLoop::main().perform(this, alive(), 0, [this] { switchInputMode(); });
}

void TextFieldHostController::tapGlobe() { switchInputMode(); }

// Example: starting in keyboard mode, two globe taps hide and then show the child and leave
// switches_ as [system, keyboard]. Layout is forced right away so the bar and the field move in
// the same turn.
void TextFieldHostController::switchInputMode() {
    if (keyboard_ == nullptr) return;
    if (mode_ == InputMode::keyboard) {
        mode_ = InputMode::system;
        hideChild(*keyboard_);
    } else {
        mode_ = InputMode::keyboard;
        showChild(*keyboard_, *view());
    }
    switches_.push_back(mode_);
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void TextFieldHostController::pressesBegan(const uikit::PressSet& presses, const uikit::Event* event) {
    // In keyboard mode presses go to the base class unchanged; in system mode none are forwarded.
    if (mode_ != InputMode::system) {
        HostController::pressesBegan(presses, event);
        return;
    }
    for (const uikit::Press* press : presses)
        if (press->key) type(press->key->characters);
}

void TextFieldHostController::type(const std::string& characters) {
    // Backspace deletes backward, CR and LF both insert one "\n", and any other non-printable
    // input is dropped.
    if (characters == "\b") field_->deleteBackward();
    else if (characters == "\r" || characters == "\n") field_->insertText("\n");
    else if (printable(characters)) field_->insertText(characters);
}

// The keyboard may ask for its height while it lays out, after the host placed it: the host
// then places everything again once.
void TextFieldHostController::viewDidLayoutSubviews() {
    // settling_ keeps the nested layoutIfNeeded from starting yet another pass: there is at most
    // one extra pass per layout.
    if (!keyboardShown() || settling_) return;
    auto frame = uikit::LayoutConstraint::solveFrame(*keyboard_->inputView());
    // No extra pass runs when the solver gives no frame or the frame already matches what was
    // placed.
    if (!frame || *frame == keyboard_->inputView()->frame()) return;
    settling_ = true;
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    settling_ = false;
}

void TextFieldHostController::layoutHostViews() {
    uikit::Rect bounds = view()->bounds();
    uikit::EdgeInsets safe = view()->safeAreaInsets();
    double width = bounds.width();
    // Example: with the keyboard's top at 500, barTop is 456; with no keyboard, a height of 800
    // and a safe bottom of 34 give 800 - 34 - 44 = 722.
    double barTop = keyboardShown() ? keyboard_->inputView()->frame().minY() - barHeight
                                    : bounds.height() - safe.bottom - barHeight;
    bar_->setFrame(uikit::Rect(0, barTop, width, barHeight));
    copy_->setFrame(uikit::Rect(margin, 0, buttonWidth, barHeight));
    // Pinned to the right edge: a width of 390 gives x = 390 - 8 - 64 = 318.
    globe_->setFrame(uikit::Rect(width - margin - buttonWidth, 0, buttonWidth, barHeight));
    double fieldTop = safe.top + margin;
    // The field's height is clamped at zero when the bar sits at or above the field's top.
    field_->setFrame(uikit::Rect(margin, fieldTop, width - 2 * margin, std::max(barTop - margin - fieldTop, 0.0)));
}

void TextFieldHostController::traitCollectionDidChange(const uikit::TraitCollection*) { applyPalette(); }

void TextFieldHostController::applyPalette() {
    auto palette = HostPalette::forStyle(view()->traitCollection().userInterfaceStyle);
    view()->setBackgroundColor(palette.background);
    bar_->setBackgroundColor(palette.bar);
    field_->setColors(palette.field, palette.text);
    palette.applyTo(*copy_);
    palette.applyTo(*globe_);
}

}  // namespace host
