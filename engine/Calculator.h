#pragma once

#include "engine/ButtonState.h"
#include "engine/CalculatorLine.h"
#include "engine/CalculatorStack.h"
#include "engine/CalculatorStoreKeeper.h"
#include "engine/EvaluationResult.h"
#include "engine/KeptLineTexts.h"
#include "engine/MemoryCalculatorStack.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrelo {

// The calculation object of one calculator screen. It owns the calculation being
// entered (a stack of typed lines, written through to the suite, and the current line),
// the memory register, the texts and key states the screen shows and the modes that
// change entry, evaluation and display. Screens call one operation per key with the
// key caption and then read the display properties.
//
// The operations live in several sources by family: Calculator.cpp (creation, reload,
// display texts and key states), CalculatorNumberEntry.cpp, CalculatorOperatorEntry.cpp,
// CalculatorClearKeys.cpp, CalculatorFunctionKeys.cpp, CalculatorEvaluation.cpp and
// CalculatorDateMode.cpp (the date-mode branches).
//
// Its calculation, memory register and date state are kept in the store by its
// CalculatorStoreKeeper (one commit per key, unsaved episodes and their retries).
class Calculator {
    // Declared first, so that the store's version is taken before the stacks are loaded.
    CalculatorStoreKeeper keeper_;

public:
    // The 31 currency codes in alphabetical order ("EUR" is 8, "USD" is 29).
    static const std::vector<std::string>& currencyCodes();
    // The row of the user's own currency, right after the listed codes.
    static constexpr std::int64_t ownCurrencyRow = 31;

    // Loads both stacks from the suite (a pending reset is honoured first), makes
    // sure the calculation holds at least one line and refreshes every display text.
    Calculator();
    // An unsaved calculation has a last try at the store; when it fails, the calculation's text
    // goes to the log.
    ~Calculator();
    // Neither copied nor moved: the retry timer of an unsaved calculation, and the screen's links,
    // point at this object. A screen that replaces its calculator makes the new one in the old
    // one's place (std::optional::emplace), after the old one's last try.
    Calculator(const Calculator&) = delete;
    Calculator(Calculator&&) = delete;
    Calculator& operator=(const Calculator&) = delete;
    Calculator& operator=(Calculator&&) = delete;

    // Re-reads both stacks, the current lines and the date mode from the suite and
    // refreshes every display text and key state. A pending reset is applied first.
    // An unsaved calculation is written first; while the store does not take it, the
    // calculation in memory is kept as it is.
    void reloadFromSettings();

    // ---- The store-keeping as the screens use it (CalculatorStoreKeeper) --------------------
    static constexpr std::chrono::milliseconds storeWait = CalculatorStoreKeeper::storeWait;
    // One key's writes in one commit on this calculator's connection.
    class StoreCommit : public CalculatorStoreKeeper::Commit {
    public:
        explicit StoreCommit(Calculator& calculator) : Commit(calculator.keeper_) {}
    };
    using RetryOutcome = CalculatorStoreKeeper::RetryOutcome;
    bool storeAsCreated() const { return keeper_.storeAsCreated(); }
    bool unsaved() const { return keeper_.unsaved(); }
    void observeRetries(std::function<void(RetryOutcome)> observer) { keeper_.observeRetries(std::move(observer)); }
    std::chrono::milliseconds lastStoreWait() const { return keeper_.lastStoreWait(); }

    // Display texts and key states.
    void updatePrimaryString();
    void updateMemoryString();

    // Number entry: "0" to "9" and the locale's decimal separator.
    void enterDigit(const std::string& key);
    void enterDecimalSeparator();
    void toggleSign();

    // Operator entry: "+", "−", "×", "÷".
    void inputOperator(const std::string& op);

    // Clear keys.
    void clearEntry();
    void clearAll();

    // The names a function line holds ("sin", "cos⁻¹", "㏑", "log", ...), and the value of a
    // constant ("𝜋", "𝑒", "𝜑"; none for any other text).
    static bool isFunctionName(const std::string& key);
    static std::optional<double> constantValue(const std::string& symbol);

    // Functions, constants, random numbers, parentheses and the loan key.
    void enterToken(std::int64_t digits, std::int64_t fraction, const std::string& type, const std::string& item,
                    double number);
    void enterFunctionKey(const std::string& key);
    void toggleDegRad();
    void enterParenthesis(const std::string& key);
    void appendSymbolLine(const std::string& item, const std::string& type);
    void pushOpenParenthesis();
    void pushCloseParenthesis();

    // Evaluation and the "=" key.
    void evaluateEquals(bool money, const std::string& unit);

    // The convert key (CalculatorCurrencyConversion.cpp): the whole calculation times the
    // stored rate of the pair, evaluated with money formatting and `to` as the unit. False,
    // with nothing changed, while date mode is on, and when no rate is stored for two
    // different currencies neither of which is the own currency (the "=" key's state then
    // shows the error).
    bool enterCurrencyConversion(const std::string& from, const std::string& to);

    // ---- Date calculator, memory keys, text export and import ------------------------
    // (CalculatorDateMode.cpp, CalculatorMemoryKeys.cpp, CalculatorTextTransfer.cpp)

    // The separator key while date mode is off: turns a typed day and month, or "0.",
    // into a date. Returns `dateString` when the entry has just become a date, else "".
    std::string evaluateDateEntry();
    // The date key "𝑑": the answer into the display texts, then date mode ends.
    void calculateDate();

    // Memory register keys "M+", "M−", "MR", "MC".
    void pressMemoryPlus();
    void pressMemoryMinus();
    void pressMemoryRecall();
    void pressMemoryClear();
    // The dispatcher on the caption; any other text, and every key while date mode is on,
    // does nothing.
    void pressMemoryKey(const std::string& key);

    // Text export for the pasteboard and import of one pasted or handed-over number (no
    // import while date mode is on; a text without a leading number enters 0). False when the
    // text starts with a number too large for a double: nothing is entered.
    std::string resultText() const;
    std::string expressionText() const;
    bool importCalculationText(const std::string& text, bool plainFormat);
    // ---- end of date calculator, memory keys, text export and import ------------------

    // ---- What the screens set (Calculator.cpp) ---------------------------------------------
    // The rows of `currency` converted from and to, as a picker, a currency key or the store
    // chose them (taken as they are: a row outside the list converts nothing).
    void chooseCurrencies(std::int64_t fromRow, std::int64_t toRow);
    // The own currency at `ownCurrencyRow`, in place of one there before.
    void setOwnCurrency(const std::string& code);
    // No own currency: its row leaves the list, and a side on it moves to the row before.
    void clearOwnCurrency();
    // Angles in radians (true) or degrees, as stored; the display texts follow at the next
    // refresh.
    void setRadiantFlag(bool radians);
    // The preferences the calculator follows; the display texts follow at the next refresh.
    void setScientificNotation(bool scientific);
    void setAutoParenthesis(bool automatic);
    // The loan prompts: the step the next "𝑖"/"𝑚" key completes (creditNextStep), the step
    // being completed (creditCurrentStep advances by one), and the end of the prompts (both 0).
    void awaitCreditStep(std::int64_t step);
    void takeCreditStep();
    void endCreditSteps();
    // A calculation rebuilt line by line (a continued activity): the last line off the stack
    // (the current line keeps its values for the line entered in its place), and the reset line
    // when the stack is empty.
    void dropLastLine();
    void enterResetLineWhenEmpty();

    // ---- The state, by its names; only the operations above change it ----------------------
    // The calculation and its current line (always a copy of the last stack line;
    // its `parentheses` is the running count of open parentheses).
    const CalculatorStack& ostrelo() const { return ostrelo_; }
    const CalculatorLine& ostreloLine() const { return ostreloLine_; }
    // The memory register and its last line.
    const MemoryCalculatorStack& memoryOstrelo() const { return memoryOstrelo_; }
    const CalculatorLine& memoryOstreloLine() const { return memoryOstreloLine_; }

    const std::optional<std::string>& primaryString() const { return primaryString_; }
    const std::optional<std::string>& secondaryString() const { return secondaryString_; }
    const std::optional<std::string>& memoryPrimaryString() const { return memoryPrimaryString_; }
    const std::optional<std::string>& buttonClearAllText() const { return buttonClearAllText_; }
    const std::optional<ButtonState>& buttonMemoryRecallColor() const { return buttonMemoryRecallColor_; }
    const std::optional<ButtonState>& buttonEqualColor() const { return buttonEqualColor_; }
    const std::optional<std::string>& decimalSeparator() const { return decimalSeparator_; }
    const std::optional<std::string>& decimalSeparatorPlusMinus() const { return decimalSeparatorPlusMinus_; }
    bool scientificNotation() const { return scientificNotation_; }
    std::int64_t clearCounter() const { return clearCounter_; }
    bool radiantFlag() const { return radiantFlag_; }
    const std::optional<std::string>& radiantText() const { return radiantText_; }
    const std::optional<std::string>& radiantWatchText() const { return radiantWatchText_; }
    bool autoParenthesis() const { return autoParenthesis_; }
    std::int64_t creditNextStep() const { return creditNextStep_; }
    std::int64_t creditCurrentStep() const { return creditCurrentStep_; }
    bool dateCalculator() const { return dateCalculator_; }
    const std::string& dateString() const { return dateString_; }
    const std::string& dateCompleteString() const { return dateCompleteString_; }
    const std::string& dateResultString() const { return dateResultString_; }
    std::int64_t dateDigits() const { return dateDigits_; }
    bool dateError() const { return dateError_; }
    std::int64_t from() const { return from_; }
    std::int64_t to() const { return to_; }
    const std::vector<std::string>& currency() const { return currency_; }

    // Tests set up states that no key sequence reaches.
    friend class CalculatorTestApi;

private:
    // The state behind the accessors above, in their order.
    CalculatorStack ostrelo_;
    CalculatorLine ostreloLine_{"0", "R", 0.0, 1, false, 0, 0};
    MemoryCalculatorStack memoryOstrelo_;
    CalculatorLine memoryOstreloLine_{"0", "R", 0.0, 1, false, 0, 0};
    std::optional<std::string> primaryString_;
    std::optional<std::string> secondaryString_;
    std::optional<std::string> memoryPrimaryString_;
    std::optional<std::string> buttonClearAllText_;
    std::optional<ButtonState> buttonMemoryRecallColor_;
    std::optional<ButtonState> buttonEqualColor_;
    std::optional<std::string> decimalSeparator_;
    std::optional<std::string> decimalSeparatorPlusMinus_;
    bool scientificNotation_ = false;
    std::int64_t clearCounter_ = 0;
    bool radiantFlag_ = false;
    std::optional<std::string> radiantText_;
    std::optional<std::string> radiantWatchText_;
    bool autoParenthesis_ = true;
    std::int64_t creditNextStep_ = 0;
    std::int64_t creditCurrentStep_ = 0;
    bool dateCalculator_ = false;
    std::string dateString_;
    std::string dateCompleteString_;
    std::string dateResultString_;
    std::int64_t dateDigits_ = 0;
    bool dateError_ = false;
    std::int64_t from_ = 0;
    std::int64_t to_ = 0;
    std::vector<std::string> currency_ = currencyCodes();

    // ---- Steps of the operations above (engine only) ---------------------------------------
    // The second line and the "=" key's state afresh.
    void updateSecondaryString();
    void updateEqualButtonState();
    // Number entry's digit on the current number line; operator entry's operator line; the
    // clear keys' removal of the last line.
    void appendDigit(const std::string& key);
    void pushOperatorLine(const std::string& op);
    void popLastLine();
    // Where pushSymbolLine puts its line.
    enum class Placement { append, insertFirst };
    void pushSymbolLine(const std::string& item, const std::string& type, Placement placement);
    void repushLine(const std::string& item, const std::string& type, std::int64_t digits, bool separator,
                    std::int64_t fraction, double number);
    void insertLeadingNumber(std::int64_t digits, std::int64_t fraction, double number);
    // A text evaluated, translated for evaluation, and shown without redundant parentheses, by
    // the calculator's modes.
    EvaluationResult evaluateExpression(const std::string& text) const;
    std::string expressionFormat(const std::string& text) const;
    std::string removeRedundantParentheses(const std::string& text) const;
    // The memory register's lines, and the register recalled into the calculation.
    void pushMemoryOperator(const std::string& op);
    void pushMemoryOpenParenthesis();
    void pushMemoryCloseParenthesis();
    void pushMemoryNumber(std::int64_t digits, std::int64_t fraction, double number);
    void recallMemory();

    // The calculation's evaluation, none while it has no line, and the second line and the "="
    // key's state shown from it.
    std::optional<EvaluationResult> evaluateCalculation() const;
    // The expression text of the calculation's lines, each line's part kept while it stays.
    mutable KeptLineTexts expressionLines_;
    void showSecondaryString(const std::optional<EvaluationResult>& result);
    void showEqualButtonState(const std::optional<EvaluationResult>& result);

    // The locale's decimal separator, read afresh from a new number formatter; none when it has none.
    static std::optional<std::string> localeDecimalSeparator();
    // Appends the current line to the stack (all seven fields).
    void pushCurrentLine();
    // The reset line: "R", empty item, number 0, one digit, at the current parenthesis count.
    void enterResetLine();
    // After loading: the current lines become copies of the stacks' last lines; an empty
    // calculation gets its reset line.
    void takeCurrentLinesFromStacks();
    // clearCounter 0, every stored line removed, count 0, and the reset line.
    void resetCalculation();
    // The display text of the calculation, or of the memory register. The texts of the lines
    // before the last are kept from key to key (the last line is shown as typed).
    std::string calculationText() const;
    // The texts of the first `count` lines as shown when other lines follow them (the whole
    // equation of "="), kept from key to key.
    const std::string& followedLinesText(std::size_t count) const;
    mutable KeptLineTexts shownLines_;
    std::string memoryText() const;
    // The operator rule by the current line's type, without refresh.
    void applyOperatorTokenRule(const std::string& op);
    // The digit rule by the current line's type, without refresh.
    void applyDigitByLineType(const std::string& key);
    // The rule of one function key (not the loan key), without refresh.
    void applyFunctionKey(const std::string& key);
    void applyRandomRule();
    void applyReciprocal();
    void reciprocalOfWhole();
    void enterLoanKey();
    // Removes the last digit of the current number line as typed.
    void removeLastDigit();

    // Date-mode seams: the date calculator fills these in.
    void enterDigitInDateMode(const std::string& key);
    void inputOperatorInDateMode(const std::string& op);
    void clearEntryDateStep();
    void reloadDateTexts();
    void rebuildDateTexts();
    // Leaves date mode and stores that; `keepDateString` as the clear keys do.
    void endDateMode(bool keepDateString);

    // ---- Date calculator helpers (CalculatorDateMode.cpp, CalculatorMemoryKeys.cpp) -----
    // The first line read as a date: day and month as typed and as numbers, the year
    // digits and the date texts. Every length cut from the line is kept within its text.
    struct DateReading {
        std::int64_t day = 0;
        std::int64_t month = 0;
        std::string monthDigits;   // the month as typed ("03")
        std::string yearDigits;    // the digits after day and month, as shown
        std::string dateString;    // "24.12."
        std::string fullDateText;  // "24.12.2026"
    };
    DateReading readDateLine() const;
    // Completes a first line typed without a year with the current year.
    void completeYearOfFirstLine();
    // The text of a stack line as the date texts show it.
    std::string dateLineText(std::size_t index) const;
    // The first line's date plus or minus the third line's days, "24.12.2026" + 10 -> "3.1.2027".
    std::optional<std::string> shiftedDateText(const DateReading& reading) const;
    // Makes `line` the register's last line and appends it to the register.
    void storeMemoryLine(const CalculatorLine& line);
    void pushMemoryCopyOfLine(const CalculatorLine& line);
    void applyMemoryPlusMinus(const std::string& key);
    void applyMemoryRecall();
    // ---- end of date calculator helpers --------------------------------------------------
};

}  // namespace ostrelo
