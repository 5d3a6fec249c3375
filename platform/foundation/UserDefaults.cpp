// The settings suite the rest of the code sees: which store a suite object uses, the typed
// reads, the registered defaults, and batches and transactions over the store.
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/StoreHold.h"
#include "platform/foundation/UserDefaultsStore.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <utility>

namespace foundation {

namespace {

// ---- Registered defaults: one table per process, shared by every suite object.

std::shared_mutex& registeredMutex() {
    // Made on first use; readers of the table share it and registerDefaults takes it alone, so
    // lookups from many threads run together.
    static std::shared_mutex mutex;
    return mutex;
}

// The process's registered defaults, read only under the shared lock and changed only under the
// unique one.
PropertyListValue::Dictionary& registeredDefaults() {
    static PropertyListValue::Dictionary defaults;
    return defaults;
}

std::optional<PropertyListValue> registeredValue(const std::string& key) {
    std::shared_lock lock(registeredMutex());
    const auto& defaults = registeredDefaults();
    auto found = defaults.find(key);
    if (found == defaults.end()) return std::nullopt;
    // The value is copied out while the lock is held, so a later registerDefaults cannot change
    // what the caller got.
    return found->second;
}

// ---- The typed reads' conversions, as the phone makes them.

template <typename Number>
std::optional<Number> parseNumber(const std::string& text) {
    // std::from_chars accepts neither leading blanks nor a '+', so spaces, tabs, newlines and one
    // '+' are skipped first; only a leading number is read and the rest is ignored, e.g. "  +42"
    // gives 42 and "7.9" as an integer gives 7, while "abc" or an out-of-range number gives none.
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n') ++begin;
    if (*begin == '+') ++begin;
    const char* end = text.c_str() + text.size();
    Number value{};
    auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || rest == begin) return std::nullopt;
    return value;
}

// Casting a double outside the int64 range is undefined, so NaN gives 0 and values at or past the
// ends clamp to them: 1e19 gives the maximum, -2.7 gives -2.
std::int64_t doubleToInteger(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);  // cut toward zero
}

// A string is true when it starts with Y, y, T or t, or holds a nonzero number.
bool stringToBool(const std::string& text) {
    // Only the first non-blank character is tested for a letter: " yes" and "true" are true, "no"
    // is false because it is not a number either, "0.0" is false and "2" is true.
    std::size_t start = text.find_first_not_of(" \t\n");
    if (start == std::string::npos) return false;
    const char first = text[start];
    if (first == 'Y' || first == 'y' || first == 'T' || first == 't') return true;
    auto number = parseNumber<double>(text);
    return number && *number != 0.0;
}

std::optional<std::string> doubleToString(double value) {
    // With no format given, to_chars writes the shortest text that reads back as the same double
    // (0.1 gives "0.1"), which fits in 64 characters; a failure gives none.
    std::array<char, 64> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    return std::string(text.data(), end);
}

}  // namespace

// ---- The suite.

std::filesystem::path UserDefaults::groupDirectory() {
    // The first variable that is set and not empty wins: an empty OSTRELO_GROUP_DIR falls through
    // to XDG_DATA_HOME.
    if (const char* group = std::getenv("OSTRELO_GROUP_DIR"); group && *group) return group;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / "ostrelo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ostrelo";
    // On error temp_directory_path returns an empty path, so the result is then the relative path
    // "ostrelo".
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) / "ostrelo";
}

// ---- The store of a suite object: the thread's batch's, else the connection its objects for the
// directory share.

struct UserDefaults::Batch::Current {
    // The thread's live batch's store and the directory it was made for; a null store means no
    // batch.
    std::shared_ptr<Store> store;
    std::filesystem::path directory;
};

UserDefaults::Batch::Current& UserDefaults::Batch::current() {
    // thread_local, so a batch on one thread never redirects the suite objects of another.
    thread_local Current batch;
    return batch;
}

// The thread's batch store wins when its directory compares equal as a path; next comes the
// thread's cached connection; only then is a new one made.
std::shared_ptr<UserDefaults::Store> UserDefaults::threadStore(const std::filesystem::path& directory) {
    const Batch::Current& batch = Batch::current();
    if (batch.store && batch.directory == directory) return batch.store;
    thread_local std::filesystem::path homeDirectory;
    thread_local std::weak_ptr<Store> home;
    // home is weak: once no object holds the store, lock() gives null and a new store is made; a
    // cached store whose openedHere() is false is replaced as well.
    if (auto store = home.lock(); store && homeDirectory == directory && store->openedHere()) {
        Store::Access access(*store);
        // The path is checked under the store's access before the connection is handed out again.
        store->reopenIfReplaced();
        return store;
    }
    auto store = std::make_shared<Store>(directory);
    // The store that ends a hold reads its stand-in through a connection of its own.
    if (StoreHold::ending()) return store;
    // Only here does the cache change: the newest connection replaces the previous one, which
    // lives on only while some object still holds it.
    homeDirectory = directory;
    home = store;
    return store;
}

// store_ is fixed here: an object made before a batch starts keeps its own connection and does not
// write into that batch.
UserDefaults::UserDefaults(const std::filesystem::path& directory) : store_(threadStore(directory)) {}

UserDefaults::~UserDefaults() = default;

// Each method holds Store::Access for as long as it uses the store.
std::optional<std::int64_t> UserDefaults::dataVersion() const {
    Store::Access access(*store_);
    return store_->dataVersion();
}

std::uint64_t UserDefaults::storeFile() const {
    Store::Access access(*store_);
    store_->reopenIfReplaced();
    return store_->file();
}

// The scope ends the store's access before registeredValue takes the registered mutex, so the two
// are never held together.
std::optional<PropertyListValue> UserDefaults::object(const std::string& key) const {
    {
        Store::Access access(*store_);
        if (auto stored = store_->read(key)) return stored;
    }
    return registeredValue(key);
}

// Kinds are tried in order bool, integer, real, string: a real 0.5 is true (not cut to 0), the
// string "t" is true, an array is false.
bool UserDefaults::boolForKey(const std::string& key) const {
    auto value = object(key);
    if (!value) return false;
    if (auto b = value->boolValue()) return *b;
    if (auto i = value->integerValue()) return *i != 0;
    if (auto d = value->realValue()) return *d != 0.0;
    if (auto s = value->stringValue()) return stringToBool(*s);
    return false;
}

// A real 2.9 gives 2; the string "7" gives 7 through the integer parse, and a string that the
// integer parse refuses is tried as a double.
std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    auto value = object(key);
    if (!value) return 0;
    if (auto i = value->integerValue()) return *i;
    if (auto d = value->realValue()) return doubleToInteger(*d);
    if (auto b = value->boolValue()) return *b ? 1 : 0;
    if (auto s = value->stringValue()) {
        if (auto i = parseNumber<std::int64_t>(*s)) return *i;
        if (auto d = parseNumber<double>(*s)) return doubleToInteger(*d);
    }
    return 0;
}

// A string "2.5" gives 2.5, "x" gives 0.0.
double UserDefaults::doubleForKey(const std::string& key) const {
    auto value = object(key);
    if (!value) return 0.0;
    if (auto d = value->numberAsDouble()) return *d;
    if (auto b = value->boolValue()) return *b ? 1.0 : 0.0;
    if (auto s = value->stringValue()) return parseNumber<double>(*s).value_or(0.0);
    return 0.0;
}

// A bool becomes "1" or "0", a real 1.5 becomes "1.5"; arrays and dictionaries give none.
std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto value = object(key);
    if (!value) return std::nullopt;
    if (auto s = value->stringValue()) return s;
    if (auto i = value->integerValue()) return std::to_string(*i);
    if (auto b = value->boolValue()) return std::string(*b ? "1" : "0");
    if (auto d = value->realValue()) return doubleToString(*d);
    return std::nullopt;
}

std::optional<PropertyListValue::Array> UserDefaults::arrayForKey(const std::string& key) const {
    auto value = object(key);
    if (value && value->arrayValue()) return *value->arrayValue();
    return std::nullopt;
}

std::optional<PropertyListValue::Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const {
    auto value = object(key);
    if (value && value->dictionaryValue()) return *value->dictionaryValue();
    return std::nullopt;
}

// Inside the thread's batch store_ is the batch's store, so the write joins the batch's
// transaction instead of committing at once.
bool UserDefaults::set(const std::string& key, const PropertyListValue& value) {
    Store::Access access(*store_);
    return store_->write(key, value);
}

bool UserDefaults::removeObject(const std::string& key) {
    Store::Access access(*store_);
    return store_->remove(key);
}

// Merged key by key: {a:1} then {a:2,b:3} leaves a:2 and b:3.
void UserDefaults::registerDefaults(const PropertyListValue::Dictionary& defaults) {
    std::unique_lock lock(registeredMutex());
    for (const auto& [key, value] : defaults) registeredDefaults().insert_or_assign(key, value);
}

// Nothing is flushed here; only the store's usability is reported.
bool UserDefaults::synchronize() {
    Store::Access access(*store_);
    return store_->usable();
}

PropertyListValue::Dictionary UserDefaults::dictionaryRepresentation() const {
    Store::Access access(*store_);
    return store_->all();
}

PropertyListValue::Dictionary UserDefaults::objectsInRange(const std::string& from, const std::string& to) const {
    Store::Access access(*store_);
    return store_->range(from, to);
}

void UserDefaults::visitStoredRange(const std::string& from, const std::string& to, const StoredBytes& visit) const {
    Store::Access access(*store_);
    store_->visitRange(from, to, visit);
}

// ---- Transactions.

namespace {

// The writes and reads of a transaction's body, on the store its suite holds the access of.
class StoreTransaction : public UserDefaults::Transaction {
public:
    using Write = std::function<bool(const std::string&, const PropertyListValue*)>;
    using Read = std::function<std::optional<PropertyListValue>(const std::string&)>;
    using RemoveRange = std::function<bool(const std::string&, const std::string&)>;
    // The callables capture the store by reference, so a StoreTransaction lives only inside
    // performTransaction's call.
    StoreTransaction(Write write, Read read, RemoveRange removeRange)
        : write_(std::move(write)), read_(std::move(read)), removeRange_(std::move(removeRange)) {}

    bool set(const std::string& key, const PropertyListValue& value) override { return record(write_(key, &value)); }
    bool removeObject(const std::string& key) override { return record(write_(key, nullptr)); }
    bool removeObjectsInRange(const std::string& from, const std::string& to) override {
        return record(removeRange_(from, to));
    }
    std::optional<PropertyListValue> object(const std::string& key) const override { return read_(key); }
    bool failed() const { return failed_; }

private:
    // The first failure stays recorded: a later success does not clear failed_, so
    // performTransaction rolls back even when the body returns true.
    bool record(bool ok) {
        if (!ok) failed_ = true;
        return ok;
    }
    Write write_;
    Read read_;
    RemoveRange removeRange_;
    bool failed_ = false;
};

}  // namespace

bool UserDefaults::performTransaction(const std::function<bool(Transaction&)>& body) {
    Store::Access access(*store_);
    Store& store = *store_;
    // Inside a batch the transaction is a savepoint of the batch's.
    const bool nested = store.inTransaction();
    // The store's access is held from here until commit or rollback, so the body's writes and
    // reads all run on this connection.
    if (!store.beginTransaction(nested)) return false;
    StoreTransaction transaction(
        [&store](const std::string& key, const PropertyListValue* value) {
            return value ? store.write(key, *value) : store.remove(key);
        },
        [&store](const std::string& key) {
            if (auto stored = store.read(key)) return stored;
            // Reads fall back to registered defaults as object() does, but here the registered
            // lock is taken while the store's access is held.
            return registeredValue(key);
        },
        [&store](const std::string& from, const std::string& to) { return store.removeRange(from, to); });
    bool keep = false;
    try {
        // A body that sets two keys where the second write fails returns false from
        // performTransaction, and neither key is kept.
        keep = body(transaction) && !transaction.failed();
    } catch (...) {
        store.rollBackTransaction(nested);
        throw;
    }
    // A failed commit also rolls back, so the store is never left inside the transaction.
    if (keep && store.commitTransaction(nested)) return true;
    store.rollBackTransaction(nested);
    return false;
}

// ---- Batches: the thread's suite objects made meanwhile share the batch's store.

bool UserDefaults::Batch::active() { return current().store != nullptr; }

UserDefaults::Batch::Batch(const std::filesystem::path& directory) {
    // A batch made while another lives on the thread gets no store_, so its commit() does nothing.
    if (active()) return;
    start(threadStore(directory), std::chrono::milliseconds(StoreConnection::busyTimeoutMilliseconds), false);
}

UserDefaults::Batch::Batch(const UserDefaults& suite, std::chrono::milliseconds wait) {
    if (active()) return;
    {
        // The path is checked before the batch starts on this connection.
        Store::Access access(*suite.store_);
        suite.store_->reopenIfReplaced();
    }
    start(suite.store_, wait, true);
}

void UserDefaults::Batch::start(std::shared_ptr<Store> store, std::chrono::milliseconds wait, bool quiet) {
    Store::Access access(*store);
    // When beginBatch refuses, neither current() nor store_ is set and this batch stays inert.
    if (!store->beginBatch(static_cast<int>(wait.count()), quiet)) return;
    // current() is filled before store is moved into store_ on the next line.
    current() = {store, store->directory()};
    store_ = std::move(store);
}

UserDefaults::Batch::~Batch() { commit(); }

bool UserDefaults::Batch::commit() {
    // commit() runs once: a second call, or the destructor after it, returns the first result.
    if (ended_) return result_;
    ended_ = true;
    if (!store_) return result_;
    // Cleared before the batch ends, so suite objects made from here on no longer pick the batch's
    // store through threadStore.
    current() = {};
    // The batch may hold the store's last reference: it goes after the access to it has ended.
    const std::shared_ptr<Store> store = std::move(store_);
    Store::Access access(*store);
    auto [stored, failure, waited] = store->endBatch();
    // An empty failure text is replaced, so failure() is never empty when the writes were not
    // stored.
    if (!stored) failure_ = failure.empty() ? "the batch was not committed" : failure;
    waited_ = std::chrono::milliseconds(waited);
    return result_ = stored;
}

}  // namespace foundation
