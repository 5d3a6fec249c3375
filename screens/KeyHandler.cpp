/*
 * Turns a calculator key press, or a key text given without a button, into calculator operations
 * and screen updates. handle and act each open one store commit and first take up what another
 * program stored; handle also plays the click and, on a long press, swaps the text through the
 * profile's long-press rows. run gives the screen the first chance at the key, then dispatch picks
 * a handler by the key's text, falling through to engineKey for digits, operators, functions and
 * constants. Each handler returns an Ending, which finish turns into a display refresh, the key
 * tail, both or neither. A loan is typed as a formula over several keys, with the calculator's
 * credit steps tracking how far it has got.
 */
#include "screens/KeyHandler.h"

#include "engine/Calculator.h"
#include "engine/SharedSettings.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/uikit/AudioServices.h"
#include "platform/uikit/Pasteboard.h"
#include "screens/CalculatorScreen.h"
#include "screens/CurrencyKeys.h"
#include "screens/KeyTail.h"
#include "screens/KeyTitle.h"
#include "screens/OwnCurrency.h"
#include "screens/ScreenProfile.h"
#include "screens/StoreReload.h"
#include "ui/CalculatorButton.h"
#include "ui/CalculatorPicker.h"

#include <algorithm>
#include <array>
#include <map>

namespace ostrelo {

namespace {

// Keys whose text is passed to one calculator operation as it is.
constexpr std::array<const char*, 12> functionNames = {"sin",  "sin⁻¹", "sinh",  "sinh⁻¹", "cos",    "cos⁻¹",
                                                       "tan",  "tan⁻¹", "cosh",  "tanh",   "cosh⁻¹", "tanh⁻¹"};

// Keys whose caption differs from the function key the calculator takes.
const std::map<std::string, std::string>& captionedFunctionKeys() {
    // Both "xⁿ" and "xʸ" become the same power key "^", and "㏑" passes as itself.
    static const std::map<std::string, std::string> keys{
        {"√x", "√"}, {"x²", "²"}, {"x!", "!"}, {"1∕x", "∕"}, {"xⁿ", "^"}, {"xʸ", "^"}, {"㏑", "㏑"}};
    return keys;
}

// Exact string comparison against each listed text; an empty list gives false.
bool isOneOf(const std::string& text, std::initializer_list<const char*> texts) {
    return std::any_of(texts.begin(), texts.end(), [&](const char* t) { return text == t; });
}

// Only one ASCII digit counts: "10" or any other multi-byte text does not.
bool isDigit(const std::string& text) { return text.size() == 1 && text[0] >= '0' && text[0] <= '9'; }

// A new formatter on each call, so dispatch compares with the separator it reports at that moment.
std::string localeDecimalSeparator() { return foundation::NumberFormatter().decimalSeparator(); }

}  // namespace

// calculator_ dereferences links_.calculator here, so the screen's links must carry a calculator
// when the handler is built.
KeyHandler::KeyHandler(CalculatorScreen& screen)
    : screen_(screen), links_(screen.links()), calculator_(*links_.calculator), guard_(links_.guard) {}

void KeyHandler::handle(CalculatorButton* key, bool longPress, const std::string& given) {
    // One commit for all the writes of the key: a process killed in the middle of it keeps the
    // calculation as it was before the key. The key acts on what another program stored meanwhile.
    const Calculator::StoreCommit commit(calculator_);
    if (commit.storeChangedElsewhere()) StoreReload{screen_}.takeUpChanges();
    // A null setting pointer means no click, the same as a false setting.
    if (links_.enableClickSound != nullptr && *links_.enableClickSound)
        uikit::AudioServices::playSystemSound(uikit::AudioServices::keyClick);
    // A key without a title has no text, and no row acts on it: only the key titled "🌐" is the
    // next-keyboard key (the keyboard's angle key goes blank while no angle matters).
    std::string text = key != nullptr ? key->normalTitle() : given;
    // Only a real button is remapped on a long press; text given without a button is used as it
    // is.
    if (key != nullptr && longPress) text = remap(*key, text);
    run(key, text);
}

// The same commit and reload as handle, but with no click, no long press and no button, so
// dispatch never reaches currencyKey from here.
void KeyHandler::act(const std::string& text) {
    const Calculator::StoreCommit commit(calculator_);
    if (commit.storeChangedElsewhere()) StoreReload{screen_}.takeUpChanges();
    run(nullptr, text);
}

void KeyHandler::run(CalculatorButton* key, std::string text) {
    // When the screen takes the key itself, only the tail runs: no dispatch and no refresh.
    if (screen_.ownKey(key, text)) return finish(Ending::tail);
    finish(dispatch(key, text));
}

bool KeyHandler::isCurrencyCode(const std::string& text) const {
    // A currency code is any text equal to an entry in the calculator's currency list.
    const auto& codes = calculator_.currency();
    return std::find(codes.begin(), codes.end(), text) != codes.end();
}

// Rows are tried in profile order and the first whose held text matches decides; a row with an
// empty held text matches any currency code. If that row's condition fails, the text is kept and
// no later row is tried; feedback plays only when the text is swapped.
std::string KeyHandler::remap(CalculatorButton& key, const std::string& text) {
    for (const LongPressRow& row : links_.profile->longPress) {
        if (row.held.empty() ? !isCurrencyCode(text) : row.held != text) continue;
        if (!holds(row.condition, key)) return text;
        screen_.longPressFeedback(key);
        return row.becomes;
    }
    return text;
}

bool KeyHandler::holds(LongPressRow::Condition condition, const CalculatorButton& key) {
    // Every condition but ownCurrencyFromKey is for the screen to judge.
    if (condition != LongPressRow::Condition::ownCurrencyFromKey) return screen_.allows(condition);
    // The key must be tagged 1, the from selection must be OwnCurrency::row, and the list must
    // reach past that row: with the row at 3, at least 4 codes.
    return key.tag == 1 && calculator_.from() == OwnCurrency::row &&
           static_cast<std::int64_t>(calculator_.currency().size()) > OwnCurrency::row;
}

KeyHandler::Ending KeyHandler::dispatch(CalculatorButton* key, const std::string& text) {
    Calculator& c = calculator_;
    // The checks run in order and the first match wins; "ex" stores the own currency's rates
    // except in date mode, and only the tail follows.
    if (text == "ex") {
        if (!c.dateCalculator()) OwnCurrency{c}.storeRates();
        return Ending::tail;
    }
    // Without a send key the ✅ texts fall through to engineKey, which leaves them unhandled and
    // gives only the tail.
    if (links_.sendKey != nullptr && (text == "✅" || text == "✅✅")) return send(text == "✅✅");
    // A currency code acts as a currency key only from a real button and only when the screen has
    // a from key.
    if (key != nullptr && links_.fromKey != nullptr && isCurrencyCode(text)) return currencyKey(*key);
    if (text == "€" || text == "⏎") return switchKeypad(text == "€");
    if (text == "C" || text == "AC") return clearKey(text == "AC");
    if (text == "MS" || text == "ƒ(x)") {
        // Panels open only outside date mode; in either case only the tail runs.
        if (!c.dateCalculator()) screen_.openPanel(text == "MS" ? ScreenPanel::memory : ScreenPanel::functions);
        return Ending::tail;
    }
    if (text == localeDecimalSeparator()) return separatorKey();
    if (text == "𝑑") return dateEquals();
    if (text == "deg" || text == "rad") return degRad();
    if (text == "⚙") return settingsKey();
    if (text == "⇨" || text == reverseConversionKey) return convert(text == reverseConversionKey);
    if (text == "=") return equals();
    if (text == "%%") return loanStart();
    if (text == "𝑖" || text == "𝑚") return loanStep();
    return engineKey(text);
}

KeyHandler::Ending KeyHandler::engineKey(const std::string& text) {
    Calculator& c = calculator_;
    // Each known text maps to calculator calls and a refresh; "(⋯)" opens a parenthesis like "(",
    // and captioned keys are looked up before plain function names and the profile's constants.
    if (text == "M−") c.pressMemoryMinus();
    else if (text == "MR") c.pressMemoryRecall();
    else if (text == "MC") c.pressMemoryClear();
    else if (text == "M+") c.pressMemoryPlus();
    else if (isOneOf(text, {"(", ")", "{", "}"})) c.enterParenthesis(text);
    else if (text == "(⋯)") c.enterParenthesis("(");
    else if (isDigit(text)) c.enterDigit(text);
    else if (text == "±") c.toggleSign();
    else if (isOneOf(text, {"×", "÷", "−", "+"})) c.inputOperator(text);
    else if (auto captioned = captionedFunctionKeys().find(text); captioned != captionedFunctionKeys().end())
        c.enterFunctionKey(captioned->second);
    else if (std::find(functionNames.begin(), functionNames.end(), text) != functionNames.end())
        c.enterFunctionKey(text);
    else if (const auto& constants = links_.profile->constantKeys;
             std::find(constants.begin(), constants.end(), text) != constants.end())
        c.enterFunctionKey(text);
    else
        return Ending::tail;
    return Ending::refresh;
}

KeyHandler::Ending KeyHandler::switchKeypad(bool currency) {
    // The keypad switches, and the choice is stored under showCurrency, only outside date mode and
    // only when the screen has a function key.
    if (!calculator_.dateCalculator() && links_.functionKey != nullptr) {
        screen_.showKeypad(currency);
        SharedSettings::store(SharedSettings::showCurrency, currency);
    }
    return Ending::tail;
}

KeyHandler::Ending KeyHandler::clearKey(bool all) {
    // Date mode is read before clearing, since clearing can end it; the equal key goes back to "="
    // only when this clear ended date mode.
    const bool wasDateMode = calculator_.dateCalculator();
    if (all) calculator_.clearAll();
    else calculator_.clearEntry();
    if (wasDateMode && !calculator_.dateCalculator()) setEqualTitle("=");
    return Ending::refresh;
}

KeyHandler::Ending KeyHandler::separatorKey() {
    // In date mode the separator enters nothing, yet the display still refreshes.
    if (calculator_.dateCalculator()) return Ending::refresh;
    // While the equal key shows "=", the separator tries a date entry: a non-empty result turns
    // the key into "𝑑", an empty one enters nothing.
    if (KeyTitle::shown(links_.equalKey) == "=") {
        if (!calculator_.evaluateDateEntry().empty()) setEqualTitle("𝑑");
    } else {
        calculator_.enterDecimalSeparator();
    }
    return Ending::refresh;
}

KeyHandler::Ending KeyHandler::dateEquals() {
    // The answer is computed, copied and shown before the calculator is cleared; Ending::none
    // keeps finish from refreshing over the cleared state, so the answer stays on the display.
    calculator_.calculateDate();
    copyPrimary(false);
    screen_.refreshDisplay();
    setEqualTitle("=");
    calculator_.clearAll();
    return Ending::none;
}

KeyHandler::Ending KeyHandler::equals() {
    calculator_.evaluateEquals(false, "");
    copyPrimary(false);
    return Ending::refresh;
}

KeyHandler::Ending KeyHandler::degRad() {
    // The new flag is stored right after the toggle, so the shared setting matches the calculator.
    calculator_.toggleDegRad();
    SharedSettings::store(SharedSettings::radiant, calculator_.radiantFlag());
    screen_.refreshDisplay();
    return Ending::tail;
}

KeyHandler::Ending KeyHandler::settingsKey() {
    // The deg/rad key is titled "⚙" before the settings panel opens.
    KeyTitle::set(links_.degRadKey, "⚙");
    screen_.openPanel(ScreenPanel::settings);
    return Ending::tail;
}

KeyHandler::Ending KeyHandler::convert(bool reverse) {
    Calculator& c = calculator_;
    if (c.dateCalculator()) return Ending::tail;
    // A picker's selection replaces the calculator's pair; without one the calculator's own index
    // stays, and the pair is stored before any range check.
    c.chooseCurrencies(links_.fromPicker != nullptr ? links_.fromPicker->selectedRowInComponent(0) : c.from(),
                       links_.toPicker != nullptr ? links_.toPicker->selectedRowInComponent(0) : c.to());
    SharedSettings::store({{SharedSettings::from, c.from()}, {SharedSettings::to, c.to()}});
    const auto rows = static_cast<std::int64_t>(c.currency().size());
    // A picker without rows selects none: there is nothing to convert between.
    bool converted = true;
    // A pair outside 0 to rows−1 keeps converted true, so copyPrimary(true) still writes the
    // primary text or an empty string.
    if (c.from() >= 0 && c.from() < rows && c.to() >= 0 && c.to() < rows) {
        const std::string& from = c.currency()[static_cast<std::size_t>(c.from())];
        const std::string& to = c.currency()[static_cast<std::size_t>(c.to())];
        // reverse swaps the codes: with from at row 0 and to at row 2, it converts row 2's code
        // into row 0's.
        converted = reverse ? c.enterCurrencyConversion(to, from) : c.enterCurrencyConversion(from, to);
    }
    screen_.refreshDisplay();
    // A pair without a rate converts nothing, and nothing is copied.
    if (converted) copyPrimary(true);
    return Ending::tail;
}

KeyHandler::Ending KeyHandler::currencyKey(const CalculatorButton& key) {
    if (calculator_.dateCalculator()) return Ending::tail;
    // Steps the pressed currency key now; retitling the keys and saving are queued for later.
    CurrencyKeys{screen_}.step(key);
    CurrencyKeys::queue(screen_, &CurrencyKeys::updateCurrencyTitlesAndSave);
    return Ending::tail;
}

// "✅" sends the result, "✅✅" the whole calculation; the result is copied either way. In date
// mode the date's answer is sent and date mode ends.
KeyHandler::Ending KeyHandler::send(bool wholeCalculation) {
    Calculator& c = calculator_;
    const bool dateMode = c.dateCalculator();
    // A calculation without a result string delivers nothing, yet the result is still copied.
    if (dateMode) c.calculateDate();
    else c.evaluateEquals(false, "");
    copyPrimary(false);
    if (const auto& text = wholeCalculation ? c.secondaryString() : c.primaryString()) screen_.deliver(*text);
    // Once the guard has expired, nothing more touches the screen.
    if (guard_.expired()) return Ending::none;
    if (!dateMode) return Ending::refresh;
    screen_.refreshDisplay();
    setEqualTitle("=");
    c.clearAll();
    return links_.profile->dateSendEndsWithTail ? Ending::tail : Ending::none;
}

// ---- Loans --------------------------------------------------------------------------------

KeyHandler::Ending KeyHandler::loanStart() {
    Calculator& c = calculator_;
    if (c.dateCalculator()) return Ending::tail;
    const auto& items = c.ostrelo().items;
    // An amount is one number item ("N" or "R") above zero, or exactly zero when the profile
    // accepts it.
    const bool amount = items.size() == 1 && (items[0].type == "N" || items[0].type == "R") &&
                        (items[0].number > 0 || (items[0].number == 0 && links_.profile->loanStartAcceptsZero));
    // A loan in progress ends and "%" applies; a lone amount starts "amount × (" and waits for
    // step 1, the rate; anything else clears credit steps and applies plain "%".
    if (c.creditCurrentStep() != 0) {
        endLoan();
        c.enterFunctionKey("%");
    } else if (amount) {
        c.inputOperator("×");
        c.enterParenthesis("(");
        c.awaitCreditStep(1);
    } else {
        c.endCreditSteps();
        c.enterFunctionKey("%");
    }
    return Ending::refresh;
}

KeyHandler::Ending KeyHandler::loanStep() {
    Calculator& c = calculator_;
    if (c.dateCalculator()) return Ending::tail;
    // Every step, one out of sequence too, refreshes before the tail.
    if (c.creditCurrentStep() + 1 != c.creditNextStep()) {
        endLoan();
        return Ending::refresh;
    }
    c.takeCreditStep();
    const CalculatorLine line = c.ostreloLine();
    // A positive rate at step 1 gets the formula typed after it, and the next step is the months.
    if (c.creditCurrentStep() == 1 && line.type == "N" && line.number > 0) {
        enterLoanFormula(line);
        c.awaitCreditStep(2);
        return Ending::refresh;
    }
    const bool months = c.creditCurrentStep() == 2;
    if (months) {
        // Whole months of 1 or more are negated and two parentheses close the exponent and the
        // divisor: with 1000, 5 and 12 this gives 1000 × (5% ÷ 12) ÷ (1 − (5% ÷ 12 + 1) ^ (−12)).
        if (line.type == "N" && line.number >= 1.0 && line.fraction == 0) {
            c.toggleSign();
            c.enterParenthesis(")");
            c.enterParenthesis(")");
        } else {
            // The exponent times 0: the payment cannot be evaluated and shows the error text.
            c.inputOperator("×");
            c.enterDigit("0");
        }
    }
    endLoan();
    c.evaluateEquals(months, "");
    copyPrimary(false);
    return Ending::refresh;
}

// After amount × ( rate: the rest of  P × (r% ÷ 12) ÷ (1 − (r% ÷ 12 + 1) ^ (  up to the months.
void KeyHandler::enterLoanFormula(const CalculatorLine& rate) {
    Calculator& c = calculator_;
    // The rate is entered again with enterToken, since the formula uses it twice: for a rate of 5
    // the keys add "% ÷ 12 ) ÷ ( 1 − ( 5 % ÷ 12 + 1 ) ^ (".
    c.enterFunctionKey("%");
    c.inputOperator("÷");
    c.enterDigit("1");
    c.enterDigit("2");
    c.enterParenthesis(")");
    c.inputOperator("÷");
    c.enterParenthesis("(");
    c.enterDigit("1");
    c.inputOperator("−");
    c.enterParenthesis("(");
    c.enterToken(rate.digits, rate.fraction, "N", "", rate.number);
    c.enterFunctionKey("%");
    c.inputOperator("÷");
    c.enterDigit("1");
    c.enterDigit("2");
    c.inputOperator("+");
    c.enterDigit("1");
    c.enterParenthesis(")");
    c.enterFunctionKey("^");
    c.enterParenthesis("(");
}

void KeyHandler::endLoan() { calculator_.endCreditSteps(); }

// -------------------------------------------------------------------------------------------

void KeyHandler::finish(Ending ending) {
    // refresh redraws and then runs the tail, tail runs the tail alone, none runs neither; all are
    // skipped once the guard has expired.
    if (guard_.expired()) return;
    if (ending == Ending::refresh) screen_.refreshDisplay();
    if (ending != Ending::none) KeyTail{screen_}.run();
}

void KeyHandler::copyPrimary(bool emptyWhenNone) {
    // With emptyWhenNone the pasteboard is emptied instead of keeping an earlier value.
    if (calculator_.primaryString()) uikit::Pasteboard::general().setString(*calculator_.primaryString());
    else if (emptyWhenNone) uikit::Pasteboard::general().setString("");
}

void KeyHandler::setEqualTitle(const std::string& title) { KeyTitle::set(links_.equalKey, title); }

}  // namespace ostrelo
