#include "engine/CalculatorStack.h"

#include "engine/SharedSettings.h"
#include "engine/StackLineRecord.h"

#include <atomic>
#include <utility>

namespace ostrelo {

using foundation::PropertyListValue;
using foundation::UserDefaults;

namespace {

constexpr const SharedSettings::LineKeys& keys = SharedSettings::calculationLines;

std::string lineKey(std::int64_t index) { return keys.line(index); }

// Copies the array stored under one key to another; a missing array (no value, or a
// value that is not an array) removes the target key.
bool moveStoredLine(UserDefaults::Transaction& transaction, std::int64_t from, std::int64_t to) {
    auto stored = transaction.object(lineKey(from));
    return stored && stored->isArray() ? transaction.set(lineKey(to), *stored)
                                       : transaction.removeObject(lineKey(to));
}

}  // namespace

// Each operation's writes form one transaction, so another process (or a process killed
// half-way) never sees a count without its lines.

CalculatorStack::CalculatorStack() : StoredLineStack(keys) {
    auto suite = SharedSettings::open();
    honourPendingReset(*suite, true);
    loadStored(*suite);
    markAllLines();
}

std::uint64_t CalculatorStack::nextMark() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void CalculatorStack::markAllLines() {
    marks_.clear();
    marks_.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) marks_.push_back(nextMark());
}

void CalculatorStack::pushLine(const std::string& item, const std::string& type, std::int64_t digits,
                               bool separator, std::int64_t fraction, std::int64_t parentheses, double number) {
    appendLine(CalculatorLine{item, type, number, digits, separator, fraction, parentheses});
    marks_.push_back(nextMark());
}

std::optional<CalculatorLine> CalculatorStack::popLine() {
    if (items.empty()) return std::nullopt;
    if (userDefaultsCount >= 1) {
        const std::int64_t n = userDefaultsCount;
        userDefaultsCount = n - 1;
        StackLineRecord::commit(outOfStep, [&](UserDefaults&, UserDefaults::Transaction& t) {
            return t.removeObject(lineKey(n)) && t.set(keys.count, n - 1);
        });
    }
    CalculatorLine last = std::move(items.back());
    items.pop_back();
    if (!marks_.empty()) marks_.pop_back();
    return last;
}

void CalculatorStack::clearStack() {
    removeAllLines();
    marks_.clear();
}

void CalculatorStack::reloadStack() {
    loadStored(*SharedSettings::open());
    markAllLines();
}

std::optional<CalculatorLine> CalculatorStack::removeFirstLine() {
    if (items.empty()) return std::nullopt;
    const std::int64_t n = userDefaultsCount;
    if (n >= 1) {
        StackLineRecord::commit(outOfStep, [&](UserDefaults&, UserDefaults::Transaction& t) {
            // Upward from the lowest key, so no line is overwritten before it is copied.
            for (std::int64_t i = 2; i <= n; ++i)
                if (!moveStoredLine(t, i, i - 1)) return false;
            return t.removeObject(lineKey(n)) && t.set(keys.count, n - 1);
        });
        userDefaultsCount = n - 1;
    }
    CalculatorLine first = std::move(items.front());
    items.erase(items.begin());
    if (!marks_.empty()) marks_.erase(marks_.begin());
    return first;
}

void CalculatorStack::insertFirstLine(const std::string& item, const std::string& type, std::int64_t digits,
                                      bool separator, std::int64_t fraction, std::int64_t parentheses,
                                      double number) {
    CalculatorLine line{item, type, number, digits, separator, fraction, parentheses};
    items.insert(items.begin(), line);
    marks_.insert(marks_.begin(), nextMark());
    const std::int64_t n = userDefaultsCount;
    StackLineRecord::commit(outOfStep, [&](UserDefaults&, UserDefaults::Transaction& t) {
        // Downward from the highest key, so no line is overwritten before it is copied.
        for (std::int64_t i = n; i >= 1; --i)
            if (!moveStoredLine(t, i, i + 1)) return false;
        return t.set(lineKey(1), StackLineRecord::encode(line)) && t.set(keys.count, n + 1);
    });
    userDefaultsCount = n + 1;
}

std::string CalculatorStack::stackText() const { return itemsText(); }

std::int64_t CalculatorStack::lineCount() const { return static_cast<std::int64_t>(items.size()); }

}  // namespace ostrelo
