/*
 * Builds, reloads and shows one calculator screen's calculation. The constructor and
 * reloadFromSettings both fill the two stacks from the store, copy their last lines into the
 * current lines and then refresh every text, so the current lines must be set before any display
 * text is read. updatePrimaryString derives all display texts and key states from the stack, the
 * current line and the modes, evaluating the calculation once for both the second line and the "="
 * key. The setters only store values, and the display follows at the next refresh. Texts of lines
 * before the last are kept between keys in KeptLineTexts caches.
 */
#include "engine/Calculator.h"

#include "engine/LineFormatter.h"
#include "engine/SharedSettings.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NumberFormatter.h"

#include <array>

namespace ostrelo {

// A function-local static, built on the first call and shared by every calculator; its 31 entries
// put "ZAR" at row 30, so the own currency at ownCurrencyRow 31 comes right after it.
const std::vector<std::string>& Calculator::currencyCodes() {
    static const std::vector<std::string> codes{
        "AUD", "BGN", "BRL", "CAD", "CHF", "CNY", "CZK", "DKK", "EUR", "GBP", "HKD",
        "HUF", "IDR", "ILS", "INR", "ISK", "JPY", "KRW", "MXN", "MYR", "NOK", "NZD",
        "PHP", "PLN", "RON", "SEK", "SGD", "THB", "TRY", "USD", "ZAR"};
    return codes;
}

// keeper_ is built first and is handed references to both stacks and the date fields, plus
// callbacks for the calculation's text and for a reload, so it can reach this object's state
// later.
Calculator::Calculator()
    : keeper_({ostrelo_, memoryOstrelo_, dateCalculator_, dateDigits_, [this] { return calculationText(); },
               [this] { reloadFromSettings(); }}) {
    // `ostrelo` has been loaded by its own initialiser, which consumes a pending reset
    // before the memory register is read.
    auto [memoryItems, memoryCount] = MemoryCalculatorStack::loadMemoryItems();
    memoryOstrelo_.items = std::move(memoryItems);
    memoryOstrelo_.userDefaultsCount = memoryCount;

    // The current lines come from the loaded stacks before the texts are built, because
    // updatePrimaryString reads ostreloLine_.
    takeCurrentLinesFromStacks();
    updatePrimaryString();
    updateMemoryString();
}

Calculator::~Calculator() { keeper_.lastTry(); }

void Calculator::reloadFromSettings() {
    // When the keeper is not ready, the call returns with the stacks, the current lines and every
    // display text left as they were.
    if (!keeper_.readyToReload()) return;
    // A pending reset is applied before the lines are read, exactly as on creation:
    // reading the old lines first and honouring the reset afterwards would keep the
    // forgotten calculation in memory and store it again with the next push.
    ostrelo_ = CalculatorStack();
    memoryOstrelo_.loadMemoryHonouringReset();

    takeCurrentLinesFromStacks();

    // The date mode and its digit count come from the shared settings. When the mode is off, date
    // mode is ended without keeping the date string; when it is on, the date texts are rebuilt
    // from the lines.
    const auto stored = CalculatorStoreKeeper::storedDateMode(*SharedSettings::open());
    dateCalculator_ = stored.mode;
    dateDigits_ = stored.digits;
    if (!dateCalculator_) {
        endDateMode(false);
    } else {
        reloadDateTexts();
    }

    updatePrimaryString();
    updateMemoryString();
}

// ---------------------------------------------------------------------------------------
// Shared steps

void Calculator::takeCurrentLinesFromStacks() {
    // An empty memory register leaves memoryOstreloLine_ as it was, while an empty calculation
    // gets its reset line in the next step.
    if (!ostrelo_.items.empty()) ostreloLine_ = ostrelo_.items.back();
    if (!memoryOstrelo_.items.empty()) memoryOstreloLine_ = memoryOstrelo_.items.back();
    enterResetLineWhenEmpty();
}

void Calculator::enterResetLineWhenEmpty() {
    if (!ostrelo_.items.empty()) return;
    // The count is zeroed first because the reset line is entered at the current parenthesis
    // count.
    ostreloLine_.parentheses = 0;
    enterResetLine();
}

void Calculator::dropLastLine() { ostrelo_.popLine(); }

// ---------------------------------------------------------------------------------------
// What the screens set

void Calculator::chooseCurrencies(std::int64_t fromRow, std::int64_t toRow) {
    from_ = fromRow;
    to_ = toRow;
}

void Calculator::setOwnCurrency(const std::string& code) {
    // Cutting the list back to 31 entries drops any earlier own currency before the new one is
    // appended. For example, a list of 32 becomes 31 entries and then 32 again, with the new code
    // at row 31.
    const auto row = static_cast<std::size_t>(ownCurrencyRow);
    if (currency_.size() > row) currency_.resize(row);
    currency_.push_back(code);
}

void Calculator::clearOwnCurrency() {
    const auto row = static_cast<std::size_t>(ownCurrencyRow);
    if (currency_.size() > row) currency_.resize(row);
    // A side on the removed row moves to row 30, the last listed code.
    if (from_ == ownCurrencyRow) from_ = ownCurrencyRow - 1;
    if (to_ == ownCurrencyRow) to_ = ownCurrencyRow - 1;
}

void Calculator::setRadiantFlag(bool radians) { radiantFlag_ = radians; }

void Calculator::setScientificNotation(bool scientific) { scientificNotation_ = scientific; }

void Calculator::setAutoParenthesis(bool automatic) { autoParenthesis_ = automatic; }

void Calculator::awaitCreditStep(std::int64_t step) { creditNextStep_ = step; }

void Calculator::takeCreditStep() { creditCurrentStep_ += 1; }

void Calculator::endCreditSteps() {
    creditNextStep_ = 0;
    creditCurrentStep_ = 0;
}

std::optional<std::string> Calculator::localeDecimalSeparator() {
    foundation::NumberFormatter formatter;
    std::string separator = formatter.decimalSeparator();
    // An empty separator from the formatter is reported as none.
    if (separator.empty()) return std::nullopt;
    return separator;
}

void Calculator::pushCurrentLine() {
    const CalculatorLine& line = ostreloLine_;
    ostrelo_.pushLine(line.item, line.type, line.digits, line.separator, line.fraction, line.parentheses,
                     line.number);
}

// The arguments are digits 1, fraction 0, type "R", an empty item and the number 0.
void Calculator::enterResetLine() { enterToken(1, 0, "R", "", 0.0); }

void Calculator::resetCalculation() {
    clearCounter_ = 0;
    ostrelo_.clearStack();
    ostreloLine_.parentheses = 0;
    enterResetLine();
}

// ---------------------------------------------------------------------------------------
// Display texts and key states

std::string Calculator::calculationText() const {
    const auto& lines = ostrelo_.items;
    // A calculation made only of the reset line is formatted on its own and does not go through
    // the kept texts.
    if (lines.size() == 1 && lines.front().type == "R") {
        const CalculatorLine& line = lines.front();
        return LineFormatter::formatLine(line.item, line.type, line.digits, line.separator, line.fraction, 1,
                                         line.number, scientificNotation_, false, false);
    }
    if (lines.empty()) return {};
    // Every line but the last comes from the kept texts; only the last line is formatted afresh on
    // each call, as typed.
    std::string text = followedLinesText(lines.size() - 1);
    const CalculatorLine& last = lines.back();
    text += LineFormatter::formatLine(last.item, last.type, last.digits, last.separator, last.fraction, 0, last.number,
                                      scientificNotation_, true, false);
    return text;
}

const std::string& Calculator::followedLinesText(std::size_t count) const {
    // A line followed by others is shown the same whatever follows it.
    const bool scientific = scientificNotation_;
    // The key given with the lines is the locale identifier plus ";E" for scientific notation or
    // ";D" otherwise, so the kept texts are joined under both the locale and the notation.
    return shownLines_.joined(ostrelo_, count, foundation::Locale::currentIdentifier() + (scientific ? ";E" : ";D"),
                              [scientific](const CalculatorLine& line) {
                                  return LineFormatter::formatLine(line.item, line.type, line.digits, line.separator,
                                                                   line.fraction, 1, line.number, scientific, true,
                                                                   false);
                              });
}

std::string Calculator::memoryText() const {
    const auto& lines = memoryOstrelo_.items;
    if (lines.size() == 1 && lines.front().type == "R") {
        const CalculatorLine& line = lines.front();
        return LineFormatter::memoryLineText(line.item, line.type, line.digits, line.separator, line.fraction, 1,
                                             line.number, scientificNotation_, false);
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CalculatorLine& line = lines[i];
        // `after` counts the lines that follow this one. With three lines it is 2, 1 and then 0.
        auto after = static_cast<std::int64_t>(lines.size() - 1 - i);
        text += LineFormatter::memoryLineText(line.item, line.type, line.digits, line.separator, line.fraction,
                                              after, line.number, scientificNotation_, true);
    }
    return text;
}

void Calculator::updatePrimaryString() {
    primaryString_ = calculationText();
    // The second line and the "=" key's state share one evaluation of the calculation.
    const std::optional<EvaluationResult> result = evaluateCalculation();
    showSecondaryString(result);
    showEqualButtonState(result);

    decimalSeparator_ = localeDecimalSeparator();
    buttonClearAllText_ = "C";

    const std::string& type = ostreloLine_.type;
    // On a number line whose separator is already typed, the separator key becomes "±"; otherwise
    // it shows the locale's separator. A reset line holding a nonzero number shows "±" and makes
    // the clear key read "AC".
    if (type == "N") {
        decimalSeparatorPlusMinus_ = ostreloLine_.separator ? std::optional<std::string>("±") : decimalSeparator_;
    } else if (type == "R") {
        if (ostreloLine_.number != 0.0) {
            decimalSeparatorPlusMinus_ = "±";
            buttonClearAllText_ = "AC";
        } else {
            decimalSeparatorPlusMinus_ = decimalSeparator_;
        }
    } else if (type == "F" || type == "√" || type == ")" || type == "^" || type == "²" || type == "(" ||
               type == "O" || type == "%" || type == "!") {
        // A "²" line (it can arrive through a restore) is titled as after "^".
        decimalSeparatorPlusMinus_ = decimalSeparator_;
    }

    if (buttonClearAllText_ == "C") {
        // Each refresh lowers a positive counter by one, and the key turns to "AC" only when the
        // counter is still at least 5 afterwards. A counter of 7 becomes 6, then "AC" and 0; a
        // counter of 3 becomes 2 and the key stays "C".
        if (clearCounter_ >= 1) {
            clearCounter_ -= 1;
            if (clearCounter_ >= 5) {
                buttonClearAllText_ = "AC";
                clearCounter_ = 0;
            }
        }
        // A calculation of one line holding a single digit 0 also shows "AC".
        if (ostrelo_.lineCount() == 1 && ostreloLine_.number == 0.0 && ostreloLine_.digits == 1) {
            buttonClearAllText_ = "AC";
        }
    }

    // The tokens end in "(", so "sinh(" never matches "sin(". Trigonometric names show the angle
    // mode, hyperbolic ones alone force radians, and otherwise the key shows "⚙" while the watch
    // text still shows the mode.
    static const std::array<const char*, 6> trigonometric{"sin(", "cos(", "tan(", "sin⁻¹(", "cos⁻¹(", "tan⁻¹("};
    static const std::array<const char*, 6> hyperbolic{"sinh(", "cosh(", "tanh(", "sinh⁻¹(", "cosh⁻¹(",
                                                       "tanh⁻¹("};
    const std::string& shown = *primaryString_;
    auto containsAny = [&shown](const std::array<const char*, 6>& tokens) {
        for (const char* token : tokens) {
            if (shown.find(token) != std::string::npos) return true;
        }
        return false;
    };
    if (containsAny(trigonometric)) {
        radiantText_ = radiantFlag_ ? "rad" : "deg";
        radiantWatchText_ = radiantText_;
    } else if (containsAny(hyperbolic)) {
        radiantFlag_ = true;
        radiantText_ = "rad";
        radiantWatchText_ = "rad";
    } else {
        radiantText_ = "⚙";
        radiantWatchText_ = radiantFlag_ ? "rad" : "deg";
    }

    // Date mode replaces both lines and the "=" key's state after everything above has been
    // computed.
    if (dateCalculator_) {
        primaryString_ = dateCompleteString_;
        secondaryString_ = dateResultString_;
        buttonEqualColor_ = dateError_ ? ButtonState::error : ButtonState::success;
    }
}

void Calculator::updateSecondaryString() {
    // With fewer than two lines the second line is cleared without evaluating anything.
    showSecondaryString(ostrelo_.lineCount() < 2 ? std::nullopt : evaluateCalculation());
}

void Calculator::updateEqualButtonState() { showEqualButtonState(evaluateCalculation()); }

std::optional<EvaluationResult> Calculator::evaluateCalculation() const {
    if (ostrelo_.items.empty()) return std::nullopt;
    // The expression text is joined from the kept line texts under an empty key, each line turned
    // into text by CalculatorLine::expressionText.
    return evaluateExpression(expressionLines_.joined(ostrelo_, ostrelo_.items.size(), "", [](const CalculatorLine& line) {
        return CalculatorLine::expressionText(line);
    }));
}

void Calculator::showSecondaryString(const std::optional<EvaluationResult>& result) {
    // The second line stays blank for a single line, for no result, and for an "ERROR" or "FAILED"
    // status.
    if (ostrelo_.lineCount() < 2 || !result || result->status == "ERROR" || result->status == "FAILED") {
        secondaryString_ = "";
        return;
    }
    double value = result->value == 0.0 ? 0.0 : result->value;  // no negative zero
    secondaryString_ = LineFormatter::formatLine("", "N", 0, true, 0, 1, value, scientificNotation_, false, false);
}

void Calculator::showEqualButtonState(const std::optional<EvaluationResult>& result) {
    buttonEqualColor_ = !result || result->status == "ERROR" || result->status == "FAILED" ? ButtonState::error
                                                                                           : ButtonState::success;
}

void Calculator::updateMemoryString() {
    if (memoryOstrelo_.items.empty()) {
        memoryPrimaryString_ = "";
        buttonMemoryRecallColor_ = ButtonState::memoryEmpty;
        return;
    }
    EvaluationResult result = evaluateExpression(memoryOstrelo_.memoryItemsText());
    // A single memory line, or a register that fails to evaluate, is shown as its text alone;
    // otherwise the text, with redundant parentheses removed, is followed by "=" and the formatted
    // value.
    if (result.status == "ERROR" || result.status == "FAILED" || memoryOstrelo_.items.size() == 1) {
        memoryPrimaryString_ = memoryText();
    } else {
        memoryPrimaryString_ = removeRedundantParentheses(memoryText()) + "=" +
                              LineFormatter::memoryLineText("", "N", 0, true, 0, 1, result.value,
                                                            scientificNotation_, false);
    }
    buttonMemoryRecallColor_ = ButtonState::memoryNotEmpty;
}

}  // namespace ostrelo
