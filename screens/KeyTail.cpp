#include "screens/KeyTail.h"

#include "engine/Calculator.h"
#include "screens/CalculatorScreen.h"
#include "screens/DisplayRefresh.h"
#include "screens/KeyTitle.h"

#include <cstdint>

namespace ostrelo {

KeyTail::KeyTail(CalculatorScreen& screen)
    : screen_(screen), links_(screen.links()), calculator_(*links_.calculator), guard_(links_.guard) {}

// Whether the calculation has the shape a waiting loan step expects: the formula up to its
// open parenthesis (3 lines for the rate, 22 for the months), or that and one number typed.
bool KeyTail::loanStepDue(int step) const {
    const std::int64_t lines = step == 1 ? 3 : 22;
    const CalculatorLine& line = calculator_.ostreloLine();
    const std::int64_t count = calculator_.ostrelo().lineCount();
    return (line.item == "(" && count == lines) || (line.type == "N" && count == lines + 1 && line.number >= 0);
}

void KeyTail::run() {
    if (guard_.expired()) return;
    Calculator& c = calculator_;
    if (c.dateCalculator()) return;
    const std::int64_t step = c.creditCurrentStep() + 1;
    // A loan that ends gives the "=" key back its keypad's title: "⇨" on the currency keypad of
    // an upright phone only, as the keypad itself titles it.
    const std::string keypadTitle = DisplayRefresh{screen_}.layoutEqualTitle();
    if (step != c.creditNextStep()) {
        const std::string shown = KeyTitle::shown(links_.equalKey);
        if (shown == "𝑚" || shown == "𝑖") setEqualTitle(keypadTitle);
        c.endCreditSteps();
    } else if (step == 1 || step == 2) {
        if (loanStepDue(static_cast<int>(step))) {
            setEqualTitle(step == 1 ? "𝑖" : "𝑚");
        } else {
            setEqualTitle(keypadTitle);
            c.endCreditSteps();
        }
    } else {
        setEqualTitle("=");
    }
    // A screen with a second line shows the prompt there: it follows the "=" key's new title.
    if (links_.secondaryLine != nullptr) screen_.refreshDisplay();
}

void KeyTail::setEqualTitle(const std::string& title) { KeyTitle::set(links_.equalKey, title); }

}  // namespace ostrelo
