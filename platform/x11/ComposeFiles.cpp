/*
 * Gathers the text of the X compose table chosen by the user or the locale, with each include line
 * replaced by the included file's text. The locale is first mapped through locale.alias. Then the
 * first existing, readable file among XCOMPOSEFILE, the config XCompose and ~/.XCompose is used,
 * and otherwise the locale's table from compose.dir. include reads a file and recurses into its
 * includes. It tracks the chain being included to refuse loops and deep nesting, and keeps a
 * running byte count so the combined text stays within largestText.
 */
#include "platform/x11/ComposeFiles.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace host {

namespace {

// Whitespace other than the newline, which separates lines.
constexpr std::string_view spaces = " \t\v\f\r";

std::string_view trimmedFront(std::string_view text) {
    // find_first_not_of gives npos for a line of spaces only; min clamps it so the result is
    // empty.
    return text.substr(std::min(text.find_first_not_of(spaces), text.size()));
}

// A file's content, opened without blocking: none for anything but a regular file.
std::optional<std::string> readFile(const std::string& path, std::uintmax_t limit, std::string& error) {
    return foundation::PrivateFile::read(path, limit, true, error);
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The value beside `name` in a list of the X locale directory, lines of "LEFT[:] RIGHT": the right
// one of the first line whose left one is `name` (locale.alias), or the other way round
// (compose.dir).
std::optional<std::string> lookUp(std::string_view list, std::string_view name, bool byLeft) {
    while (!list.empty()) {
        const std::size_t end = std::min(list.find('\n'), list.size());
        std::string_view line = trimmedFront(list.substr(0, end));
        // Dropping end + 1 also drops the newline; the clamp lets a last line without one empty
        // the list.
        list.remove_prefix(std::min(end + 1, list.size()));
        if (line.starts_with('#')) continue;
        // The left word ends at a colon or whitespace: "en_US: en_US.UTF-8" gives left en_US and,
        // after the colon and spaces are dropped, right en_US.UTF-8.
        const std::string_view left = line.substr(0, line.find_first_of(": \t\v\f\r"));
        line.remove_prefix(left.size());
        if (line.starts_with(':')) line.remove_prefix(1);
        line = trimmedFront(line);
        const std::string_view right = line.substr(0, line.find_first_of(spaces));
        // Blank lines give empty words, so they only match an empty name.
        if ((byLeft ? left : right) == name) return std::string(byLeft ? right : left);
    }
    return std::nullopt;
}

// The file an `include "FILE"` line names (a backslash escapes the character after it); none for
// any other line, and an empty name for an include line without one.
std::optional<std::string> includedFile(std::string_view line) {
    line = trimmedFront(line);
    if (!line.starts_with("include")) return std::nullopt;
    line = trimmedFront(line.substr(7));
    std::string name;
    // Starting at 1 skips the opening quote, and the loop never runs without one, giving an empty
    // name. It stops at the closing quote, a newline or the end: include "a\"b" gives a"b.
    for (std::size_t i = 1; line.starts_with('"') && i < line.size() && line[i] != '"' && line[i] != '\n'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        name += line[i];
    }
    return name;
}

}  // namespace

std::optional<std::string> ComposeFiles::text(const std::string& locale, std::string& error) {
    ComposeFiles files;
    const char* directory = std::getenv("XLOCALEDIR");
    // Without XLOCALEDIR the usual X locale directory is used.
    files.directory_ = directory != nullptr ? directory : "/usr/share/X11/locale";
    files.locale_ = locale;
    // A missing alias file keeps the locale as given; an unreadable one ends the lookup with the
    // read error.
    if (const std::string aliases = files.directory_ + "/locale.alias"; exists(aliases)) {
        const std::optional<std::string> list = readFile(aliases, largestText, error);
        if (!list) return std::nullopt;
        files.locale_ = lookUp(*list, locale, true).value_or(locale);
    }
    std::vector<std::string> tables;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (const char* file = std::getenv("XCOMPOSEFILE")) tables.emplace_back(file);
    // A relative XDG_CONFIG_HOME is not used; the home config path stands in for it.
    if (config != nullptr && config[0] == '/') tables.push_back(std::string(config) + "/XCompose");
    else if (home != nullptr) tables.push_back(std::string(home) + "/.config/XCompose");
    if (home != nullptr) tables.push_back(std::string(home) + "/.XCompose");
    for (const std::string& table : tables)
        if (exists(table) && files.include(table)) return std::move(files.text_);
    const std::optional<std::string> table = files.localeTable(error);
    if (table && files.include(*table)) return std::move(files.text_);
    // Only a table found but skipped sets the error here; when none was found, localeTable has set
    // it.
    if (table) error = "the compose table " + *table + " is skipped";
    return std::nullopt;
}

// Appends the file's text with its includes in place; false when it is skipped.
bool ComposeFiles::include(const std::string& path) {
    std::string error;
    // Each file may read only what is left of the shared budget, so all includes together stay
    // within largestText.
    const std::optional<std::string> content = readFile(path, largestText - read_, error);
    if (!content) {
        foundation::Log::warning("a compose file is skipped: " + error);
        return false;
    }
    read_ += content->size();
    text_.reserve(read_);
    // The chain of files being included, outermost first; it is popped when this file ends, so a
    // file may be included twice in sequence but never within itself.
    including_.push_back(path);
    std::string_view rest = *content;
    // A UTF-8 byte order mark at the start of a file is dropped.
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        // Each line keeps its newline, so plain lines are copied unchanged.
        const std::size_t end = newline == std::string_view::npos ? rest.size() : newline + 1;
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end);
        const std::optional<std::string> named = includedFile(line);
        if (!named) {
            text_ += line;
            continue;
        }
        const std::optional<std::string> file = expand(*named, error);
        // An include is refused when the chain is already deepestInclude files long or already
        // holds the file.
        const bool looped = file && (including_.size() >= deepestInclude || std::ranges::count(including_, *file) > 0);
        if (looped) error = *file + " is included within itself or " + std::to_string(deepestInclude) + " files deep";
        if (!file || looped) foundation::Log::warning("a compose file is skipped: " + error);
        else include(*file);
        // Keeps the next line of this file from joining whatever the include left at the end.
        if (!text_.ends_with('\n')) text_ += '\n';
    }
    // The file's last line is ended with a newline as well.
    if (!text_.ends_with('\n')) text_ += '\n';
    including_.pop_back();
    return true;
}

std::optional<std::string> ComposeFiles::expand(std::string_view path, std::string& error) const {
    std::string file;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            file += path[i];
            continue;
        }
        // A % at the very end reads as '\0', which falls to the error branch.
        const char kind = ++i < path.size() ? path[i] : '\0';
        const char* home = std::getenv("HOME");
        std::optional<std::string> table;
        // %% is a literal percent, %H the home directory, %S the X locale directory and %L the
        // locale's table; %H without HOME is an error.
        if (kind == '%') file += '%';
        else if (kind == 'H' && home != nullptr) file += home;
        else if (kind == 'S') file += directory_;
        else if (kind == 'L' && (table = localeTable(error))) file += *table;
        else if (kind == 'L') return std::nullopt;
        else {
            error = "the include \"" + std::string(path) + "\" names no file";
            return std::nullopt;
        }
    }
    // An empty expansion, such as an include line with no name, is an error.
    if (file.empty()) error = "an include names no file";
    return file.empty() ? std::nullopt : std::optional(file);
}

// The locale's table in the X locale directory (the C locale's is the US English one).
std::optional<std::string> ComposeFiles::localeTable(std::string& error) const {
    const std::string locale = locale_ == "C" || locale_ == "POSIX" ? "en_US.UTF-8" : locale_;
    const std::optional<std::string> list = readFile(directory_ + "/compose.dir", largestText, error);
    // compose.dir lines read "FILE: LOCALE", so the lookup matches on the right word and returns
    // the left one.
    std::optional<std::string> table = list ? lookUp(*list, locale, false) : std::nullopt;
    if (list && !table) error = "no compose table for the locale \"" + locale + "\"";
    // A relative table name is resolved in the X locale directory: en_US.UTF-8/Compose becomes
    // /usr/share/X11/locale/en_US.UTF-8/Compose by default.
    if (table && !table->starts_with('/')) table = directory_ + "/" + *table;
    return table;
}

}  // namespace host
