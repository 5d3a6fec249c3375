#pragma once

#include <memory>
#include <string>

namespace ostrelo {

class Calculator;
class CalculatorScreen;
struct ScreenLinks;

// The tail that ends every key but the date key (KeyHandler), and whatever replaces the
// calculation a screen shows (an activation, a restore, another program's calculation taken
// up): while a loan step waits the "=" key shows its prompt title ("𝑖" for the rate, "𝑚" for
// the months); any other shape of the calculation ends the loan. Then a screen with a second
// line refreshes its display. Nothing happens in date mode.
//
// Made per call; holds references to the screen only, and stops once the screen is gone.
class KeyTail {
public:
    explicit KeyTail(CalculatorScreen& screen);

    void run();

private:
    bool loanStepDue(int step) const;
    void setEqualTitle(const std::string& title);

    CalculatorScreen& screen_;
    const ScreenLinks& links_;
    Calculator& calculator_;
    std::weak_ptr<void> guard_;
};

}  // namespace ostrelo
