#include "engine/StackLineRecord.h"

#include "engine/SharedSettings.h"

#include "platform/foundation/StoredValue.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <variant>

namespace ostrelo {

using foundation::PropertyListValue;

PropertyListValue StackLineRecord::encode(const CalculatorLine& line) {
    return PropertyListValue(PropertyListValue::Array{
        PropertyListValue(line.item),
        PropertyListValue(line.type),
        PropertyListValue(line.number),
        PropertyListValue(line.digits),
        PropertyListValue(line.separator),
        PropertyListValue(line.fraction),
        PropertyListValue(line.parentheses),
    });
}

std::optional<CalculatorLine> StackLineRecord::decode(const PropertyListValue& value) {
    const PropertyListValue::Array* values = value.arrayValue();
    if (!values || values->size() != 7) return std::nullopt;
    const auto& v = *values;
    // Read from the last value to the first, each in its own kind.
    auto parentheses = v[6].integerValue();
    auto fraction = v[5].integerValue();
    auto separator = v[4].boolValue();
    auto digits = v[3].integerValue();
    auto number = v[2].realValue();
    auto type = v[1].stringValue();
    auto item = v[0].stringValue();
    if (!parentheses || !fraction || !separator || !digits || !number || !type || !item) return std::nullopt;
    return CalculatorLine{*item, *type, *number, *digits, *separator, *fraction, *parentheses};
}

std::int64_t StackLineRecord::storedCount(const std::optional<PropertyListValue>& value) {
    if (!value) return 0;
    auto count = value->integerValue();
    return count && *count >= 1 ? *count : 0;
}

std::optional<CalculatorLine> StackLineRecord::decodeStored(const unsigned char* data, std::size_t size) {
    std::array<foundation::StoredValue::Scalar, 7> v;
    if (!foundation::StoredValue::decodeScalars(data, size, v)) return std::nullopt;
    const auto* item = std::get_if<std::string_view>(&v[0]);
    const auto* type = std::get_if<std::string_view>(&v[1]);
    const auto* number = std::get_if<double>(&v[2]);
    const auto* digits = std::get_if<std::int64_t>(&v[3]);
    const auto* separator = std::get_if<bool>(&v[4]);
    const auto* fraction = std::get_if<std::int64_t>(&v[5]);
    const auto* parentheses = std::get_if<std::int64_t>(&v[6]);
    if (!item || !type || !number || !digits || !separator || !fraction || !parentheses) return std::nullopt;
    return CalculatorLine{std::string(*item), std::string(*type), *number, *digits, *separator, *fraction,
                          *parentheses};
}

std::vector<CalculatorLine> StackLineRecord::loadLines(const foundation::UserDefaults& suite, const LineKeys& keys,
                                                       std::int64_t count) {
    std::vector<CalculatorLine> lines;
    if (count < 1) return lines;
    // Every line key in one read: the keys of the prefix followed by a digit from 1 to 9. They
    // come in the order of their bytes ("1", "10", "100", "2", ...); each is decoded straight
    // from its stored bytes.
    const std::string prefix(keys.prefix);
    std::vector<std::pair<std::uint64_t, std::optional<CalculatorLine>>> stored;
    stored.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16)));
    suite.visitStoredRange(prefix + "1", prefix + ":",
                           [&](std::string_view key, const unsigned char* data, std::size_t size) {
                               const auto index = keys.lineIndex(key);
                               if (index && *index <= static_cast<std::uint64_t>(count))
                                   stored.emplace_back(*index, decodeStored(data, size));
                           });
    // Put in the order of their numbers: of n keys, only those numbered 1 to n can be among the
    // lines 1, 2, ... that are all there.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> at(stored.size(), none);
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (stored[i].first <= stored.size()) at[static_cast<std::size_t>(stored[i].first - 1)] = i;
    // The lines 1, 2, ... up to the first that is missing or malformed.
    lines.reserve(stored.size());
    for (const std::size_t i : at) {
        if (i == none || !stored[i].second) break;
        lines.push_back(std::move(*stored[i].second));
    }
    return lines;
}

bool StackLineRecord::removeLines(foundation::UserDefaults& suite, foundation::UserDefaults::Transaction& transaction,
                                  const LineKeys& keys, std::int64_t count) {
    constexpr std::int64_t walkLimit = 4096;
    bool ok = true;
    if (count <= walkLimit) {
        for (std::int64_t i = 1; i <= count; ++i) ok = transaction.removeObject(keys.line(i)) && ok;
        return ok;
    }
    // A long calculation's keys, as it leaves them, are all the keys of their range: they go in
    // one removal. Anything else there (another key, a line past `count`, a value that is no
    // line) leaves the range to be removed key by key.
    const std::string prefix(keys.prefix);
    const std::string from = prefix + "1", to = prefix + ":";
    bool onlyLines = true;
    suite.visitStoredRange(from, to, [&](std::string_view key, const unsigned char* data, std::size_t size) {
        const auto index = keys.lineIndex(key);
        onlyLines = onlyLines && index && *index <= static_cast<std::uint64_t>(count) && decodeStored(data, size);
    });
    if (onlyLines) return transaction.removeObjectsInRange(from, to);
    for (const auto& entry : suite.dictionaryRepresentation()) {
        const std::optional<std::uint64_t> index = keys.lineIndex(entry.first);
        if (index && *index <= static_cast<std::uint64_t>(count)) ok = transaction.removeObject(entry.first) && ok;
    }
    return ok;
}

bool StackLineRecord::storeLines(foundation::UserDefaults::Transaction& transaction, const LineKeys& keys,
                                 const std::vector<CalculatorLine>& lines) {
    constexpr std::int64_t removalLimit = 4096;
    const auto count = static_cast<std::int64_t>(lines.size());
    const std::int64_t stored = std::min(storedCount(transaction.object(keys.count)), count + removalLimit);
    for (std::int64_t i = count + 1; i <= stored; ++i)
        if (!transaction.removeObject(keys.line(i))) return false;
    for (std::int64_t i = 1; i <= count; ++i)
        if (!transaction.set(keys.line(i), encode(lines[static_cast<std::size_t>(i - 1)]))) return false;
    return transaction.set(keys.count, count);
}

void StackLineRecord::commit(bool& outOfStep, const Writes& writes) {
    if (outOfStep) return;
    auto suite = SharedSettings::open();
    if (!suite->performTransaction([&](foundation::UserDefaults::Transaction& t) { return writes(*suite, t); }))
        outOfStep = true;
    suite->synchronize();
}

}  // namespace ostrelo
