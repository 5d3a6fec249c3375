/*
 * Runs the calculator keypad as a system keyboard. The constructor loads the bundle, declares the
 * controls and the backspace action, and builds the screen links. keyboardSetupView then loads a
 * nib chosen by the device model, pins the keypad to the input view and runs setupKeyboardViews,
 * which runs again at every activation. Key presses go to KeyHandler and titles to DisplayRefresh.
 * Text reaches the host only through the text document proxy, in ownKey, deliver and the delete
 * key. A held delete key is driven by a repeating timer, which is stopped when the press ends,
 * when the view disappears or when the controller is destroyed.
 */
#include "keyboard/KeyboardViewController.h"

#include "keyboard/KeyboardBundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/AudioServices.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/Screen.h"
#include "screens/CurrencyKeys.h"
#include "screens/DisplayRefresh.h"
#include "screens/KeyHandler.h"
#include "screens/KeyTail.h"
#include "screens/ScreenProfiles.h"
#include "screens/ScreenSetUp.h"
#include "screens/SettingsLoader.h"
#include "screens/StoreReload.h"
#include "ui/CalculatorButton.h"
#include "ui/CalculatorCalcLabel.h"
#include "ui/CalculatorView.h"
#include "ui/DeviceModel.h"
#include "ui/PulseLayer.h"

#include <algorithm>
#include <array>

namespace ostrelo {

namespace {

// A held delete key fires every 0.1 s, and the run loop may move each tick by up to 0.01 s, a
// tenth of the period.
constexpr double deleteRepeatInterval = 0.1;
constexpr double deleteRepeatTolerance = 0.01;
// The priority given to the height constraint made in updateKeyboardHeight.
constexpr float heightPriority = 990;

// The phones without a home button, whose keyboard leaves the switch to the system's globe.
constexpr std::array<const char*, 24> homeIndicatorPhones = {
    "iPhone X",      "iPhone 6s Plus", "iPhone XS",         "iPhone XS Max", "iPhone XR",      "iPhone 11",
    "iPhone 11 Pro", "iPhone 11 Pro Max", "iPhone 12 mini", "iPhone 12",     "iPhone 12 Pro",  "iPhone 12 Pro Max",
    "iPhone 13 mini", "iPhone 13",     "iPhone 13 Pro",     "iPhone 13 Pro Max", "iPhone 14",  "iPhone 14 Plus",
    "iPhone 14 Pro", "iPhone 14 Pro Max", "iPhone 15",      "iPhone 15 Plus", "iPhone 15 Pro", "iPhone 15 Pro Max"};

}  // namespace

// modelName_ is read again only in keyboardSetupView, where it picks the nib.
KeyboardViewController::KeyboardViewController(std::string modelName)
    : pulse_(PulseLayer::make()), modelName_(std::move(modelName)) {
    // Started by a host that knows nothing of the keyboard: what its bundle says comes first.
    KeyboardBundle::load();
    controls_.declare(*this);
    // The backspace action is registered under the name "buttonBackspacePressed" and calls the
    // single-tap deletion.
    declareAction<CalculatorButton>("buttonBackspacePressed", [this](CalculatorButton&) { buttonBackspacePressed(); });
    links_ = ScreenLinks::forScreen(calculator_, enableClickSound_, pulse_.get(), *this, ScreenProfiles::keyboard(),
                                    screenLifetime_.weak());
    // StoreReload starts following retries only after links_ has been built on the line above.
    StoreReload{*this}.followRetries();
}

// No deletion outlives the keyboard (the timer's guard would stop it too).
KeyboardViewController::~KeyboardViewController() {
    if (deleteButtonTimer_) deleteButtonTimer_->invalidate();
}

std::string KeyboardViewController::defaultModelName() { return DeviceModel::modelName(); }

// A leading "Simulator " is stripped, so a simulated phone picks the same nib as the real one.
// "Simulator iPhone 13" reads as "iPhone 13", which is in the list, and gives "Keyboard X". Any
// name not listed, an empty one included, gives "Keyboard".
std::string KeyboardViewController::nibNameForModel(const std::string& modelName) {
    const std::string simulator = "Simulator ";
    const std::string phone = modelName.starts_with(simulator) ? modelName.substr(simulator.size()) : modelName;
    const bool homeIndicator = std::any_of(homeIndicatorPhones.begin(), homeIndicatorPhones.end(),
                                           [&](const char* name) { return phone == name; });
    return homeIndicator ? "Keyboard X" : "Keyboard";
}

// Landscape means the screen is wider than it is tall. A pad at 1024×768 gets 398, and a phone at
// 390×844 gets 258. Every idiom other than pad takes the phone heights.
double KeyboardViewController::keyboardHeight(uikit::UserInterfaceIdiom idiom, uikit::Size screen) {
    const bool landscape = screen.height < screen.width;
    if (idiom == uikit::UserInterfaceIdiom::pad) return landscape ? 398 : 313;
    return landscape ? 194 : 258;
}

// ---- Start-up and lifecycle ---------------------------------------------------------------

void KeyboardViewController::viewDidLoad() { keyboardSetupView(); }

// The base viewDidLoad runs first. A nib that fails to load is logged, and the keyboard is left
// with nothing bound.
void KeyboardViewController::keyboardSetupView() {
    uikit::InputViewController::viewDidLoad();
    nibName_ = nibNameForModel(modelName_);
    std::string error;
    auto nib = uikit::Nib::named(nibName_, error);
    std::unique_ptr<uikit::View> keypad = nib ? nib->instantiateWithOwner(*this, error) : nullptr;
    if (!keypad) {
        foundation::Log::error("the keyboard's nib \"" + nibName_ + "\" did not load: " + error);
        return;
    }
    uikit::View* input = inputView();
    if (input == nullptr) return;
    uikit::View* top = input->addSubview(std::move(keypad));
    // A failed bind ends set-up before the constraints, the globe target and the activation
    // observer are added, so setupKeyboardViews never runs.
    if (!controls_.bind(links_, *this)) return;
    uikit::LayoutConstraint::activateConstraints({
        controls_.ostreloView->leftAnchor().constraintEqualToAnchor(input->leftAnchor()),
        controls_.ostreloView->topAnchor().constraintEqualToAnchor(input->topAnchor()),
        controls_.ostreloView->rightAnchor().constraintEqualToAnchor(input->rightAnchor()),
        controls_.ostreloView->bottomAnchor().constraintEqualToAnchor(input->bottomAnchor()),
    });
    // The keypad's own frame is kept from becoming constraints that would fight the four edge
    // constraints activated above.
    top->translatesAutoresizingMaskIntoConstraints = false;
    // Only the "Keyboard" nib's next-keyboard key is wired to the system's input-mode list here.
    // The "Keyboard X" nib gets no such target.
    if (nibName_ == "Keyboard") {
        controls_.nextKeyboardButton->addTarget(
            this, [this](uikit::Control& key) { handleInputModeListFromView(&key, nullptr); },
            uikit::ControlEventAllTouchEvents, screenLifetime_.weak());
    }
    setupKeyboardViews();
    // The token is kept in notification_, so the observer stays registered with the controller.
    notification_ = foundation::NotificationCenter::defaultCenter().addObserver(
        uikit::Application::didBecomeActiveNotification, nullptr,
        [this](const foundation::Notification&) { setupKeyboardViews(); });
}

// At load and at every activation: what another program stored meanwhile is shown, and the "="
// key's loan or date title of the calculation it replaced gives way.
void KeyboardViewController::setupKeyboardViews() {
    if (links_.keypad == nullptr) return;
    // reloadCalculation reports whether the stored calculation changed. Only then does KeyTail
    // run, after settings, views and titles are refreshed.
    const bool changed = StoreReload{*this}.reloadCalculation();
    loadKeyboardSettings();
    CurrencyKeys{*this}.setConvertTitles();
    ScreenSetUp{*this}.prepareViews();
    // A long press on the delete key starts and stops the repeating deletion. Its target reaches
    // the controller only through screenLifetime_'s weak reference.
    auto recognizer = std::make_unique<uikit::LongPressGestureRecognizer>();
    recognizer->addTarget(
        [this](uikit::GestureRecognizer& sender) { handleLongPressForDeleteButtonWithGestureRecognizer(sender); },
        screenLifetime_.weak());
    controls_.buttonBackSpace->addGestureRecognizer(std::move(recognizer));
    DisplayRefresh{*this}.updateDateTitle();
    refreshKeyTitles();
    if (changed) KeyTail{*this}.run();
}

void KeyboardViewController::loadKeyboardSettings() { SettingsLoader{*this}.loadSettings(); }

void KeyboardViewController::updateViewConstraints() {
    uikit::InputViewController::updateViewConstraints();
    const uikit::Rect frame = view()->frame();
    // The height is set only once the view has a nonzero width and height.
    if (frame.width() != 0 && frame.height() != 0) updateKeyboardHeight();
}

// The first call makes the constraint and adds it to the input view, and later calls only change
// its constant. With no input view yet, nothing is made and the next call tries again.
void KeyboardViewController::updateKeyboardHeight() {
    const double height =
        keyboardHeight(uikit::Device::currentDevice().userInterfaceIdiom(), uikit::Screen::mainScreen().bounds().size);
    if (heightConstraint_) {
        // An unchanged height asks for no layout.
        if (heightConstraint_->constant() != height) heightConstraint_->setConstant(height);
        return;
    }
    uikit::View* input = inputView();
    if (input == nullptr) return;
    heightConstraint_ = uikit::LayoutConstraint::constraintWithItem(input, uikit::LayoutAttribute::height,
                                                                   uikit::LayoutRelation::equal, nullptr,
                                                                   uikit::LayoutAttribute::notAnAttribute, 1.0, height);
    heightConstraint_->priority = heightPriority;
    input->addConstraint(heightConstraint_);
}

void KeyboardViewController::viewDidAppear(bool animated) { keyboardViewDidAppear(animated); }

void KeyboardViewController::keyboardViewDidAppear(bool animated) {
    // Convert titles and key titles are refreshed before the base viewDidAppear, and only when a
    // keypad is bound.
    if (links_.keypad != nullptr) {
        CurrencyKeys{*this}.setConvertTitles();
        refreshKeyTitles();
    }
    uikit::InputViewController::viewDidAppear(animated);
}

// A keyboard going away mid-press deletes no more.
void KeyboardViewController::viewWillDisappear(bool animated) {
    stopDeleteRepeat();
    uikit::InputViewController::viewWillDisappear(animated);
}

void KeyboardViewController::viewDidLayoutSubviews() { keyboardLayoutSubviews(); }

void KeyboardViewController::keyboardLayoutSubviews() {
    uikit::InputViewController::viewDidLayoutSubviews();
    // The height is updated at every layout, even before a keypad is bound.
    updateKeyboardHeight();
    if (links_.keypad == nullptr) return;
    // Raising the send key's layer draws it above its neighbours.
    controls_.buttonSend->layer().zPosition = 1.0;
    CurrencyKeys{*this}.setConvertTitles();
}

// The keypad takes its new size without animation; the height follows at the next layout.
void KeyboardViewController::viewWillTransitionToSize(uikit::Size size, uikit::TransitionCoordinator& coordinator) {
    ScreenSetUp{*this}.relayoutWithoutAnimation(coordinator, {});
    uikit::InputViewController::viewWillTransitionToSize(size, coordinator);
}

// ---- Keys ---------------------------------------------------------------------------------

void KeyboardViewController::handleKeyPress(CalculatorButton* button, bool longPress, const std::string& key) {
    handleKeyboardKeyPress(button, longPress, key);
}

void KeyboardViewController::handleKeyboardKeyPress(CalculatorButton* button, bool longPress, const std::string& key) {
    // All key logic lives in KeyHandler. handleKeyPress reaches it through this method.
    KeyHandler{*this}.handle(button, longPress, key);
}

// The display line, the clear and separator titles, the states of "=" and of the send key beside
// it, the angle key (blank while no angle matters) and "𝑑" in date mode.
void KeyboardViewController::refreshKeyTitles() { DisplayRefresh{*this}.updateCalculatorLines(); }

// refreshDisplay and refreshKeyTitles both end in DisplayRefresh::updateCalculatorLines.
void KeyboardViewController::refreshDisplay() { refreshKeyTitles(); }

// The keys that act on the host: the next keyboard, a blank, a deletion and a line feed.
bool KeyboardViewController::ownKey(CalculatorButton*, std::string& text) {
    // Returns true for the four host keys and false for any other text, which is left as it is.
    if (text == "🌐") advanceToNextInputMode();
    else if (text == "SP") textDocumentProxy().insertText(" ");
    else if (text == "⌫") textDocumentProxy().deleteBackward();
    else if (text == "⮐") textDocumentProxy().insertText("\n");
    else return false;
    return true;
}

// What the send key types: exactly the text, and nothing when there is none.
void KeyboardViewController::deliver(const std::string& text) {
    if (!text.empty()) textDocumentProxy().insertText(text);
}

// ---- Delete key ---------------------------------------------------------------------------

void KeyboardViewController::buttonBackspacePressed() {
    // A single tap deletes one character, with a click when the sound is enabled.
    if (enableClickSound_) uikit::AudioServices::playSystemSound(uikit::AudioServices::keyClick);
    textDocumentProxy().deleteBackward();
}

void KeyboardViewController::handleLongPressForDeleteButtonWithGestureRecognizer(uikit::GestureRecognizer& recognizer) {
    switch (recognizer.state()) {
    case uikit::GestureRecognizer::began:
        // A second began while a timer runs starts no second timer.
        if (deleteButtonTimer_) return;
        // The repeating block reaches the controller only through screenLifetime_'s weak
        // reference.
        deleteButtonTimer_ = foundation::Timer::timerWithTimeInterval(
            deleteRepeatInterval, true, [this](foundation::Timer&) { handleDeleteButtonTimerTick(); },
            screenLifetime_.weak());
        deleteButtonTimer_->setTolerance(deleteRepeatTolerance);
        deleteButtonTimer_->addToRunLoop();
        return;
    // Every end of the press stops it: a press the system cancels or that fails would otherwise
    // go on deleting the host's text.
    case uikit::GestureRecognizer::ended:
    case uikit::GestureRecognizer::cancelled:
    case uikit::GestureRecognizer::failed: stopDeleteRepeat(); return;
    default: return;
    }
}

void KeyboardViewController::stopDeleteRepeat() {
    // The delete key's alpha is set back to 1.0. The timer is invalidated and dropped, so the next
    // began can start a fresh one.
    if (controls_.buttonBackSpace != nullptr) controls_.buttonBackSpace->setAlpha(1.0);
    if (deleteButtonTimer_) deleteButtonTimer_->invalidate();
    deleteButtonTimer_.reset();
}

void KeyboardViewController::handleDeleteButtonTimerTick() {
    // Each tick deletes one character as a tap does, about ten per second while the key is held.
    if (enableClickSound_) uikit::AudioServices::playSystemSound(uikit::AudioServices::keyClick);
    textDocumentProxy().deleteBackward();
}

}  // namespace ostrelo
