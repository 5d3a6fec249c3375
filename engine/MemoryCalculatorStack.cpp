/*
 * Builds the memory register on the shared stored line stack under the memory line keys. Loads
 * read a suite opened afresh, and each push or clear commits to the store at once.
 */
#include "engine/MemoryCalculatorStack.h"

#include "engine/SharedSettings.h"

namespace ostrelo {

MemoryCalculatorStack::MemoryCalculatorStack() : StoredLineStack(SharedSettings::memoryLines) {}

std::pair<std::vector<CalculatorLine>, std::int64_t> MemoryCalculatorStack::loadMemoryItems() {
    // A temporary stack does the reading, so no live stack is touched, and a pending reset is left
    // as it is.
    MemoryCalculatorStack stored;
    stored.loadStored(*SharedSettings::open());
    return {std::move(stored.items), stored.userDefaultsCount};
}

void MemoryCalculatorStack::loadMemoryHonouringReset() {
    auto suite = SharedSettings::open();
    // False leaves the date state alone, though a reset still zeroes both stacks' counts.
    honourPendingReset(*suite, false);
    loadStored(*suite);
}

void MemoryCalculatorStack::pushMemoryLine(const std::string& item, const std::string& type, std::int64_t digits,
                                           bool separator, std::int64_t fraction, std::int64_t parentheses,
                                           double number) {
    appendLine(CalculatorLine{item, type, number, digits, separator, fraction, parentheses});
}

void MemoryCalculatorStack::clearMemory() { removeAllLines(); }

std::string MemoryCalculatorStack::memoryItemsText() const { return itemsText(); }

}  // namespace ostrelo
