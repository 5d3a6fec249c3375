/*
 * Converts launch requests between three forms: the one-line text passed to a running instance, a
 * program's command-line arguments, and a readable description. encode and decode share the
 * kind-name table, so the two stay in step. decode and fromArguments refuse any text holding
 * control characters, which keeps an encoded request on a single line.
 */
#include "platform/handover/LaunchRequest.h"

#include "platform/uikit/Application.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace host {

namespace {

constexpr std::array<std::pair<LaunchRequest::Kind, std::string_view>, 4> kindNames{{
    {LaunchRequest::Kind::activate, "activate"},
    {LaunchRequest::Kind::shortcut, "shortcut"},
    {LaunchRequest::Kind::url, "url"},
    {LaunchRequest::Kind::activity, "activity"},
}};

bool hasControlCharacters(std::string_view text) {
    // Bytes below 0x20 and DEL are refused; the cast to unsigned char lets bytes of 0x80 and above
    // pass, so UTF-8 text is allowed.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool isShortcutName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    });
}

// Whether the URL's scheme is `scheme`, whose letters are compared without regard to case.
bool hasScheme(std::string_view url, std::string_view scheme) {
    // The size check leaves room for the colon: with scheme "myapp", "MyApp:x" matches, but
    // "myapps:x" fails because its sixth character is not ':'.
    return url.size() > scheme.size() && url[scheme.size()] == ':' &&
           std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

std::string LaunchRequest::description(const std::string& bundleIdentifier) const {
    switch (kind) {
    case Kind::activate: return "coming forward";
    case Kind::shortcut: {
        const std::string prefix = bundleIdentifier + ".";
        // rfind at position 0 is a prefix test: with identifier "com.ex", the value "com.ex.new"
        // shows as "new", and a value without the prefix shows whole.
        return "the quick action " + (value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : value);
    }
    case Kind::url: return "the URL " + value;
    case Kind::activity: return "the activity " + (value.empty() ? "of the group directory" : "in " + value);
    }
    return {};
}

std::string LaunchRequest::encode() const {
    for (const auto& [k, name] : kindNames)
        if (k == kind) return kind == Kind::activate ? std::string(name) : std::string(name) + " " + value;
    return {};
}

std::optional<LaunchRequest> LaunchRequest::decode(std::string_view text) {
    if (hasControlCharacters(text)) return std::nullopt;
    // The word runs up to the first space, and rest is everything after that one space, later
    // spaces included, or empty when there is no space.
    std::string_view word = text.substr(0, text.find(' '));
    std::string_view rest = word.size() < text.size() ? text.substr(word.size() + 1) : std::string_view();
    for (const auto& [k, name] : kindNames) {
        if (word != name) continue;
        // activate must be the whole text, so "activate x" is refused.
        if (k == Kind::activate) return text == name ? std::optional(LaunchRequest{}) : std::nullopt;
        // Only an activity may have an empty value.
        if (k != Kind::activity && rest.empty()) return std::nullopt;
        return LaunchRequest{k, std::string(rest)};
    }
    return std::nullopt;
}

std::optional<LaunchRequest> LaunchRequest::fromArguments(const std::vector<std::string>& arguments,
                                                          const AppDescription& app) {
    if (std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) { return hasControlCharacters(a); }))
        return std::nullopt;
    if (arguments.empty()) return LaunchRequest{};
    const std::string& first = arguments[0];
    if (first == "--shortcut") {
        if (arguments.size() != 2 || !isShortcutName(arguments[1])) return std::nullopt;
        const auto& actions = app.quickActions;
        if (!actions.empty() && std::none_of(actions.begin(), actions.end(), [&](const AppDescription::QuickAction& a) {
                return a.name == arguments[1];
            }))
            return std::nullopt;
        // The value gets the bundle-identifier prefix that description strips again.
        return LaunchRequest{Kind::shortcut, app.bundleIdentifier + "." + arguments[1]};
    }
    if (first == "--continue-activity") {
        if (arguments.size() > 2) return std::nullopt;
        if (arguments.size() == 1) return LaunchRequest{Kind::activity, {}};
        std::error_code error;
        // A relative file is resolved against this process's working directory before it is handed
        // on.
        std::filesystem::path file = std::filesystem::absolute(arguments[1], error);
        if (error || arguments[1].empty()) return std::nullopt;
        return LaunchRequest{Kind::activity, file.string()};
    }
    const bool ownScheme = app.urlScheme.empty() || hasScheme(first, app.urlScheme);
    // A lone argument counts as a URL only when it does not start with a dash, has the app's
    // scheme when one is set, and the application reports it can open it; unknown options and
    // extra arguments give none.
    if (arguments.size() == 1 && first.rfind("-", 0) != 0 && ownScheme && uikit::Application::shared().canOpenURL(first))
        return LaunchRequest{Kind::url, first};
    return std::nullopt;
}

std::string LaunchRequest::usage(const AppDescription& app) {
    std::string names;
    // Quick-action names are joined with '|'; when the app lists none, the usage line shows NAME.
    for (const auto& action : app.quickActions) names += (names.empty() ? "" : "|") + action.name;
    return "usage: " + app.name + " [--shortcut " + (names.empty() ? "NAME" : names) + " | --continue-activity [FILE] | " +
           (app.urlScheme.empty() ? "URL" : app.urlScheme + "://") + "]";
}

}  // namespace host
