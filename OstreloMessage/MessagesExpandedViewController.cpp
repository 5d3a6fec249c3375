/*
 * The messaging extension's expanded calculator screen. It owns the calculator, the bound
 * controls, the picker source and the screen's lifetime handle, and hands most of its work to
 * helper objects that are built around the screen on each call: KeyHandler, SettingsLoader,
 * ScreenSetUp, DisplayRefresh, KeypadModes, KeyTail and CurrencyPickers. Set-up runs from
 * viewDidLoad, from viewDidAppear and from every app activation, so it has to be safe to repeat.
 * Delayed and asynchronous work carries screenLifetime_.weak(), so it is dropped once the screen
 * is gone. Every entry point that checks links_.keypad returns early while it is null.
 */
#include "OstreloMessage/MessagesExpandedViewController.h"

#include "OstreloMessage/MessageExpandedViewControllerFunctions.h"
#include "OstreloMessage/MessageExpandedViewControllerMemory.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PopoverPresentationController.h"
#include "screens/CurrencyPickers.h"
#include "screens/DisplayRefresh.h"
#include "screens/KeyHandler.h"
#include "screens/KeyTail.h"
#include "screens/KeyTitle.h"
#include "screens/KeypadModes.h"
#include "screens/PopoverScene.h"
#include "screens/ScreenProfiles.h"
#include "screens/ScreenSetUp.h"
#include "screens/SettingsLoader.h"
#include "screens/StoreReload.h"
#include "ui/CalculatorButton.h"
#include "ui/CalculatorCalcLabel.h"
#include "ui/CalculatorLabel.h"
#include "ui/CalculatorPicker.h"
#include "ui/CalculatorView.h"
#include "ui/PulseLayer.h"
#include "ui/Theme.h"

namespace ostrelo {

namespace {

// The Memory and Functions popover scenes are both looked up by identifier in this storyboard.
constexpr const char* popoverStoryboard = "MainInterface";

}  // namespace

// pulse_ is made in the initialiser list because its raw pointer is handed to ScreenLinks just
// below, together with the calculator, the click-sound flag and the messagesExpanded profile.
MessagesExpandedViewController::MessagesExpandedViewController() : pulse_(PulseLayer::make()) {
    controls_.declare(*this);
    links_ = ScreenLinks::forScreen(calculator_, enableClickSound_, pulse_.get(), *this,
                                    ScreenProfiles::messagesExpanded(), screenLifetime_.weak());
    StoreReload{*this}.followRetries();
}

MessagesExpandedViewController::~MessagesExpandedViewController() = default;

// ---- Loading and appearance ---------------------------------------------------------------

void MessagesExpandedViewController::viewDidLoad() {
    uikit::ViewController::viewDidLoad();
    // If the controls cannot be bound, the pickers, the views, the activation observer and the
    // long press are all skipped for this screen.
    if (!controls_.bind(links_, *this)) return;
    pickerSource_.setupPickers();
    setupExpandedViews();
    pickerSource_.restorePickerSelectionAsync();
    // The token is kept in notification_, and the whole view set-up runs again on every
    // activation.
    notification_ = foundation::NotificationCenter::defaultCenter().addObserver(
        uikit::Application::didBecomeActiveNotification, nullptr,
        [this](const foundation::Notification&) { setupExpandedViews(); });
    CurrencyPickers{*this}.attachLongPress();
}

void MessagesExpandedViewController::viewDidAppear(bool animated) {
    uikit::ViewController::viewDidAppear(animated);
    if (links_.keypad == nullptr) return;
    // A zero delay still defers the rate check to a later turn of the main queue, after this
    // appearance has finished. The weak lifetime drops the call if the screen has gone by then.
    foundation::DispatchQueue::main().asyncAfter(0, [this] { updateRatesInBackground(); }, screenLifetime_.weak());
    updateExtensionCalculatorLines();
    setupExpandedViews();
}

// The rates are checked off the main thread; the pickers are reselected on it afterwards,
// unless the screen has gone meanwhile.
void MessagesExpandedViewController::updateRatesInBackground() {
    ScreenSetUp{*this}.updateRatesInBackground([this] { pickerSource_.restorePickerSelectionAsync(); });
}

// This runs several times per screen: on load, on each appearance and on each activation. Each
// step here therefore has to tolerate being repeated.
void MessagesExpandedViewController::setupExpandedViews() {
    if (links_.keypad == nullptr) return;
    loadExpandedSettings();
    ScreenSetUp{*this}.prepareViews();
    attachDisplayTaps();
    pickerSource_.restorePickerSelectionAsync();
    // Date mode overrides the "=" title with "𝑑" after the views have been prepared.
    if (calculator_.dateCalculator()) KeyTitle::set(controls_.buttonEqual, "𝑑");
}

// Once per screen: recognisers added at every set-up would copy (and click) once per set-up.
void MessagesExpandedViewController::attachDisplayTaps() {
    // The flag is set before attaching, so any later set-up call returns here.
    if (displayTapsAttached_) return;
    displayTapsAttached_ = true;
    ScreenSetUp{*this}.attachDisplayTaps([this] { primaryLabelTap(); }, [this] { secondaryLabelTap(); });
}

void MessagesExpandedViewController::viewDidLayoutSubviews() {
    if (links_.keypad == nullptr) return;
    // When the calculator has no primary string, the label is cleared to empty text.
    controls_.primaryCalculatorLine->setText(calculator_.primaryString().value_or(""));
    pickerSource_.restorePickerSelection();
}

void MessagesExpandedViewController::didMoveToParentViewController(uikit::ViewController* parent) {
    uikit::ViewController::didMoveToParentViewController(parent);
    if (links_.keypad == nullptr) return;
    controls_.primaryCalculatorLine->setText(calculator_.primaryString().value_or(""));
    pickerSource_.restorePickerSelection();
}

// Both display labels copy the same primary text.
void MessagesExpandedViewController::primaryLabelTap() { copyPrimaryText(); }

void MessagesExpandedViewController::secondaryLabelTap() { copyPrimaryText(); }

// ---- Size changes and keypad layouts ------------------------------------------------------

void MessagesExpandedViewController::viewWillTransitionToSize(uikit::Size size,
                                                             uikit::TransitionCoordinator& coordinator) {
    // The relayout is passed to ScreenSetUp as a closure instead of being run here. The base class
    // is told of the transition afterwards.
    ScreenSetUp{*this}.relayoutWithoutAnimation(coordinator, [this] { relayoutExpandedForSize(); });
    uikit::ViewController::viewWillTransitionToSize(size, coordinator);
}

void MessagesExpandedViewController::relayoutExpandedForSize() {
    if (links_.keypad == nullptr) return;
    // Only upright on a phone-sized screen (compact width, regular height) does KeypadModes choose
    // the keypad. In any other size the standard keypad is always shown.
    if (compactWidthRegularHeight()) updateKeypadMode();
    else showStandardKeypad();
    for (const auto& key : controls_.ostreloView->subviews()) key->setNeedsLayout();
    controls_.secondaryCalculatorLine->setNeedsLayout();
    controls_.primaryCalculatorLine->setNeedsLayout();
    // The display as after a key: a loan step that waits keeps its prompt and its title on the
    // "=" key, date mode its "𝑑".
    refreshDisplay();
    // KeyTail runs after the display refresh, as it would after a key press.
    KeyTail{*this}.run();
}

bool MessagesExpandedViewController::compactWidthRegularHeight() {
    return traitCollection().compactWidthRegularHeight();
}

void MessagesExpandedViewController::updateKeypadMode() { KeypadModes{*this}.updateKeypadMode(); }

void MessagesExpandedViewController::showKeypad(bool currency) {
    if (currency) showCurrencyKeypad();
    else showStandardKeypad();
}

void MessagesExpandedViewController::showStandardKeypad() {
    KeyTitle::set(controls_.buttonFunctions, "ƒ(x)");
    KeyTitle::set(controls_.buttonEqual, "=");
    // The pickers and the convert label are hidden only in compact width with regular height. The
    // parentheses are always shown again, with their titles restored.
    const bool hide = compactWidthRegularHeight();
    controls_.convertToPicker->setHidden(hide);
    controls_.convertFromPicker->setHidden(hide);
    controls_.labelConvert->setHidden(hide);
    controls_.buttonOpen->setHidden(false);
    controls_.buttonClose->setHidden(false);
    KeyTitle::set(controls_.buttonOpen, "(");
    KeyTitle::set(controls_.buttonClose, ")");
}

// The currency keypad shows the pickers, hides the parentheses, and retitles the functions and "="
// keys with "⏎" and "⇨".
void MessagesExpandedViewController::showCurrencyKeypad() {
    controls_.convertToPicker->setHidden(false);
    controls_.convertFromPicker->setHidden(false);
    controls_.labelConvert->setHidden(false);
    controls_.buttonOpen->setHidden(true);
    controls_.buttonClose->setHidden(true);
    KeyTitle::set(controls_.buttonFunctions, "⏎");
    KeyTitle::set(controls_.buttonEqual, "⇨");
}

// ---- Popovers -----------------------------------------------------------------------------

void MessagesExpandedViewController::openPanel(ScreenPanel panel) {
    // Any other panel value does nothing on this screen.
    if (panel == ScreenPanel::memory) presentMemoryPopover();
    else if (panel == ScreenPanel::functions) presentFunctionsPopover();
}

// Sizes are taken from the keys' frames.
void MessagesExpandedViewController::presentMemoryPopover() {
    // Nothing is presented before the controls are bound, or while another controller is already
    // presented.
    if (links_.keypad == nullptr || presentedViewController() != nullptr) return;
    const uikit::Rect key = controls_.buttonZero->frame(), source = controls_.buttonMemoryRecall->frame();
    // Example: with a zero key 80 × 60, the popover is 160 × 30. It is anchored at the middle of
    // the recall key's top edge, with its arrow pointing down.
    auto memory = PopoverScene::make<MessageExpandedViewControllerMemory>(
        {.storyboard = popoverStoryboard,
         .identifier = "Memory",
         .size = {2 * key.width(), 0.5 * key.height()},
         .source = controls_.buttonMemoryRecall,
         .anchor = uikit::Rect(0.5 * source.width(), 0, 1, 1),
         .background = digitBackgroundColor(),
         .arrow = uikit::PopoverArrowDirectionDown},
        *this, screenLifetime_.weak());
    // If the scene cannot be made, nothing is shown.
    if (!memory) return;
    memory->labelMemoryString = calculator_.memoryPrimaryString();
    presentViewController(std::move(memory), true);
}

void MessagesExpandedViewController::presentFunctionsPopover() {
    if (links_.keypad == nullptr || presentedViewController() != nullptr) return;
    const uikit::Rect key = controls_.buttonZero->frame(), source = controls_.buttonFunctions->frame();
    // Example: with a zero key 80 × 60, the popover is 240 × 240. It is anchored at the middle of
    // the functions key's right edge, with its arrow pointing left.
    auto functions = PopoverScene::make<MessageExpandedViewControllerFunctions>(
        {.storyboard = popoverStoryboard,
         .identifier = "Functions",
         .size = {3 * key.width(), 4 * key.height()},
         .source = controls_.buttonFunctions,
         .anchor = uikit::Rect(source.width(), 0.5 * source.height(), 1, 1),
         .background = functionBackgroundColor(),
         .arrow = uikit::PopoverArrowDirectionLeft},
        *this, screenLifetime_.weak());
    if (!functions) return;
    // A raw pointer is kept before the move so that the presented controller can be recognised
    // afterwards.
    MessageExpandedViewControllerFunctions* shown = functions.get();
    // The keys are dimmed before presenting. popoverPresentationControllerDidDismissPopover brings
    // them back to full opacity.
    setKeysAlpha(dimmedAlpha);
    presentViewController(std::move(functions), true);
    // The delegate is set only if this controller actually became the presented one.
    if (presentedViewController() == shown) shown->setDelegate(this, screenLifetime_.weak());
}

// The pickers keep their opacity.
void MessagesExpandedViewController::restoreControlsAlpha() { setKeysAlpha(1.0); }

int MessagesExpandedViewController::adaptivePresentationStyleForPresentationController(
    uikit::PopoverPresentationController&, const uikit::TraitCollection&) {
    // Returning none keeps each popover as a popover in compact sizes, instead of letting UIKit
    // adapt it to another presentation.
    return uikit::ModalPresentationNone;
}

void MessagesExpandedViewController::popoverPresentationControllerDidDismissPopover(
    uikit::PopoverPresentationController&) {
    restoreControlsAlpha();
}

void MessagesExpandedViewController::popoverPresentationControllerWillRepositionPopoverToRect(
    uikit::PopoverPresentationController& popover, uikit::Rect& rect, uikit::View*&) {
    // Only the left-arrow (functions) popover is re-anchored. Example: a key frame of 80 × 60
    // gives the rect (80, 30, 1, 1), at the middle of the key's right edge.
    if (popover.arrowDirection() != uikit::PopoverArrowDirectionLeft || controls_.buttonFunctions == nullptr) return;
    const uikit::Rect frame = controls_.buttonFunctions->frame();
    rect = uikit::Rect(frame.width(), frame.height() / 2, 1, 1);
}

// ---- Pickers ------------------------------------------------------------------------------

void MessagesExpandedViewController::longPress(const uikit::GestureRecognizer& recognizer) {
    CurrencyPickers{*this}.longPress(recognizer);
}

// ---- The shared routines ------------------------------------------------------------------

void MessagesExpandedViewController::handleKeyPressExpanded(CalculatorButton* button, bool longPress,
                                                            const std::string& key) {
    KeyHandler{*this}.handle(button, longPress, key);
}

void MessagesExpandedViewController::loadExpandedSettings() { SettingsLoader{*this}.loadSettings(); }

void MessagesExpandedViewController::updateExtensionCalculatorLines() {
    // Without bound controls, the display lines are left untouched.
    if (links_.keypad != nullptr) DisplayRefresh{*this}.updateExtensionCalculatorLines();
}

}  // namespace ostrelo
