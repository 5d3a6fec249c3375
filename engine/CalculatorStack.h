#pragma once

#include "engine/CalculatorLine.h"
#include "engine/StoredLineStack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrelo {

// The calculation being entered, written through to the suite line by line under
// SharedSettings::calculationLines (see StoredLineStack). A pending reset is honoured on creation.
class CalculatorStack : public StoredLineStack {
public:
    // Loads the stack from the suite after honouring a pending reset.
    CalculatorStack();

    void pushLine(const std::string& item, const std::string& type, std::int64_t digits, bool separator,
                  std::int64_t fraction, std::int64_t parentheses, double number);
    // Removes and returns the last line; on an empty stack nothing changes and none is returned.
    std::optional<CalculatorLine> popLine();
    void clearStack();
    void reloadStack();
    // Removes and returns the first line; on an empty stack nothing changes and none is returned.
    std::optional<CalculatorLine> removeFirstLine();
    void insertFirstLine(const std::string& item, const std::string& type, std::int64_t digits, bool separator,
                         std::int64_t fraction, std::int64_t parentheses, double number);
    std::string stackText() const;
    std::int64_t lineCount() const;

    // One mark per line of `items`, given when the line came into the stack and unique in the
    // process: a line keeps its mark while it stays, so that a text made from it can be kept
    // until it goes (KeptLineTexts). Lines only come and go at the two ends.
    const std::vector<std::uint64_t>& lineMarks() const { return marks_; }

private:
    static std::uint64_t nextMark();
    void markAllLines();
    std::vector<std::uint64_t> marks_;
};

}  // namespace ostrelo
