#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The text of the compose table for a locale, found where libxkbcommon looks for it
// ($XCOMPOSEFILE, $XDG_CONFIG_HOME/XCompose or ~/.config/XCompose, ~/.XCompose, else the locale's
// table in the X locale directory, $XLOCALEDIR or /usr/share/X11/locale), but read here, each file
// opened once without blocking, so that libxkbcommon opens none of them: each `include "FILE"`
// line is replaced by the text of FILE (in it %H is $HOME, %L the locale's table, %S the X locale
// directory, %% a percent sign). A file that is not a regular file, cannot be read or would make
// the text longer than largestText is skipped with one log line, as is an include nested deeper
// than deepestInclude or of a file that includes it; a table skipped whole leaves the next one in
// the list.
class ComposeFiles {
public:
    static constexpr std::uintmax_t largestText = 4u << 20;
    static constexpr std::size_t deepestInclude = 5;

    // The table's text; none, with the reason, when no table is left, or when the X locale
    // directory's locale.alias, which libxkbcommon reads itself, is not a file it could read at
    // once.
    static std::optional<std::string> text(const std::string& locale, std::string& error);

private:
    ComposeFiles() = default;
    bool include(const std::string& path);
    std::optional<std::string> expand(std::string_view path, std::string& error) const;
    std::optional<std::string> localeTable(std::string& error) const;

    // The X locale directory (%S) and the locale as its alias list names it.
    std::string directory_, locale_;
    std::string text_;
    std::uintmax_t read_ = 0;
    // The files being read, each included by the one before it.
    std::vector<std::string> including_;
};

}  // namespace host
