// Functions, constants, random numbers, parentheses, the reciprocal and the loan key.

#include "engine/Calculator.h"

#include "platform/foundation/RandomSource.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace ostrelo {

namespace {

// A key symbol paired with the value that is entered in its place; findConstant matches a key
// against the symbol exactly.
struct Constant {
    std::string_view symbol;
    double value;
};

// The three constant keys: any other key falls through to the function-name test in
// applyFunctionKey.
constexpr std::array<Constant, 3> constants{{
    {"𝜋", 3.141592653589793},
    {"𝜑", 1.618033988749895},
    {"𝑒", 2.718281828459045},
}};

// Each name is compared whole, so "sin⁻¹" is its own entry and is not read as "sin" with a suffix.
constexpr std::array<std::string_view, 14> functionNames{
    "sin", "cos", "tan", "㏑", "sinh", "cosh", "tanh", "sin⁻¹", "cos⁻¹", "tan⁻¹", "sinh⁻¹", "cosh⁻¹", "tanh⁻¹", "log"};

// The digits of `n` as typed, without its sign.
std::int64_t decimalDigitCount(std::int64_t n) {
    // Divides toward zero until one digit is left, e.g. 4095 → 409 → 40 → 4 gives 4, and 0 or -7
    // give 1.
    std::int64_t count = 1;
    while (n <= -10 || n >= 10) {
        n /= 10;
        count += 1;
    }
    return count;
}

// Returns a pointer into the static array, which stays valid for the whole program, or null when
// no symbol equals the key.
const Constant* findConstant(const std::string& key) {
    for (const Constant& constant : constants) {
        if (key == constant.symbol) return &constant;
    }
    return nullptr;
}

// The whole numbers that the random integer key can draw below: 1 ... 2^32 - 1.
constexpr double randomBoundLimit = 4294967296.0;  // 2^32

}  // namespace

// Decides whether applyFunctionKey turns a key into a name line of type "F" followed by an open
// parenthesis.
bool Calculator::isFunctionName(const std::string& key) {
    for (std::string_view name : functionNames) {
        if (key == name) return true;
    }
    return false;
}

// Gives an empty optional for any symbol that is not among the constants.
std::optional<double> Calculator::constantValue(const std::string& symbol) {
    const Constant* constant = findConstant(symbol);
    if (constant == nullptr) return std::nullopt;
    return constant->value;
}

// ---------------------------------------------------------------------------------------
// Line builders

void Calculator::enterToken(std::int64_t digits, std::int64_t fraction, const std::string& type,
                            const std::string& item, double number) {
    ostreloLine_.item = item;
    ostreloLine_.type = type;
    ostreloLine_.number = number;
    ostreloLine_.digits = digits;
    ostreloLine_.fraction = fraction;
    // The separator is set exactly when there is a fraction, so a whole number such as 2 (fraction
    // 0) has none.
    ostreloLine_.separator = fraction > 0;
    pushCurrentLine();
}

void Calculator::pushSymbolLine(const std::string& item, const std::string& type, Placement placement) {
    ostreloLine_.item = item;
    ostreloLine_.type = type;
    // The numeric fields are zeroed so that a symbol line carries no value left from the line
    // before it.
    ostreloLine_.number = 0.0;
    ostreloLine_.digits = 0;
    ostreloLine_.separator = false;
    ostreloLine_.fraction = 0;
    if (placement == Placement::append) {
        pushCurrentLine();
    } else {
        // Inserted lines go to the front with the current parenthesis count; ostreloLine_ still
        // takes the symbol's fields in both cases.
        ostrelo_.insertFirstLine(item, type, 0, false, 0, ostreloLine_.parentheses, 0.0);
    }
}

void Calculator::appendSymbolLine(const std::string& item, const std::string& type) {
    pushSymbolLine(item, type, Placement::append);
}

void Calculator::repushLine(const std::string& item, const std::string& type, std::int64_t digits, bool separator,
                            std::int64_t fraction, double number) {
    ostreloLine_.item = item;
    ostreloLine_.type = type;
    ostreloLine_.number = number;
    ostreloLine_.digits = digits;
    // Unlike enterToken, the separator is restored as it was stored rather than derived from the
    // fraction.
    ostreloLine_.separator = separator;
    ostreloLine_.fraction = fraction;
    pushCurrentLine();
}

void Calculator::insertLeadingNumber(std::int64_t digits, std::int64_t fraction, double number) {
    ostreloLine_.item = "";
    ostreloLine_.type = "N";
    ostreloLine_.number = number;
    ostreloLine_.digits = digits;
    ostreloLine_.fraction = fraction;
    ostreloLine_.separator = fraction > 0;
    // Puts a number in front of the stack without pushCurrentLine; the reciprocal uses it to place
    // the leading 1.
    ostrelo_.insertFirstLine("", "N", digits, fraction > 0, fraction, ostreloLine_.parentheses, number);
}

void Calculator::pushOpenParenthesis() {
    // The count is raised before the push, so the stored "(" line carries its own depth.
    ostreloLine_.parentheses += 1;
    pushSymbolLine("(", "(", Placement::append);
}

void Calculator::pushCloseParenthesis() {
    // A ")" with no open group is dropped, which keeps the count at zero or above.
    if (ostreloLine_.parentheses < 1) return;
    ostreloLine_.parentheses -= 1;
    pushSymbolLine(")", ")", Placement::append);
}

// ---------------------------------------------------------------------------------------
// Keys

void Calculator::toggleDegRad() {
    // Flips only the angle mode and redraws; the lines already entered stay as they are.
    radiantFlag_ = !radiantFlag_;
    updatePrimaryString();
}

void Calculator::enterFunctionKey(const std::string& key) {
    // It is constructed before the date-mode check, so it spans every return below.
    const StoreCommit operation(*this);
    if (dateCalculator_) return;
    // "𝑖" runs the loan prompts instead, and enterLoanKey redraws on its own.
    if (key == "𝑖") {
        enterLoanKey();
        return;
    }
    applyFunctionKey(key);
    updatePrimaryString();
}

void Calculator::applyFunctionKey(const std::string& key) {
    // Copied rather than referenced, because the branches push lines that overwrite
    // ostreloLine_.type.
    const std::string type = ostreloLine_.type;
    // Number or result lines can be replaced or wrapped, closing lines need an implicit "×", and
    // operand starts take a value directly.
    const bool numberOrResult = type == "N" || type == "R";
    const bool closing = type == ")" || type == "!" || type == "%";
    const bool operandStart = type == "O" || type == "(" || type == "√";

    auto randomFraction = [this] { enterToken(9, 8, "N", "", foundation::RandomSource::fraction()); };
    // Takes the last line x off, puts the new lines in its place and x (unless it is zero) behind them.
    auto wrap = [this](auto&& pushNewLines) {
        // Example: with "2 + 5", the "√" key pops 5, pushes √ and pushes 5 back, giving "2 + √5";
        // after "^" it gives "^ ( √5"; a zero x is dropped, so "√" stands alone.
        auto x = ostrelo_.popLine();
        if (!x) return;
        if (!ostrelo_.items.empty() && ostrelo_.items.back().type == "^") pushOpenParenthesis();
        pushNewLines();
        if (x->number != 0.0) repushLine(x->item, x->type, x->digits, x->separator, x->fraction, x->number);
    };

    if (key == "^") {
        if (numberOrResult || type == ")" || type == "!") appendSymbolLine("^", "^");
    } else if (key == "²") {
        if (numberOrResult || type == ")") {
            appendSymbolLine("^", "^");
            // "²" is the power sign followed by 2, entered as a one-digit number.
            enterToken(1, 0, "N", "", 2.0);
        }
    } else if (key == "%") {
        if (numberOrResult || type == ")" || type == "!") appendSymbolLine("%", "%");
    } else if (key == "!") {
        if (numberOrResult || type == ")" || type == "%") appendSymbolLine("!", "!");
    } else if (key == "√") {
        if (numberOrResult) {
            wrap([this] { appendSymbolLine("√", "√"); });
        } else if (closing) {
            pushOperatorLine("×");
            appendSymbolLine("√", "√");
        } else if (operandStart) {
            appendSymbolLine("√", "√");
        } else if (type == "^") {
            // After "^" a group is opened first, so the exponent is everything that follows rather
            // than only the root.
            pushOpenParenthesis();
            appendSymbolLine("√", "√");
        }
    } else if (const Constant* constant = findConstant(key)) {
        std::string symbol(constant->symbol);
        if (numberOrResult) {
            // A constant replaces the number just typed instead of following it.
            ostrelo_.popLine();
            enterToken(9, 8, "N", symbol, constant->value);
        } else if (closing) {
            pushOperatorLine("×");
            enterToken(9, 8, "N", symbol, constant->value);
        } else if (operandStart) {
            enterToken(9, 8, "N", symbol, constant->value);
        } else if (type == "^") {
            pushOpenParenthesis();
            enterToken(9, 8, "N", symbol, constant->value);
        }
    } else if (isFunctionName(key)) {
        auto nameAndParenthesis = [this, &key] {
            appendSymbolLine(key, "F");
            pushOpenParenthesis();
        };
        if (numberOrResult) {
            wrap(nameAndParenthesis);
        } else if (closing) {
            pushOperatorLine("×");
            nameAndParenthesis();
        } else if (type == "O" || type == "(") {
            nameAndParenthesis();
        } else if (type == "√" || type == "^") {
            pushOpenParenthesis();
            nameAndParenthesis();
        }
    } else if (key == "@") {
        if (numberOrResult) {
            // "@" replaces a number with a random fraction, whereas "#" uses that number as a
            // bound.
            ostrelo_.popLine();
            randomFraction();
        } else if (closing) {
            pushOperatorLine("×");
            randomFraction();
        } else if (operandStart || type == "^") {
            randomFraction();
        }
    } else if (key == "#" || key == "rand") {
        if (numberOrResult) {
            applyRandomRule();
        } else if (type == ")") {
            // A value follows a group only behind an operator, as after "@" or a function key.
            pushOperatorLine("×");
            randomFraction();
        } else if (operandStart || type == "^" || type == "F") {
            randomFraction();
        }
    } else if (key == "∕") {
        applyReciprocal();
    }
    // Any other key only refreshes the display.
}

void Calculator::applyRandomRule() {
    if (ostrelo_.items.empty()) return;
    double x = ostrelo_.items.back().number;
    // A negative, non-finite or too large number gives no bound to draw below: refused.
    if (!(x >= 0.0) || !std::isfinite(x) || x >= randomBoundLimit) return;
    ostrelo_.popLine();
    // A bound in [0, 1) has no whole number to draw below, so a fraction is drawn instead.
    if (x < 1.0) {
        enterToken(9, 8, "N", "", foundation::RandomSource::fraction());
        return;
    }
    // Truncation first: 6.9 becomes the bound 6, and the result is entered as a whole number of
    // decimalDigitCount digits.
    auto bound = static_cast<std::uint32_t>(std::trunc(x));
    std::uint32_t r = foundation::RandomSource::uniform(bound);
    enterToken(decimalDigitCount(r), 0, "N", "", static_cast<double>(r));
}

void Calculator::applyReciprocal() {
    // Works only when no group is open.
    if (ostreloLine_.parentheses != 0) return;
    const std::string& type = ostreloLine_.type;
    if (type == "N" || type == "R") {
        // Example: "4" becomes "1 ÷ 4": "÷" and then 1 are put in front, and x is popped and
        // entered again, so the last line is a fresh "N" even when it was an "R".
        if (ostrelo_.lineCount() == 1) {
            CalculatorLine x = ostrelo_.items.back();
            pushSymbolLine("÷", "O", Placement::insertFirst);
            insertLeadingNumber(1, 0, 1.0);
            ostrelo_.popLine();
            enterToken(x.digits, x.fraction, "N", "", x.number);
        } else {
            reciprocalOfWhole();
        }
    } else if (type == ")" || type == "!" || type == "%") {
        reciprocalOfWhole();
    }
}

void Calculator::reciprocalOfWhole() {
    // The count is set to 1 before "(" is put in front so that this line stores depth 1;
    // pushCloseParenthesis brings it back to 0, so "2 + 3" becomes "1 ÷ ( 2 + 3 )".
    ostreloLine_.parentheses = 1;
    pushSymbolLine("(", "(", Placement::insertFirst);
    pushSymbolLine("÷", "O", Placement::insertFirst);
    insertLeadingNumber(1, 0, 1.0);
    pushCloseParenthesis();
}

void Calculator::enterLoanKey() {
    // The two counters step through (0,0) principal, (1,0) rate and (2,1) months; any other pair
    // starts over.
    if (creditNextStep_ == 0 && creditCurrentStep_ == 0) {
        // The principal.
        const bool single = ostrelo_.lineCount() == 1;
        const bool numberOrResult = ostreloLine_.type == "N" || ostreloLine_.type == "R";
        // Only a lone non-negative number is taken; "× (" is appended and the rate is awaited.
        if (single && numberOrResult && ostreloLine_.number >= 0.0) {
            inputOperator("×");
            enterParenthesis("(");
            creditNextStep_ = 1;
        } else {
            creditNextStep_ = 0;
            creditCurrentStep_ = 0;
        }
        updatePrimaryString();
        return;
    }
    if (creditNextStep_ == 1 && creditCurrentStep_ == 0) {
        // The annual interest rate in percent.
        creditCurrentStep_ = 1;
        if (ostreloLine_.type == "N" && ostreloLine_.number > 0.0) {
            // The rate is copied before the "%" line overwrites ostreloLine_.
            const CalculatorLine rate = ostreloLine_;
            // This builds "rate % ÷ 12 ) ÷ ( 1 − ( rate % ÷ 12 + 1 ) ^ (", with one group left
            // open for the exponent.
            appendSymbolLine("%", "%");
            inputOperator("÷");
            enterDigit("1");
            enterDigit("2");
            enterParenthesis(")");
            inputOperator("÷");
            enterParenthesis("(");
            enterDigit("1");
            inputOperator("−");
            enterParenthesis("(");
            enterToken(rate.digits, rate.fraction, "N", "", rate.number);
            appendSymbolLine("%", "%");
            inputOperator("÷");
            enterDigit("1");
            enterDigit("2");
            inputOperator("+");
            enterDigit("1");
            enterParenthesis(")");
            appendSymbolLine("^", "^");
            enterParenthesis("(");
            creditNextStep_ = 2;
            updatePrimaryString();
        } else {
            creditNextStep_ = 0;
            creditCurrentStep_ = 0;
            // A rate that is not positive ends the prompts and evaluates what has been typed.
            evaluateEquals(false, "");
        }
        return;
    }
    if (creditNextStep_ == 2 && creditCurrentStep_ == 1) {
        // The number of months.
        if (ostreloLine_.type == "N" && ostreloLine_.number >= 1.0 && ostreloLine_.fraction == 0) {
            // A whole number of months is negated and both open groups are closed: P × (r% ÷ 12) ÷
            // (1 − (r% ÷ 12 + 1)^(−n)).
            toggleSign();
            enterParenthesis(")");
            enterParenthesis(")");
        } else {
            // Any other month entry appends "× 0" before the evaluation.
            inputOperator("×");
            enterDigit("0");
        }
        creditNextStep_ = 0;
        creditCurrentStep_ = 0;
        evaluateEquals(true, "");
        return;
    }
    // Counters in no state of the loan prompts: start over.
    creditNextStep_ = 0;
    creditCurrentStep_ = 0;
    updatePrimaryString();
}

// ---------------------------------------------------------------------------------------
// Parentheses

void Calculator::enterParenthesis(const std::string& key) {
    const StoreCommit operation(*this);
    if (dateCalculator_) return;
    const std::string type = ostreloLine_.type;
    // These are the line types after which a group can be closed.
    const bool operand = type == "N" || type == "R" || type == ")" || type == "!" || type == "%";
    if (key == "(") {
        if (type == "O" || type == "√" || type == "F" || type == "(" || type == "^") {
            pushOpenParenthesis();
        } else if (type == "N" || type == ")" || type == "!" || type == "%") {
            pushOperatorLine("×");
            pushOpenParenthesis();
        } else if (type == "R") {
            // A zero result is removed and the group starts in its place; any other result is
            // multiplied.
            if (ostreloLine_.number != 0.0) {
                pushOperatorLine("×");
                pushOpenParenthesis();
            } else {
                ostrelo_.popLine();
                pushOpenParenthesis();
            }
        }
    } else if (key == ")") {
        if (operand) pushCloseParenthesis();
    } else if (key == "}") {
        if (operand) {
            ostreloLine_.parentheses += 1;
            // "}" puts "(" in front one level deeper and closes it at the end, so "2 + 3" becomes
            // "( 2 + 3 )".
            ostrelo_.insertFirstLine("(", "(", 0, false, 0, ostreloLine_.parentheses, 0.0);
            pushCloseParenthesis();
        }
    } else if (key == "{") {
        ostreloLine_.parentheses += 1;
        // "{" opens a group in front without closing it.
        ostrelo_.insertFirstLine("(", "(", 0, false, 0, ostreloLine_.parentheses, 0.0);
        // The stored last line carries the new count, so that a reload keeps the group open.
        if (ostrelo_.popLine()) pushCurrentLine();
    }
    updatePrimaryString();
}

}  // namespace ostrelo
