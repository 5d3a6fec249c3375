#pragma once

#include "engine/CalculatorLine.h"
#include "engine/StoredLineStack.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ostrelo {

// The memory register, written through to the suite under SharedSettings::memoryLines.
// Loads and writes follow the rules of the calculation stack (see StoredLineStack).
class MemoryCalculatorStack : public StoredLineStack {
public:
    MemoryCalculatorStack();

    // The memory register as stored (does not look at a pending reset).
    static std::pair<std::vector<CalculatorLine>, std::int64_t> loadMemoryItems();
    // Reloads in place after honouring a pending reset.
    void loadMemoryHonouringReset();
    void pushMemoryLine(const std::string& item, const std::string& type, std::int64_t digits, bool separator,
                        std::int64_t fraction, std::int64_t parentheses, double number);
    void clearMemory();
    std::string memoryItemsText() const;
};

}  // namespace ostrelo
