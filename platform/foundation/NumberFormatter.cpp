/*
 * Formats doubles as locale text and parses text back into doubles with ICU; a NumberFormatter
 * keeps its settings in Impl and drops its cached formatter whenever a setter changes them.
 * Formatting first tries plainWholeNumber, which writes small non-negative whole numbers straight
 * from the locale's digit table. Otherwise formatterFor hands out a shared ICU formatter, found
 * first in a per-thread list of recently used settings and then in a process-wide cache keyed by
 * Settings::key. The symbols and digits of each locale are cached process-wide under their own
 * mutexes. Parsing builds a new strict DecimalFormat on each call, with the same symbol overrides
 * and grouping as formatting.
 */
#include "platform/foundation/NumberFormatter.h"

#include "platform/foundation/Characters.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/parsepos.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace foundation {

namespace {

// ICU's own bound on fraction and significant digits.
constexpr int kMaximumDigits = 999;

// A count outside 0..999 moves to the nearer bound, so a negative count becomes 0.
int clampDigits(int digits) { return std::clamp(digits, 0, kMaximumDigits); }

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

UNumberFormatRoundingMode icuRoundingMode(NumberFormatter::RoundingMode mode) {
    switch (mode) {
        case NumberFormatter::RoundingMode::ceiling: return UNUM_ROUND_CEILING;
        case NumberFormatter::RoundingMode::floor: return UNUM_ROUND_FLOOR;
        case NumberFormatter::RoundingMode::down: return UNUM_ROUND_DOWN;
        case NumberFormatter::RoundingMode::up: return UNUM_ROUND_UP;
        case NumberFormatter::RoundingMode::halfEven: return UNUM_ROUND_HALFEVEN;
        case NumberFormatter::RoundingMode::halfDown: return UNUM_ROUND_HALFDOWN;
        case NumberFormatter::RoundingMode::halfUp: return UNUM_ROUND_HALFUP;
    }
    // Reached only for a value outside the enum's cases; such a value gets half-even, the same as
    // the default setting.
    return UNUM_ROUND_HALFEVEN;
}

// The symbols of a locale are fixed data of ICU, so they are loaded once per locale
// identifier. Which locale a formatter uses is still decided at each creation.
std::shared_ptr<const icu::DecimalFormatSymbols> symbolsFor(const std::string& identifier) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const icu::DecimalFormatSymbols>> cache;
    // One map for the process under one mutex; callers get a shared_ptr, so symbols they hold
    // outlive a clear of the map.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find(identifier);
    if (found != cache.end()) return found->second;
    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_shared<icu::DecimalFormatSymbols>(icu::Locale(identifier.c_str()), status);
    // A locale whose symbols ICU cannot load falls back to the root locale's. The fallback is
    // cached under the identifier that was asked for, so the warning is logged once per identifier
    // until the map is cleared.
    if (U_FAILURE(status)) {
        Log::warning("number formatter: no number symbols for locale \"" + identifier + "\": " + u_errorName(status));
        status = U_ZERO_ERROR;
        symbols = std::make_shared<icu::DecimalFormatSymbols>(icu::Locale::getRoot(), status);
    }
    // Past 64 identifiers the whole map is emptied rather than trimmed.
    if (cache.size() > 64) cache.clear();
    cache.emplace(identifier, symbols);
    return symbols;
}

// The locale's digits for 0 to 9 in UTF-8, kept by its identifier; a run of numbers in one
// locale finds them without a lock.
const std::array<std::string, 10>& digitsFor(const std::string& identifier) {
    thread_local std::string lastIdentifier;
    thread_local const std::array<std::string, 10>* lastDigits = nullptr;
    // The per-thread memo of the last lookup answers a repeated identifier without locking. Its
    // pointer into the shared map stays good because that map never loses an entry.
    if (lastDigits != nullptr && identifier == lastIdentifier) return *lastDigits;
    static std::mutex mutex;
    static std::map<std::string, std::array<std::string, 10>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find(identifier);
    if (found == cache.end()) {
        // symbolsFor takes its own, separate mutex while this one is held; it never takes this
        // one, so the two are always locked in the same order.
        const auto symbols = symbolsFor(identifier);
        std::array<std::string, 10> digits;
        for (int digit = 0; digit <= 9; ++digit)
            digits[static_cast<std::size_t>(digit)] = toUtf8(symbols->getConstDigitSymbol(digit));
        // Entries are never removed: a reference stays good (there are a few hundred locales).
        found = cache.emplace(identifier, std::move(digits)).first;
    }
    lastIdentifier = identifier;
    lastDigits = &found->second;
    return found->second;
}

// Everything that decides a formatter's output. The recent list in formatterFor compares whole
// Settings with ==, and the shared cache compares their key().
struct Settings {
    std::string localeIdentifier;
    std::optional<std::string> decimalSeparator;
    NumberFormatter::Style style = NumberFormatter::Style::decimal;
    bool grouping = true;
    int minimumFractionDigits = 0;
    int maximumFractionDigits = 3;
    NumberFormatter::RoundingMode roundingMode = NumberFormatter::RoundingMode::halfEven;
    friend bool operator==(const Settings&, const Settings&) = default;

    // Fields are joined with the unit separator 0x1F. An unset separator is written "-" and a set
    // one gets an "S" in front, so a separator of "-" (written "S-") never matches no separator.
    // Style and rounding mode appear as their enum numbers.
    std::string key() const {
        std::string key = localeIdentifier;
        key += '\x1f';
        key += decimalSeparator ? "S" + *decimalSeparator : std::string("-");
        key += '\x1f';
        key += std::to_string(static_cast<int>(style)) + ':' + (grouping ? '1' : '0') + ':' +
               std::to_string(minimumFractionDigits) + ':' + std::to_string(maximumFractionDigits) + ':' +
               std::to_string(static_cast<int>(roundingMode));
        return key;
    }
};

icu::DecimalFormatSymbols symbolsWithOverrides(const Settings& settings) {
    // The cached symbols are copied, so the overrides change only this copy and never the shared
    // entry.
    icu::DecimalFormatSymbols symbols(*symbolsFor(settings.localeIdentifier));
    if (settings.decimalSeparator) {
        symbols.setSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol,
                          icu::UnicodeString::fromUTF8(*settings.decimalSeparator));
    }
    // The calculator's scientific form is always mantissa "E" exponent.
    symbols.setSymbol(icu::DecimalFormatSymbols::kExponentialSymbol, icu::UnicodeString(u"E"));
    return symbols;
}

// Scientific style as the phone has it: the fraction-digit settings count significant
// digits of the mantissa; a maximum of 0 shows every digit of the number.
icu::number::Precision precisionFor(const Settings& settings) {
    using icu::number::Precision;
    if (settings.style == NumberFormatter::Style::decimal) {
        // In decimal style the settings are fraction digits as they stand.
        return Precision::minMaxFraction(settings.minimumFractionDigits, settings.maximumFractionDigits);
    }
    if (settings.maximumFractionDigits == 0) return Precision::unlimited();
    const int maximum = settings.maximumFractionDigits;
    // For example, minimum 0 with maximum 3 gives 1 to 3 significant digits: the minimum is raised
    // to at least 1 and never exceeds the maximum.
    const int minimum = std::clamp(settings.minimumFractionDigits, 1, maximum);
    return Precision::minMaxSignificantDigits(minimum, maximum);
}

using Formatter = icu::number::LocalizedNumberFormatter;

// Below this a whole number has no grouping separator in any locale; without grouping, whole
// numbers below the other bound are exact in a double and in ICU's decimal.
constexpr double kUngroupedBelow = 1000;
// 1e15 is below 2^53, so every whole double under it is exact, and it has at most 15 digits, which
// fit the 16-byte buffer below.
constexpr double kPlainWholeBelow = 1e15;

// The text of a whole number that takes nothing but digits in these settings (decimal style, no
// fraction digits asked for, not negative, no grouping separator): the locale's digits written
// straight, as ICU writes them, without building or running a formatter. None otherwise.
std::optional<std::string> plainWholeNumber(const Settings& settings, double value) {
    // The !(value < bound) form also turns away NaN and infinity. signbit turns away -0.0 as well
    // as negatives, leaving "-0" to ICU. A minimum of fraction digits above 0 is turned away
    // because ICU would add digits such as "5.00".
    if (settings.style != NumberFormatter::Style::decimal || settings.minimumFractionDigits != 0 ||
        std::signbit(value) || !(value < (settings.grouping ? kUngroupedBelow : kPlainWholeBelow)) ||
        value != std::trunc(value))
        return std::nullopt;
    const std::array<std::string, 10>& digits = digitsFor(settings.localeIdentifier);
    char reversed[16];
    int count = 0;
    auto whole = static_cast<std::uint64_t>(value);
    // Digits are taken lowest first, and zero still yields the one digit "0". For example, 407 is
    // stored as 7, 0, 4 and read back as 4, 0, 7, each mapped through the locale's digits.
    do {
        reversed[count++] = static_cast<char>(whole % 10);
        whole /= 10;
    } while (whole != 0);
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * digits[0].size());
    while (count > 0) text += digits[static_cast<std::size_t>(reversed[--count])];
    return text;
}

// Building an ICU formatter is the costly part of formatting; formatters are immutable and
// safe to share, so each combination of settings is built once per process.
std::shared_ptr<const Formatter> formatterFor(const Settings& settings) {
    // The few settings a run of numbers takes in turn (every line of a calculation) are found
    // among the last ones used, without building their key.
    thread_local std::array<std::optional<std::pair<Settings, std::shared_ptr<const Formatter>>>, 4> recent;
    // The slot the next miss fills. It moves round the four entries, so the oldest one is always
    // replaced first.
    thread_local std::size_t next = 0;
    for (const auto& entry : recent)
        if (entry && entry->first == settings) return entry->second;
    const auto remember = [&](const std::shared_ptr<const Formatter>& formatter) {
        recent[next].emplace(settings, formatter);
        next = (next + 1) % recent.size();
    };
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const Formatter>> cache;
    // The key is built only after the recent list misses.
    const std::string key = settings.key();
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = cache.find(key);
        if (found != cache.end()) {
            remember(found->second);
            return found->second;
        }
    }
    // Built outside the lock, so two threads that miss at once may each build one. The second
    // emplace leaves the first entry in the cache, and that thread returns its own formatter.
    // Grouping is turned on only in decimal style, so scientific style never groups.
    auto formatter = std::make_shared<const Formatter>(
        icu::number::NumberFormatter::withLocale(icu::Locale(settings.localeIdentifier.c_str()))
            .symbols(symbolsWithOverrides(settings))
            .notation(settings.style == NumberFormatter::Style::scientific ? icu::number::Notation::scientific()
                                                                            : icu::number::Notation::simple())
            .grouping(settings.grouping && settings.style == NumberFormatter::Style::decimal ? UNUM_GROUPING_AUTO
                                                                                              : UNUM_GROUPING_OFF)
            .precision(precisionFor(settings))
            .roundingMode(icuRoundingMode(settings.roundingMode)));
    std::lock_guard<std::mutex> lock(mutex);
    // Past 512 combinations the map is emptied. Formatters already handed out live on through the
    // shared_ptrs in Impl and in the recent lists.
    if (cache.size() > 512) cache.clear();
    cache.emplace(key, formatter);
    remember(formatter);
    return formatter;
}

}  // namespace

class NumberFormatter::Impl {
public:
    Settings settings;
    mutable std::shared_ptr<const Formatter> formatter;  // for the current settings; built on first use

    // Every setter calls this, so the next stringFromNumber fetches a formatter for the new
    // settings. numberFromString never uses this formatter.
    void changed() { formatter.reset(); }
};

// Takes the locale identifier current at construction. A later change of the current locale does
// not reach this formatter.
NumberFormatter::NumberFormatter() : NumberFormatter(Locale::currentIdentifier()) {}

NumberFormatter::NumberFormatter(const std::string& localeIdentifier) : impl_(std::make_unique<Impl>()) {
    impl_->settings.localeIdentifier = localeIdentifier;
}

NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::setLocale(const std::string& localeIdentifier) {
    impl_->settings.localeIdentifier = localeIdentifier;
    // A decimal separator set earlier is dropped along with the old locale, so the new locale's
    // own separator applies.
    impl_->settings.decimalSeparator.reset();
    impl_->changed();
}

void NumberFormatter::setNumberStyle(Style style) {
    impl_->settings.style = style;
    impl_->changed();
}

NumberFormatter::Style NumberFormatter::numberStyle() const { return impl_->settings.style; }

void NumberFormatter::setUsesGroupingSeparator(bool uses) {
    impl_->settings.grouping = uses;
    impl_->changed();
}

bool NumberFormatter::usesGroupingSeparator() const { return impl_->settings.grouping; }

void NumberFormatter::setMinimumFractionDigits(int digits) {
    Settings& settings = impl_->settings;
    settings.minimumFractionDigits = clampDigits(digits);
    // Raising the minimum lifts the maximum with it: a minimum of 5 with a maximum of 3 makes both
    // 5.
    settings.maximumFractionDigits = std::max(settings.maximumFractionDigits, settings.minimumFractionDigits);
    impl_->changed();
}

void NumberFormatter::setMaximumFractionDigits(int digits) {
    Settings& settings = impl_->settings;
    settings.maximumFractionDigits = clampDigits(digits);
    // Lowering the maximum pulls the minimum down: a maximum of 1 with a minimum of 2 makes both
    // 1.
    settings.minimumFractionDigits = std::min(settings.minimumFractionDigits, settings.maximumFractionDigits);
    impl_->changed();
}

int NumberFormatter::minimumFractionDigits() const { return impl_->settings.minimumFractionDigits; }

int NumberFormatter::maximumFractionDigits() const { return impl_->settings.maximumFractionDigits; }

void NumberFormatter::setRoundingMode(RoundingMode mode) {
    impl_->settings.roundingMode = mode;
    impl_->changed();
}

std::string NumberFormatter::decimalSeparator() const {
    // The override, when one is set, or else the locale's own separator.
    if (impl_->settings.decimalSeparator) return *impl_->settings.decimalSeparator;
    return toUtf8(symbolsFor(impl_->settings.localeIdentifier)
                      ->getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}

void NumberFormatter::setDecimalSeparator(const std::string& separator) {
    impl_->settings.decimalSeparator = separator;
    impl_->changed();
}

std::string NumberFormatter::groupingSeparator() const {
    // Always the locale's own grouping separator; there is no override for it.
    return toUtf8(symbolsFor(impl_->settings.localeIdentifier)
                      ->getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
}

std::string NumberFormatter::latinDigits(const std::string& text) const {
    // Digits of any other numbering system lie outside ASCII: an ASCII text has none to replace.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return text;
    std::string result = text;
    // Each of the locale's digits is replaced by its ASCII digit in turn.
    const std::array<std::string, 10> own = ownDigits();
    for (int digit = 0; digit <= 9; ++digit)
        Characters::replaceOccurrences(result, own[static_cast<std::size_t>(digit)],
                                       std::string(1, static_cast<char>('0' + digit)));
    return result;
}

std::array<std::string, 10> NumberFormatter::ownDigits() const {
    const auto symbols = symbolsFor(impl_->settings.localeIdentifier);
    std::array<std::string, 10> own;
    for (int digit = 0; digit <= 9; ++digit) {
        std::string symbol = toUtf8(symbols->getConstDigitSymbol(digit));
        // A digit the locale writes as the ASCII digit stays an empty string, so a locale with
        // Latin digits returns ten empty strings.
        if (symbol != std::string(1, static_cast<char>('0' + digit))) own[static_cast<std::size_t>(digit)] = std::move(symbol);
    }
    return own;
}

std::string NumberFormatter::stringFromNumber(double value) const {
    // The fast path needs no formatter, so one is built only for text that ICU must write.
    if (auto text = plainWholeNumber(impl_->settings, value)) return std::move(*text);
    if (!impl_->formatter) impl_->formatter = formatterFor(impl_->settings);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = impl_->formatter->formatDouble(value, status).toString(status);
    // On an ICU error the failure is logged and an empty string is returned.
    if (U_FAILURE(status)) {
        Log::error(std::string("number formatter: cannot format a number: ") + u_errorName(status));
        return {};
    }
    return toUtf8(text);
}

std::optional<double> NumberFormatter::numberFromString(const std::string& text) const {
    const Settings& settings = impl_->settings;
    // Empty text is no number. A parser is created on every call, so parsing does not use the
    // formatter cache.
    if (text.empty()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(settings.localeIdentifier.c_str());
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(
        locale, settings.style == Style::scientific ? UNUM_SCIENTIFIC : UNUM_DECIMAL, status));
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
    if (U_FAILURE(status) || decimal == nullptr) {
        Log::error(std::string("number formatter: no parser for locale \"") + settings.localeIdentifier + "\"");
        return std::nullopt;
    }
    decimal->setDecimalFormatSymbols(symbolsWithOverrides(settings));
    decimal->setGroupingUsed(settings.grouping && settings.style == Style::decimal);
    // Parsing is strict. In decimal style an exponent such as "1E3" is not taken, so the parse
    // stops after "1".
    decimal->setLenient(false);
    decimal->setParseNoExponent(settings.style == Style::decimal);

    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::Formattable result;
    icu::ParsePosition position(0);
    decimal->parse(input, result, position);
    // All of the text must be used: "12abc" stops at index 2 and gives none, as does any parse
    // error.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    // getDouble also converts a whole-number result; a result that is not a number sets a failing
    // status.
    const double value = result.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

}  // namespace foundation
