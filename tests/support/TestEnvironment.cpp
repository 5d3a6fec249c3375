/*
 * Gives each test a fresh temporary group directory, exported through OSTRELO_GROUP_DIR and
 * removed afterwards. Also reads files whole and holds an exclusive SQLite lock on that
 * directory's group.sqlite until the returned handle's last copy is dropped.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/foundation/Locale.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

std::filesystem::path makeTemporaryDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern then names the created directory.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::filesystem::path testDataDirectory() {
    const char* dir = std::getenv("OSTRELO_TEST_DATA");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("tests/data");
}

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::shared_ptr<void> holdStoreLock(const std::filesystem::path& directory) {
    sqlite3* database = nullptr;
    sqlite3_open((directory / "group.sqlite").c_str(), &database);
    // A minute's wait lets BEGIN EXCLUSIVE outlast a write already under way instead of failing at
    // once with SQLITE_BUSY.
    sqlite3_busy_timeout(database, 60000);
    EXPECT_EQ(sqlite3_exec(database, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The deleter ends the transaction before closing, which frees the lock.
    return {database, [](void* held) {
                auto* d = static_cast<sqlite3*>(held);
                sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(d);
            }};
}

void SuiteTest::SetUp() {
    groupDirectory_ = makeTemporaryDirectory("ostrelo-test");
    setenv("OSTRELO_GROUP_DIR", groupDirectory_.c_str(), 1);
    setLocale("en_US");
}

void SuiteTest::TearDown() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(groupDirectory_, ignored);
}

void SuiteTest::setLocale(const std::string& identifier) { foundation::Locale::setCurrent(identifier); }

}  // namespace testsupport
