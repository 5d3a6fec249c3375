/*
 * Checks the UserDefaults store: every PropertyListValue kind survives a reopen with its kind and
 * exact bits. Typed getters convert between kinds and fall back to zero-like results for absent
 * keys. Registered defaults act as process-wide fallbacks that are never written. Writes are seen
 * at once by other objects and threads, and transactions commit all or nothing. Further tests
 * cover an unusable directory, and the environment variables that pick the store's directory. A
 * second group checks that StoredValue's seven-scalar decoder agrees with decoding the whole
 * value, for valid, near-miss, truncated and over-long bytes.
 */
#include "platform/foundation/StoredValue.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/storage/StorePrinting.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <variant>

using foundation::PropertyListValue;
using foundation::UserDefaults;

namespace {

class UserDefaultsTest : public testsupport::SuiteTest {};

// Compares doubles by bit pattern, because == treats -0.0 as equal to 0.0 and a NaN as unequal to
// itself.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST_F(UserDefaultsTest, EveryKindReadsBackExactlyWithItsKind) {
    // Two NaNs built from explicit bit patterns, so the checks at the end can confirm that those
    // exact bits come back.
    const double quietNaN = std::bit_cast<double>(std::uint64_t{0x7ff8000000000001});
    const double negativeNaN = std::bit_cast<double>(std::uint64_t{0xfff4000000000abc});
    // The cases cover int64 bounds, signed zero, infinities, subnormals, non-ASCII text and nested
    // containers. They also include an empty key, and a string whose explicit length of 3 keeps
    // its embedded NUL.
    const std::vector<std::pair<std::string, PropertyListValue>> values = {
        {"true", true},
        {"false", false},
        {"zero", std::int64_t{0}},
        {"one", std::int64_t{1}},
        {"min", std::numeric_limits<std::int64_t>::min()},
        {"max", std::numeric_limits<std::int64_t>::max()},
        {"real", 0.1},
        {"negativeZero", -0.0},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"negativeInfinity", -std::numeric_limits<double>::infinity()},
        {"nan", quietNaN},
        {"negativeNaN", negativeNaN},
        {"denormal", std::numeric_limits<double>::denorm_min()},
        {"text", "12,5 − √ 𝜋 \u00e9"},
        {"empty", ""},
        {"embeddedZero", std::string("a\0b", 3)},
        {"array", PropertyListValue::Array{"x", 1, 2.5, true, PropertyListValue::Array{}, PropertyListValue::Array{false}}},
        {"dictionary", PropertyListValue::Dictionary{{"a", 1},
                                                    {"nested", PropertyListValue::Dictionary{{"b", PropertyListValue::Array{
                                                                                                     quietNaN, -0.0}}}},
                                                    {"", ""}}},
    };
    {
        // This suite is destroyed before the reopened one is built, so every value below is read
        // through a separate object.
        UserDefaults suite;
        for (const auto& [key, value] : values) ASSERT_TRUE(suite.set(key, value)) << key;
    }
    UserDefaults reopened;
    for (const auto& [key, value] : values) {
        auto stored = reopened.object(key);
        ASSERT_TRUE(stored.has_value()) << key;
        EXPECT_EQ(*stored, value) << key;
        // Equality alone could let 1 and 1.0, or true and 1, pass as the same value, so the kind
        // is compared as well.
        EXPECT_EQ(stored->kind(), value.kind()) << key;
    }
    EXPECT_EQ(bits(*reopened.object("nan")->realValue()), 0x7ff8000000000001u);
    EXPECT_EQ(bits(*reopened.object("negativeNaN")->realValue()), 0xfff4000000000abcu);
    EXPECT_EQ(bits(*reopened.object("negativeZero")->realValue()), bits(-0.0));
    // The store holds exactly the keys written, with no extras.
    EXPECT_EQ(reopened.dictionaryRepresentation().size(), values.size());
}

TEST_F(UserDefaultsTest, BoolAndIntegerAreNeverConfused) {
    UserDefaults suite;
    suite.set("flag", true);
    suite.set("number", 1);
    suite.set("zeroFlag", false);
    suite.set("zero", 0);
    EXPECT_TRUE(suite.object("flag")->isBool());
    // A bool never answers as an integer, nor an integer as a bool, and a real 1.0 is neither
    // equal to nor reported as the integer 1.
    EXPECT_FALSE(suite.object("flag")->integerValue().has_value());
    EXPECT_TRUE(suite.object("number")->isInteger());
    EXPECT_FALSE(suite.object("number")->boolValue().has_value());
    EXPECT_TRUE(suite.object("zeroFlag")->isBool());
    EXPECT_TRUE(suite.object("zero")->isInteger());
    EXPECT_NE(*suite.object("flag"), *suite.object("number"));
    EXPECT_NE(PropertyListValue(1.0), PropertyListValue(1));
    EXPECT_FALSE(PropertyListValue(1.0).isInteger());
    // numberAsDouble widens an integer but gives nothing for a bool.
    EXPECT_EQ(PropertyListValue(1).numberAsDouble(), 1.0);
    EXPECT_FALSE(PropertyListValue(true).numberAsDouble().has_value());
}

// An absent key yields false, 0 or 0.0 from the scalar getters and no value from the optional
// ones.
TEST_F(UserDefaultsTest, AbsentKeysGiveThePhonesDefaults) {
    UserDefaults suite;
    EXPECT_FALSE(suite.object("missing").has_value());
    EXPECT_FALSE(suite.boolForKey("missing"));
    EXPECT_EQ(suite.integerForKey("missing"), 0);
    EXPECT_EQ(suite.doubleForKey("missing"), 0.0);
    EXPECT_FALSE(suite.stringForKey("missing").has_value());
    EXPECT_FALSE(suite.arrayForKey("missing").has_value());
    EXPECT_FALSE(suite.dictionaryForKey("missing").has_value());
    EXPECT_TRUE(suite.dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, TypedReadsConvertBetweenKinds) {
    UserDefaults suite;
    suite.set("real", -2.9);
    suite.set("big", 1e300);
    suite.set("nan", std::nan(""));
    suite.set("integer", 7);
    suite.set("yes", true);
    suite.set("numberText", " 42");
    suite.set("realText", "2.5");
    suite.set("word", "YES");
    suite.set("zeroText", "0");
    suite.set("array", PropertyListValue::Array{1});
    // Reals truncate toward zero: -2.9 gives -2, 1e300 saturates at the int64 maximum, and NaN
    // gives 0.
    EXPECT_EQ(suite.integerForKey("real"), -2);
    EXPECT_EQ(suite.integerForKey("big"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(suite.integerForKey("nan"), 0);
    EXPECT_EQ(suite.integerForKey("yes"), 1);
    // Text is parsed despite leading spaces, and "2.5" reads as 2 when an integer is requested,
    // while an array yields 0.
    EXPECT_EQ(suite.integerForKey("numberText"), 42);
    EXPECT_EQ(suite.integerForKey("realText"), 2);
    EXPECT_EQ(suite.integerForKey("array"), 0);
    EXPECT_EQ(suite.doubleForKey("integer"), 7.0);
    EXPECT_EQ(suite.doubleForKey("realText"), 2.5);
    // Non-zero numbers and the text "YES" read as true, while "0" and an array read as false.
    EXPECT_TRUE(suite.boolForKey("integer"));
    EXPECT_TRUE(suite.boolForKey("real"));
    EXPECT_TRUE(suite.boolForKey("word"));
    EXPECT_FALSE(suite.boolForKey("zeroText"));
    EXPECT_FALSE(suite.boolForKey("array"));
    EXPECT_EQ(suite.stringForKey("integer"), "7");
    EXPECT_EQ(suite.stringForKey("realText"), "2.5");
    // Only a real array answers arrayForKey, and an integer is never wrapped into one.
    EXPECT_FALSE(suite.arrayForKey("integer").has_value());
    EXPECT_EQ(suite.arrayForKey("array")->size(), 1u);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAreProcessWideAndNeverStored) {
    UserDefaults first;
    first.registerDefaults({{"storageTestDefault", 3}, {"storageTestOther", "a"}});
    // A later registration replaces only the keys it names, so "storageTestDefault" keeps 3 while
    // "storageTestOther" becomes "b".
    first.registerDefaults({{"storageTestOther", "b"}});
    UserDefaults second;
    EXPECT_EQ(second.integerForKey("storageTestDefault"), 3);
    EXPECT_EQ(second.stringForKey("storageTestOther"), "b");
    EXPECT_TRUE(second.dictionaryRepresentation().empty());

    // A new object and another thread both see the registration, showing that it belongs to the
    // process rather than to one object.
    std::thread other([] { EXPECT_EQ(UserDefaults().integerForKey("storageTestDefault"), 3); });
    other.join();

    // A stored value hides the registered one, and removing it makes the registered value visible
    // again.
    second.set("storageTestDefault", 5);
    EXPECT_EQ(first.integerForKey("storageTestDefault"), 5);
    second.removeObject("storageTestDefault");
    EXPECT_EQ(first.integerForKey("storageTestDefault"), 3);
}

TEST_F(UserDefaultsTest, WritesAndRemovalsAreSeenAtOnceByOtherSuiteObjects) {
    UserDefaults writer;
    UserDefaults reader;
    EXPECT_FALSE(reader.object("key").has_value());
    EXPECT_TRUE(writer.set("key", "one"));
    EXPECT_EQ(reader.stringForKey("key"), "one");
    EXPECT_TRUE(writer.set("key", 2));
    EXPECT_EQ(*reader.object("key"), PropertyListValue(2));
    EXPECT_TRUE(writer.removeObject("key"));
    // Removing a key that was never set still reports success.
    EXPECT_TRUE(writer.removeObject("never there"));
    EXPECT_FALSE(reader.object("key").has_value());
    EXPECT_TRUE(reader.synchronize());
    // synchronize succeeds, and the backing file "group.sqlite" exists in the group directory.
    EXPECT_TRUE(std::filesystem::exists(groupDirectory() / "group.sqlite"));
}

TEST_F(UserDefaultsTest, TransactionsCommitAllOrNothing) {
    UserDefaults suite;
    suite.set("kept", 1);
    // Inside the body, the transaction sees its own uncommitted writes and removals, while another
    // thread's connection still sees the old state.
    EXPECT_TRUE(suite.performTransaction([](UserDefaults::Transaction& t) {
        EXPECT_EQ(t.object("kept"), PropertyListValue(1));
        t.set("a", 1);
        t.set("b", 2);
        t.removeObject("kept");
        EXPECT_EQ(t.object("a"), PropertyListValue(1));
        EXPECT_FALSE(t.object("kept").has_value());
        // Another thread's connection sees nothing of it before the commit.
        std::thread([] {
            UserDefaults other;
            EXPECT_FALSE(other.object("a").has_value());
            EXPECT_TRUE(other.object("kept").has_value());
        }).join();
        return true;
    }));
    EXPECT_EQ(suite.integerForKey("b"), 2);
    EXPECT_FALSE(suite.object("kept").has_value());

    // A body that returns false rolls back every write, and performTransaction returns false.
    EXPECT_FALSE(suite.performTransaction([](UserDefaults::Transaction& t) {
        t.set("a", 100);
        t.set("c", 3);
        return false;
    }));
    EXPECT_EQ(UserDefaults().integerForKey("a"), 1);
    EXPECT_FALSE(UserDefaults().object("c").has_value());

    // A throwing body rolls back its writes, and the exception propagates to the caller.
    EXPECT_THROW(suite.performTransaction([](UserDefaults::Transaction& t) -> bool {
        t.set("a", 200);
        throw std::runtime_error("body failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(suite.integerForKey("a"), 1);
    // The suite is usable again after the failed transactions.
    EXPECT_TRUE(suite.set("after", true));
    EXPECT_TRUE(UserDefaults().boolForKey("after"));
}

TEST_F(UserDefaultsTest, ABackgroundWriterAndAForegroundReaderRunTogether) {
    std::atomic<bool> writerFailed = false;
    std::thread writer([&] {
        // Each iteration writes two keys, and a failed set is recorded so the main thread can
        // assert on it after the join.
        UserDefaults suite;
        for (int i = 1; i <= 300; ++i)
            if (!suite.set("rate", i) || !suite.set("rate" + std::to_string(i), i * 0.5)) writerFailed = true;
    });
    // One object shared by two threads as well.
    UserDefaults shared;
    // The same UserDefaults object is used concurrently by this thread and by the main loop below.
    std::thread sharedUser([&] {
        for (int i = 0; i < 200; ++i) shared.set("shared" + std::to_string(i), i);
    });
    UserDefaults reader;
    std::int64_t last = 0;
    for (int i = 0; i < 300; ++i) {
        const std::int64_t now = reader.integerForKey("rate");
        // The writer's "rate" value only grows, so a reader must never observe it decreasing.
        EXPECT_GE(now, last);
        last = now;
        shared.object("shared0");
    }
    writer.join();
    sharedUser.join();
    EXPECT_FALSE(writerFailed);
    EXPECT_EQ(reader.integerForKey("rate"), 300);
    // The last write to "rate300" is 300 * 0.5.
    EXPECT_EQ(reader.doubleForKey("rate300"), 150.0);
    EXPECT_EQ(reader.integerForKey("shared199"), 199);
}

TEST_F(UserDefaultsTest, AnUnusableStoreAnswersDefaultsAndReportsFailedWrites) {
    // A regular file at the directory's path makes the store impossible to open.
    const auto blocked = groupDirectory() / "not-a-directory";
    std::ofstream(blocked) << "a file where the group directory should be";
    UserDefaults suite(blocked);
    suite.registerDefaults({{"storageTestUnusable", true}});
    testing::internal::CaptureStderr();
    // Every write, removal, transaction and synchronize reports failure, while reads return
    // nothing except registered defaults. An error message reaches stderr.
    EXPECT_FALSE(suite.set("key", 1));
    EXPECT_FALSE(suite.removeObject("key"));
    EXPECT_FALSE(suite.performTransaction([](UserDefaults::Transaction&) { return true; }));
    EXPECT_FALSE(suite.synchronize());
    EXPECT_FALSE(suite.object("key").has_value());
    EXPECT_TRUE(suite.boolForKey("storageTestUnusable"));
    EXPECT_TRUE(suite.dictionaryRepresentation().empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("error"), std::string::npos);
}

TEST_F(UserDefaultsTest, TheGroupDirectoryComesFromTheEnvironment) {
    // OSTRELO_GROUP_DIR takes precedence when set.
    EXPECT_EQ(UserDefaults::groupDirectory(), groupDirectory());
    const std::string saved = groupDirectory().string();
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    unsetenv("OSTRELO_GROUP_DIR");
    // Without it, the directory is XDG_DATA_HOME/ostrelo, and without that,
    // HOME/.local/share/ostrelo.
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(UserDefaults::groupDirectory(), std::filesystem::path("/data/home/ostrelo"));
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(UserDefaults::groupDirectory(), std::filesystem::path("/home/someone/.local/share/ostrelo"));
    // OSTRELO_GROUP_DIR and HOME are restored for the tests that follow.
    setenv("OSTRELO_GROUP_DIR", saved.c_str(), 1);
    if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace

namespace {

using foundation::StoredValue;
using A = PropertyListValue::Array;

// A record read from its stored bytes as scalars is what the whole value reads as, whenever that
// value is an array of exactly that many scalars, and nothing otherwise.
TEST(StoredValueScalars, ARecordReadFromItsBytesIsTheValueReadWhole) {
    const std::int64_t z = 0;
    const double nan = std::bit_cast<double>(std::uint64_t{0xfff4000000000abc});
    // The first two cases are valid seven-scalar records. The others miss in count or nesting, or
    // are not arrays at all, and the last case is empty bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a line", StoredValue::encode(A{"", "N", -0.0, std::int64_t{-7}, true, z, std::int64_t{1} << 62})},
        {"texts and a NaN", StoredValue::encode(A{"sin(", "F", nan, z, false, z, z})},
        {"six values", StoredValue::encode(A{"", "N", 2.0, z, false, z})},
        {"eight values", StoredValue::encode(A{"", "N", 2.0, z, false, z, z, z})},
        {"a nested array", StoredValue::encode(A{"", A{}, 2.0, z, false, z, z})},
        {"a dictionary inside", StoredValue::encode(A{"", PropertyListValue::Dictionary{}, 2.0, z, false, z, z})},
        {"a dictionary", StoredValue::encode(PropertyListValue::Dictionary{{"item", ""}})},
        {"a text", StoredValue::encode("1,N,2.0")},
        {"nothing", ""},
    };
    for (const auto& [what, bytes] : cases) {
        // Each encoding is tried whole, with one trailing byte added, and cut in half, so the two
        // decoders must agree on over-long and truncated input too.
        for (const std::string& stored : {bytes, bytes + "T", bytes.substr(0, bytes.size() / 2)}) {
            const auto* data = reinterpret_cast<const unsigned char*>(stored.data());
            const auto whole = StoredValue::decode(data, stored.size());
            const A* array = whole ? whole->arrayValue() : nullptr;
            // The expected answer is true only when the whole decode gives an array of exactly
            // seven values with no array or dictionary among them.
            const bool scalars = array && array->size() == 7 &&
                                 std::none_of(array->begin(), array->end(), [](const PropertyListValue& v) {
                                     return v.isArray() || v.dictionaryValue() != nullptr;
                                 });
            std::array<StoredValue::Scalar, 7> read;
            ASSERT_EQ(StoredValue::decodeScalars(data, stored.size(), read), scalars)
                << what << ", " << stored.size() << " bytes";
            for (std::size_t i = 0; scalars && i < read.size(); ++i) {
                // Each scalar is converted back to a PropertyListValue, with a string_view copied
                // into an owned std::string first.
                const PropertyListValue back = std::visit(
                    [](const auto& v) {
                        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>)
                            return PropertyListValue(std::string(v));
                        else
                            return PropertyListValue(v);
                    },
                    read[i]);
                // Comparing encoded bytes rather than values means a NaN or -0.0 must match bit
                // for bit, not just by ==.
                EXPECT_EQ(StoredValue::encode(back), StoredValue::encode((*array)[i])) << what << ", value " << i;
            }
        }
    }
}

}  // namespace
