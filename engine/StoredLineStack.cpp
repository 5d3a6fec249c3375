/*
 * Keeps a stack's lines in memory and writes them through to the suite under its line keys.
 * loadStored reads them, appendLine and removeAllLines each commit in one transaction of their
 * own, and storeWhole rewrites all lines inside a caller's transaction. A failed commit sets
 * outOfStep, and no later commit is tried until loadStored clears it.
 */
#include "engine/StoredLineStack.h"

#include "engine/StackLineRecord.h"

namespace ostrelo {

using foundation::UserDefaults;

bool StoredLineStack::storeWhole(UserDefaults::Transaction& transaction) const {
    return StackLineRecord::storeLines(transaction, *keys_, items);
}

// Acts only when the flag holds a bool true. Both counts go to zero in one transaction (the line
// keys stay), and the flag is cleared with them.
void StoredLineStack::honourPendingReset(UserDefaults& suite, bool dateState) {
    const auto reset = suite.object(SharedSettings::reset);
    if (!reset || reset->boolValue() != true) return;
    suite.performTransaction([dateState](UserDefaults::Transaction& t) {
        const bool stacks = t.set(SharedSettings::calculationLines.count, std::int64_t{0}) &&
                            t.set(SharedSettings::memoryLines.count, std::int64_t{0}) &&
                            t.set(SharedSettings::reset, false);
        return stacks && (!dateState || (t.set(SharedSettings::dateCalculator, false) &&
                                         t.set(SharedSettings::dateDigits, std::int64_t{0})));
    });
    suite.synchronize();
}

void StoredLineStack::loadStored(const UserDefaults& suite) {
    // Loading puts the stack back in step, so commits are tried again.
    outOfStep = false;
    const std::int64_t count = StackLineRecord::storedCount(suite.object(keys_->count));
    items = StackLineRecord::loadLines(suite, *keys_, count);
    userDefaultsCount = static_cast<std::int64_t>(items.size());
}

void StoredLineStack::appendLine(const CalculatorLine& line) {
    items.push_back(line);
    // n is the count after the push, so the line goes under key n, with the count set in the same
    // commit.
    const std::int64_t n = ++userDefaultsCount;
    const SharedSettings::LineKeys& k = *keys_;
    StackLineRecord::commit(outOfStep, [&](UserDefaults&, UserDefaults::Transaction& t) {
        return t.set(k.count, n) && t.set(k.line(n), StackLineRecord::encode(line));
    });
}

void StoredLineStack::removeAllLines() {
    const SharedSettings::LineKeys& k = *keys_;
    StackLineRecord::commit(outOfStep, [&k](UserDefaults& suite, UserDefaults::Transaction& t) {
        const std::int64_t stored = StackLineRecord::storedCount(t.object(k.count));
        return StackLineRecord::removeLines(suite, t, k, stored) && t.set(k.count, std::int64_t{0});
    });
    userDefaultsCount = 0;
    items.clear();
}

std::string StoredLineStack::itemsText() const { return CalculatorLine::expressionText(items); }

}  // namespace ostrelo
