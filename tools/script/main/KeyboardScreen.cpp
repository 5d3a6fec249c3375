/*
 * Defines the "keyboard" screen for scripts. `start` launches a text-field host around a fresh
 * keyboard view controller, and every later command and expectation reaches that host through
 * `window`. The commands change the field or press the globe key, then run the host until idle so
 * the keyboard has reacted. The expectations compare the host's state and record a failure without
 * stopping; only malformed arguments stop. Only the "primary" role is mapped to an outlet.
 */
#include "tools/script/main/KeyboardScreen.h"

#include "keyboard/KeyboardViewController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/hostwindows/TextFieldHost.h"
#include "platform/uikit/LayoutConstraint.h"
#include "tools/script/ScriptSession.h"
#include "tools/script/ScriptText.h"

namespace script {

namespace {

using Session = ScriptSession;
using Mode = host::TextFieldHostController::InputMode;

// Takes the controller of the host's window without checking it. Every command here is
// running-phase, so it is used only after `start` has succeeded.
host::TextFieldHostController& window(Session& s) { return *host::TextFieldHost::controller(s.host().window()); }

bool start(host::HeadlessHost& host, const std::vector<std::string>&, ScreenDefinition::KeepAlive&,
           std::string& error) {
    // The factory makes a new keyboard view controller each time the host asks for one.
    auto* field = host::TextFieldHost::launch(host, [] { return std::make_unique<ostrelo::KeyboardViewController>(); });
    // A launch that returned no field and a field with no keyboard both give this one error.
    if (field == nullptr || field->keyboard() == nullptr) {
        error = "the text field shows no keyboard";
        return false;
    }
    return true;
}

// field "TEXT": the app sets its field's text.
bool field(Session& s, const ScriptLine& line) {
    // The app writes the field, and running until idle lets the keyboard see the change before the
    // next line.
    window(s).setFieldText(line.words[0].text);
    s.host().runUntilIdle();
    return true;
}

// globe: the host's keyboard switch (it works while a finger rests on a key).
bool globe(Session& s, const ScriptLine&) {
    window(s).tapGlobe();
    s.host().runUntilIdle();
    return true;
}

// A mismatch is recorded as a failure, but the script goes on.
bool expectField(Session& s, const ScriptLine& line) {
    const std::string got = window(s).fieldText();
    if (got != line.words[0].text) s.fail(line, "expected field " + inQuotes(line.words[0].text) + " got " + inQuotes(got));
    return true;
}

// expect height H: the keyboard is docked H points high by one height constraint of its own,
// below the required priority.
bool expectHeight(Session& s, const ScriptLine& line) {
    // `got` starts as the view's frame height and gains a note for each fault. It matches only if
    // the frame equals the expected height and exactly one equal, single-item constraint on the
    // input view has that constant at priority 990. For example, expecting 216 with a frame of 200
    // gives "got 200".
    auto expected = parseNumber(line.words[0].text);
    if (!expected) return s.stop(line, "usage: expect height POINTS");
    // The keyboard is not checked for null here; `start` required one to exist at launch.
    uikit::InputViewController* keyboard = window(s).keyboard();
    const uikit::View& input = *keyboard->inputView();
    std::string got = numberText(input.frame().height());
    int heights = 0;
    for (const auto& c : input.constraints()) {
        if (c->firstItem() != &input || c->hasSecondItem() || c->relation() != uikit::LayoutRelation::equal) continue;
        ++heights;
        if (c->constant() != *expected || c->priority != 990)
            got += ", a constraint of " + numberText(c->constant()) + " at priority " + numberText(c->priority);
    }
    if (heights != 1) got += ", " + std::to_string(heights) + " height constraints";
    if (got != numberText(*expected)) s.fail(line, "expected height " + numberText(*expected) + " got " + got);
    return true;
}

// expect input keyboard|system: which input mode the field is in.
bool expectInput(Session& s, const ScriptLine& line) {
    const std::string& name = line.words[0].text;
    if (name != "keyboard" && name != "system") return s.stop(line, "usage: expect input keyboard|system");
    // Any mode other than keyboard is reported as "system".
    const std::string got = window(s).inputMode() == Mode::keyboard ? "keyboard" : "system";
    if (got != name) s.fail(line, "expected input " + name + " got " + got);
    return true;
}

// expect switches N: the input-mode switches since start.
bool expectSwitches(Session& s, const ScriptLine& line) {
    // The count is compared as text, so "3.0" does not match three switches.
    const std::string got = std::to_string(window(s).inputModeSwitches().size());
    if (got != line.words[0].text) s.fail(line, "expected switches " + line.words[0].text + " got " + got);
    return true;
}

}  // namespace

// No activity or start arguments are used, and a screen line is named only for the primary role.
ScreenDefinition KeyboardScreen::definition() {
    ScreenDefinition screen;
    screen.name = "keyboard";
    screen.start = start;
    screen.lines = {{"primary", "primaryCalculatorLine"}};
    screen.commands = {
        {"field", Phase::running, 1, 1, "field \"TEXT\"", field},
        {"globe", Phase::running, 0, 0, "globe", globe},
    };
    screen.expectations = {
        {"field", Phase::running, 1, 1, "expect field \"TEXT\"", expectField},
        {"height", Phase::running, 1, 1, "expect height POINTS", expectHeight},
        {"input", Phase::running, 1, 1, "expect input keyboard|system", expectInput},
        {"switches", Phase::running, 1, 1, "expect switches N", expectSwitches},
    };
    return screen;
}

}  // namespace script
