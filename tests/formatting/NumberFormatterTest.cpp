/*
 * Checks foundation::NumberFormatter against fixed expected strings and against ICU's own number
 * formatter. It covers the defaults, rounding modes, fraction-digit limits, grouping, scientific
 * style, per-formatter separators and strict parsing. Each test runs on the SuiteTest fixture,
 * whose setLocale changes the locale that formatters created afterwards pick up, while formatters
 * built earlier keep theirs. Tests that never call setLocale expect English output, with ',' for
 * grouping and '.' for decimals, so the fixture must start in such a locale.
 */
#include "platform/foundation/Locale.h"
#include "platform/foundation/NumberFormatter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using foundation::NumberFormatter;
using Style = NumberFormatter::Style;
using Rounding = NumberFormatter::RoundingMode;

class NumberFormatterTest : public testsupport::SuiteTest {};

TEST_F(NumberFormatterTest, DefaultsAreDecimalWithGroupingAndUpToThreeFractionDigits) {
    NumberFormatter formatter;
    EXPECT_EQ(formatter.numberStyle(), Style::decimal);
    EXPECT_TRUE(formatter.usesGroupingSeparator());
    EXPECT_EQ(formatter.minimumFractionDigits(), 0);
    EXPECT_EQ(formatter.maximumFractionDigits(), 3);
    // 1234567.5 has one fraction digit, within the default maximum of three, and the minimum of 0
    // adds no padding, so it prints as .5.
    EXPECT_EQ(formatter.stringFromNumber(1234567.5), "1,234,567.5");
    // Only three fraction digits are kept; the fourth digit, 4, rounds down.
    EXPECT_EQ(formatter.stringFromNumber(0.1234), "0.123");
    EXPECT_EQ(formatter.stringFromNumber(12), "12");
    EXPECT_EQ(formatter.stringFromNumber(-1234.5), "-1,234.5");
    // Negative zero keeps its sign instead of printing as plain 0.
    EXPECT_EQ(formatter.stringFromNumber(-0.0), "-0");

    // Only formatters constructed after this call see de_DE, so german gets '.' for grouping and
    // ',' for decimals while formatter keeps English.
    setLocale("de_DE");
    NumberFormatter german;
    EXPECT_EQ(german.stringFromNumber(1234567.5), "1.234.567,5");
    EXPECT_EQ(german.stringFromNumber(-1234.5), "-1.234,5");
}

TEST_F(NumberFormatterTest, RoundsHalfToEvenByDefault) {
    NumberFormatter formatter;
    formatter.setMaximumFractionDigits(0);
    // 2.5 and 3.5 are exact in binary, so half to even picks the even neighbour, 2 and 4, and -2.5
    // goes to -2 the same way.
    EXPECT_EQ(formatter.stringFromNumber(2.5), "2");
    EXPECT_EQ(formatter.stringFromNumber(3.5), "4");
    EXPECT_EQ(formatter.stringFromNumber(-2.5), "-2");
    formatter.setMaximumFractionDigits(2);
    // 0.125 and 0.375 are exact binary fractions, so these are true ties: they resolve to 0.12 (2
    // is even) and 0.38 (8 is even).
    EXPECT_EQ(formatter.stringFromNumber(0.125), "0.12");
    EXPECT_EQ(formatter.stringFromNumber(0.375), "0.38");

    formatter.setRoundingMode(Rounding::halfUp);
    EXPECT_EQ(formatter.stringFromNumber(0.125), "0.13");
    formatter.setRoundingMode(Rounding::down);
    // down truncates toward zero for both signs, while floor moves toward negative infinity
    // (-1.001 to -1.01) and ceiling toward positive infinity (1.001 to 1.01).
    EXPECT_EQ(formatter.stringFromNumber(1.999), "1.99");
    EXPECT_EQ(formatter.stringFromNumber(-1.999), "-1.99");
    formatter.setRoundingMode(Rounding::floor);
    EXPECT_EQ(formatter.stringFromNumber(-1.001), "-1.01");
    formatter.setRoundingMode(Rounding::ceiling);
    EXPECT_EQ(formatter.stringFromNumber(1.001), "1.01");
}

TEST_F(NumberFormatterTest, FractionDigitsAndGrouping) {
    NumberFormatter formatter;
    formatter.setMinimumFractionDigits(2);
    formatter.setMaximumFractionDigits(2);
    // A minimum of 2 pads 1.5 to 1.50 and a whole 1234 to 1,234.00.
    EXPECT_EQ(formatter.stringFromNumber(1.5), "1.50");
    EXPECT_EQ(formatter.stringFromNumber(1234), "1,234.00");

    // A minimum above the maximum raises the maximum; a maximum below the minimum lowers the minimum.
    formatter.setMinimumFractionDigits(5);
    EXPECT_EQ(formatter.maximumFractionDigits(), 5);
    // With both limits now at 5, 0.5 is padded to five fraction digits.
    EXPECT_EQ(formatter.stringFromNumber(0.5), "0.50000");
    formatter.setMaximumFractionDigits(1);
    EXPECT_EQ(formatter.minimumFractionDigits(), 1);
    EXPECT_EQ(formatter.stringFromNumber(2), "2.0");
    // A negative maximum is clamped to 0, and the minimum follows it down.
    formatter.setMaximumFractionDigits(-3);
    EXPECT_EQ(formatter.maximumFractionDigits(), 0);
    EXPECT_EQ(formatter.minimumFractionDigits(), 0);

    formatter.setUsesGroupingSeparator(false);
    EXPECT_FALSE(formatter.usesGroupingSeparator());
    formatter.setMaximumFractionDigits(8);
    // Raising the maximum to 8 leaves the minimum at 0, so 1234567.125 shows only its three
    // digits, with no padding.
    EXPECT_EQ(formatter.stringFromNumber(1234567.125), "1234567.125");
    formatter.setUsesGroupingSeparator(true);
    EXPECT_EQ(formatter.stringFromNumber(1234567.125), "1,234,567.125");
}

// Whole numbers, which the formatter may write without ICU, come out exactly as ICU writes them
// in every kind of locale (other digits, separators, grouping from the fifth digit), with and
// without grouping, whatever the fraction digits; so do the numbers next to them.
TEST_F(NumberFormatterTest, WholeNumbersAreWrittenAsIcuWritesThem) {
    // The list holds the grouping boundaries (999/1000, 9999/10000) and integers past 2^53, where
    // a double no longer holds every integer. It also has values that round to whole numbers at
    // maximum 0 (999.5, 0.5, 2.5), a tiny value, infinity and NaN.
    const double numbers[] = {0, -0.0, 1, 7, 10, 42, 99, 100, 999, 999.5, 1000, 9999, 10000, 12345, 999999999,
                              123456789012345, 999999999999999, 1e15, 1e16, 1e20, -5, -1234, 0.5, 2.5, 1e-7,
                              std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    // zz_ZZ goes to both this formatter and ICU, so whatever fallback each one applies to that
    // name must produce the same text.
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "es_ES", "pl_PL", "de_CH", "ar_EG", "ar_SA", "fa_IR",
                               "he_IL", "hi_IN", "mr_IN", "bn_BD", "my_MM", "th_TH", "ur_PK", "zz_ZZ"}) {
        for (const bool grouping : {true, false}) {
            for (const int maximum : {0, 3, 8}) {
                // Each combination gets a fresh formatter, so settings from one pass never carry
                // over into the next.
                NumberFormatter formatter(locale);
                formatter.setUsesGroupingSeparator(grouping);
                formatter.setMaximumFractionDigits(maximum);
                // ICU's own formatter with the same locale, the same grouping choice, 0 to maximum
                // fraction digits and half-even rounding; these match the NumberFormatter defaults
                // checked above.
                const auto reference = icu::number::NumberFormatter::withLocale(icu::Locale(locale))
                                           .grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
                                           .precision(icu::number::Precision::minMaxFraction(0, maximum))
                                           .roundingMode(UNUM_ROUND_HALFEVEN);
                for (const double number : numbers) {
                    UErrorCode status = U_ZERO_ERROR;
                    std::string expected;
                    reference.formatDouble(number, status).toString(status).toUTF8String(expected);
                    // ICU reports failure through status rather than by throwing; asserting on it
                    // stops the test if the reference itself failed, so a bad reference is never
                    // blamed on the formatter.
                    ASSERT_TRUE(U_SUCCESS(status));
                    // The streamed context names the locale, grouping, maximum and number of a
                    // failing case.
                    EXPECT_EQ(formatter.stringFromNumber(number), expected)
                        << locale << (grouping ? " grouped" : " ungrouped") << " max " << maximum << ": " << number;
                }
            }
        }
    }
}

TEST_F(NumberFormatterTest, ScientificStyleCountsSignificantDigits) {
    for (const char* locale : {"en_US", "de_DE"}) {
        setLocale(locale);
        // In the expected strings only the decimal mark differs between the two locales; the
        // exponent is written with E and ASCII digits in both.
        const std::string separator = std::string(locale) == "en_US" ? "." : ",";
        NumberFormatter formatter;
        formatter.setNumberStyle(Style::scientific);
        formatter.setMinimumFractionDigits(0);
        formatter.setMaximumFractionDigits(8);
        // 150 is 1.5 × 10^2; trailing mantissa zeros are dropped because the minimum is 0.
        EXPECT_EQ(formatter.stringFromNumber(150), "1" + separator + "5E2");
        EXPECT_EQ(formatter.stringFromNumber(0.00001), "1E-5");
        EXPECT_EQ(formatter.stringFromNumber(3.25), "3" + separator + "25E0");
        // Zero gets exponent 0, and negative zero keeps its sign here too.
        EXPECT_EQ(formatter.stringFromNumber(0), "0E0");
        EXPECT_EQ(formatter.stringFromNumber(-0.0), "-0E0");
        EXPECT_EQ(formatter.stringFromNumber(-2.5e-20), "-2" + separator + "5E-20");
        EXPECT_EQ(formatter.stringFromNumber(1e100), "1E100");
        // Eight significant digits, half to even, no grouping in the mantissa.
        EXPECT_EQ(formatter.stringFromNumber(123456789), "1" + separator + "2345679E8");
        // Read as the decimals written, both are ties at the eighth significant digit. Half to
        // even keeps 1.0000000, which shows as 1E0 once trailing zeros go, and raises 1.0000001 to
        // 1.0000002.
        EXPECT_EQ(formatter.stringFromNumber(1.00000005), "1E0");
        EXPECT_EQ(formatter.stringFromNumber(1.00000015), "1" + separator + "0000002E0");

        formatter.setMinimumFractionDigits(5);
        formatter.setMaximumFractionDigits(5);
        // With both limits at 5 the mantissa has five significant digits, so 123.4 becomes 1.2340
        // with a padded zero.
        EXPECT_EQ(formatter.stringFromNumber(123.4), "1" + separator + "2340E2");
        formatter.setMinimumFractionDigits(1);
        formatter.setMaximumFractionDigits(1);
        // One significant digit rounds 9.6 to 10, so the mantissa becomes 1 and the exponent moves
        // up to 1.
        EXPECT_EQ(formatter.stringFromNumber(9.6), "1E1");
        // Maximum 0 shows every digit.
        formatter.setMinimumFractionDigits(0);
        formatter.setMaximumFractionDigits(0);
        // All nine digits of 123456789 stay, unlike the rounded 1.2345679E8 above.
        EXPECT_EQ(formatter.stringFromNumber(123456789), "1" + separator + "23456789E8");
        EXPECT_EQ(formatter.stringFromNumber(96), "9" + separator + "6E1");

        // Back to decimal keeps the digit settings.
        formatter.setMaximumFractionDigits(2);
        formatter.setNumberStyle(Style::decimal);
        EXPECT_EQ(formatter.maximumFractionDigits(), 2);
        // 0.125 at two digits is a tie that half to even resolves to 0.12, confirming that both
        // the kept maximum and the default rounding apply.
        EXPECT_EQ(formatter.stringFromNumber(0.125), "0" + separator + "12");
    }
}

TEST_F(NumberFormatterTest, SeparatorsComeFromTheLocaleOfCreation) {
    NumberFormatter english;
    EXPECT_EQ(english.decimalSeparator(), ".");
    EXPECT_EQ(english.groupingSeparator(), ",");

    setLocale("de_DE");
    NumberFormatter german;
    EXPECT_EQ(german.decimalSeparator(), ",");
    EXPECT_EQ(german.groupingSeparator(), ".");
    // A formatter keeps the locale it was created with.
    EXPECT_EQ(english.stringFromNumber(1234.5), "1,234.5");
    EXPECT_EQ(german.stringFromNumber(1234.5), "1.234,5");

    setLocale("en_US");
    // A formatter made after switching back picks up en_US again.
    EXPECT_EQ(NumberFormatter().decimalSeparator(), ".");

    // Explicit overrides persist across a later style change: the scientific mantissa below uses
    // '.' rather than de_DE's ','.
    german.setDecimalSeparator(".");
    german.setUsesGroupingSeparator(false);
    EXPECT_EQ(german.decimalSeparator(), ".");
    EXPECT_EQ(german.stringFromNumber(1234.5), "1234.5");
    german.setNumberStyle(Style::scientific);
    german.setMaximumFractionDigits(8);
    EXPECT_EQ(german.stringFromNumber(150), "1.5E2");

    NumberFormatter explicitLocale("de_DE");
    EXPECT_EQ(explicitLocale.decimalSeparator(), ",");
    explicitLocale.setDecimalSeparator("#");
    // Changing the formatter's locale replaces the custom '#' with the new locale's separator, so
    // an override does not outlive a locale change.
    explicitLocale.setLocale("en_US");
    EXPECT_EQ(explicitLocale.decimalSeparator(), ".");
    EXPECT_EQ(explicitLocale.stringFromNumber(1234.5), "1,234.5");
}

TEST_F(NumberFormatterTest, ParsesWholeTextStrictlyInTheLocale) {
    NumberFormatter english;
    EXPECT_EQ(english.numberFromString("1,234.5"), 1234.5);
    EXPECT_EQ(english.numberFromString("1234.5"), 1234.5);
    EXPECT_EQ(english.numberFromString("-12"), -12.0);
    EXPECT_EQ(english.numberFromString("0.125"), 0.125);
    // German-style text fails in English because the parser is strict about which mark groups and
    // which one separates decimals.
    EXPECT_FALSE(english.numberFromString("1.234,5"));
    EXPECT_FALSE(english.numberFromString("12abc"));
    EXPECT_FALSE(english.numberFromString("abc"));
    EXPECT_FALSE(english.numberFromString(""));
    // Leading or trailing spaces, misplaced grouping marks and an exponent in decimal style each
    // make the whole text fail, since the entire string must form one number.
    EXPECT_FALSE(english.numberFromString(" 12"));
    EXPECT_FALSE(english.numberFromString("12 "));
    EXPECT_FALSE(english.numberFromString("1,2,3"));
    EXPECT_FALSE(english.numberFromString("1.5E2"));

    setLocale("de_DE");
    NumberFormatter german;
    EXPECT_EQ(german.numberFromString("1.234,5"), 1234.5);
    EXPECT_EQ(german.numberFromString("1234,5"), 1234.5);
    EXPECT_FALSE(german.numberFromString("1,234.5"));
    EXPECT_FALSE(german.numberFromString("12,5x"));

    // After the overrides, '.' parses as the decimal mark, so parsing follows the formatter's
    // current separators and not only its locale.
    german.setDecimalSeparator(".");
    german.setUsesGroupingSeparator(false);
    EXPECT_EQ(german.numberFromString("1234.5"), 1234.5);

    // It is created while de_DE is current, so its scientific text uses ',' as the decimal mark.
    NumberFormatter scientific;
    scientific.setNumberStyle(Style::scientific);
    EXPECT_EQ(scientific.numberFromString("1,5E2"), 150.0);
}

TEST_F(NumberFormatterTest, UnknownLocalesAndBadTextAreHandled) {
    NumberFormatter unknown("zz_ZZ");
    // An unrecognised locale name still gives a formatter that writes English-style separators and
    // has a non-empty decimal mark.
    EXPECT_EQ(unknown.stringFromNumber(1234.5), "1,234.5");
    EXPECT_FALSE(unknown.decimalSeparator().empty());
    NumberFormatter english;
    // Bytes that form no number, a lone sign and a lone separator each yield no value, not zero.
    EXPECT_FALSE(english.numberFromString("\xff\xfe"));
    EXPECT_FALSE(english.numberFromString("1\xff"));
    EXPECT_FALSE(english.numberFromString("-"));
    EXPECT_FALSE(english.numberFromString("."));
}

}  // namespace
