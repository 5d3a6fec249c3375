#pragma once

#include "engine/CalculatorLine.h"
#include "engine/SharedSettings.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrelo {

// A stack of lines written through to the suite under its line keys: the lines in memory, how
// many of them the store holds, and whether a write missed the store. The calculation
// (CalculatorStack) and the memory register (MemoryCalculatorStack) are the two of them.
// Each operation opens the suite afresh and commits its writes together (StackLineRecord::commit).
class StoredLineStack {
public:
    std::vector<CalculatorLine> items;
    std::int64_t userDefaultsCount = 0;
    // Set when a write did not reach the store: `items` may then differ from the stored
    // lines, and no further write is tried until the stack is written whole or loaded again.
    bool outOfStep = false;

    // The lines written whole, with the count, inside a transaction (an unsaved stack's save).
    bool storeWhole(foundation::UserDefaults::Transaction& transaction) const;

protected:
    // The stack stored under `keys` (one of SharedSettings's, which outlive it).
    explicit StoredLineStack(const SharedSettings::LineKeys& keys) : keys_(&keys) {}

    // A pending reset (the Settings screen's) honoured: both stacks' counts 0 and the flag
    // cleared, with the date state turned off too when `dateState`.
    static void honourPendingReset(foundation::UserDefaults& suite, bool dateState);
    // Replaces the lines by those stored in `suite` (loading stops at the first stored line
    // that is missing or malformed; the stored count is never rewritten), in step again.
    void loadStored(const foundation::UserDefaults& suite);
    // Appends `line` and writes it, with the new count, through to the store.
    void appendLine(const CalculatorLine& line);
    // Removes every line, from memory and from the store.
    void removeAllLines();
    // The expression text of the lines.
    std::string itemsText() const;

private:
    const SharedSettings::LineKeys* keys_;
};

}  // namespace ostrelo
