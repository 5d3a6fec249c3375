// The commands every screen has: set-up before `start`, input and output after it.
#include "tools/script/ScriptCommands.h"

#include "engine/SharedSettings.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserActivity.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/PopoverPresentationController.h"
#include "platform/uikit/Switch.h"
#include "platform/window/KeyboardInput.h"
#include "tools/script/ProcessStep.h"
#include "tools/script/ScriptSession.h"
#include "tools/script/ScriptText.h"
#include "tools/script/UsKeyboard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace script {

namespace {

using Session = ScriptSession;
// Used as the largest word count for `tap` and `key`, which take any number of words.
constexpr auto many = ScriptCommand::manyWords;
// How long `hold` keeps the finger down when the line gives only a caption.
constexpr double defaultHoldSeconds = 1.0;
// What `continue … times N` may make.
constexpr std::size_t largestActivityText = 256 << 20;

// The list that an unknown device name is answered with: the two built-in words unquoted, then
// each named profile in quotes.
std::string profileNames() {
    std::string names = "phone, pad";
    for (const auto& profile : host::DeviceProfile::all()) names += ", " + inQuotes(profile.name);
    return names;
}

// A quoted word always goes to the named lookup, so `device "phone"` looks for a profile called
// phone rather than the built-in one. The orientation is set only when a second word is given;
// otherwise it keeps its earlier value.
bool device(Session& s, const ScriptLine& line) {
    const std::string& name = line.words[0].text;
    std::optional<host::DeviceProfile> profile;
    if (!line.words[0].quoted && name == "phone") profile = host::DeviceProfile::phone();
    else if (!line.words[0].quoted && name == "pad") profile = host::DeviceProfile::pad();
    else profile = host::DeviceProfile::named(name);
    if (!profile) return s.stop(line, "no device " + inQuotes(name) + " (" + profileNames() + ")");
    s.setUp.device = *profile;
    if (line.words.size() == 2) {
        const std::string& orientation = line.words[1].text;
        if (orientation != "portrait" && orientation != "landscape")
            return s.stop(line, "an orientation is portrait or landscape, not " + inQuotes(orientation));
        s.setUp.orientation = orientation == "portrait" ? host::Orientation::portrait : host::Orientation::landscape;
    }
    return true;
}

// The name is not checked here. It is kept in the set-up, which `process` later passes on, and it
// is made current at once.
bool locale(Session& s, const ScriptLine& line) {
    s.setUp.locale = line.words[0].text;
    foundation::Locale::setCurrent(s.setUp.locale);
    return true;
}

// clock YYYY-MM-DD HH:MM UTC
bool clock(Session& s, const ScriptLine& line) {
    // These start at zero because `date` is built from them even when the text did not parse; the
    // `readable` check below still rejects such a line.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // The trailing %c catches extra characters. "1-2-3x" gives four conversions instead of three,
    // so it is rejected. %4d also limits the year: with a five-digit year the fifth digit stands
    // where '-' is expected, and only one field is read.
    char end = 0;
    const bool readable =
        std::sscanf(line.words[0].text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) == 3 &&
        std::sscanf(line.words[1].text.c_str(), "%2d:%2d%c", &hour, &minute, &end) == 2 && line.words[2].text == "UTC";
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // `date.ok()` rejects a month of 13 or a day past the month's end. Hours and minutes are
    // range-checked by hand because sscanf accepts a sign, as in "-1".
    if (!readable || !date.ok() || hour > 23 || minute > 59 || hour < 0 || minute < 0)
        return s.stop(line, "usage: clock YYYY-MM-DD HH:MM UTC");
    // Midnight of the date plus the hours and minutes, read as UTC. For example, 09:30 adds 9 h 30
    // min.
    s.setClock(sys_days{date} + hours{hour} + minutes{minute});
    return true;
}

// The style is always recorded for the start. After `start` it is also applied to the running host
// at once.
bool theme(Session& s, const ScriptLine& line) {
    const std::string& name = line.words[0].text;
    if (name != "dark" && name != "light") return s.stop(line, "a theme is dark or light, not " + inQuotes(name));
    s.setUp.style = name == "dark" ? uikit::UserInterfaceStyle::dark : uikit::UserInterfaceStyle::light;
    if (s.started()) s.host().setUserInterfaceStyle(s.setUp.style);
    return true;
}

// The key is the first word as it stands; only the value goes through parseStoreValue, whose error
// becomes the stop message.
bool store(Session& s, const ScriptLine& line) {
    std::string error;
    auto value = parseStoreValue(line.words[1], error);
    if (!value) return s.stop(line, error);
    // Once the screen runs this is another program's write: made on a connection of its own (another
    // thread's), so that the screen's next key finds the store changed.
    bool stored = false;
    // The thread is joined before the next line, so the lambda's references to locals stay valid
    // and `stored` is read only after the write has finished.
    std::thread([&] { stored = ostrelo::SharedSettings::open()->set(line.words[0].text, *value); }).join();
    if (!stored) return s.stop(line, "the store did not take " + line.words[0].text);
    return true;
}

// Before `start` the text is only remembered for the launch. After it, the general pasteboard is
// set and the host runs until idle, so the screen has reacted before the next line.
bool pasteboard(Session& s, const ScriptLine& line) {
    if (!s.started()) {
        s.setUp.pasteboard = line.words[0].text;
        return true;
    }
    uikit::Pasteboard::general().setString(line.words[0].text);
    s.host().runUntilIdle();
    return true;
}

// The role is looked up in the screen's role-to-outlet map; in the app screen, "primary" maps to
// "primaryCalculatorLine". An unknown role and an outlet that is absent or hidden are reported
// separately.
bool tapDisplay(Session& s, const ScriptLine& line, const std::string& role) {
    auto name = s.screen().lines.find(role);
    if (name == s.screen().lines.end()) return s.stop(line, "the screen has no " + role + " line");
    uikit::View* view = s.finder().outlet(name->second);
    if (view == nullptr || !s.finder().shown(*view)) return s.stop(line, "the " + role + " line is not shown");
    s.host().tap(s.finder().touchPoint(*view));
    return true;
}

// A tap on the window away from the popover that is up.
bool tapOutside(Session& s, const ScriptLine& line) {
    uikit::ViewController* popover = s.finder().popover();
    if (popover == nullptr) return s.stop(line, "no popover is up");
    s.host().tap(s.finder().outside(*popover->popoverPresentationController()));
    return true;
}

// tap CAPTION... | tap display ROLE | tap outside
bool tap(Session& s, const ScriptLine& line) {
    // The two special forms match only unquoted and with their exact word counts. `tap "display"
    // x`, or `tap outside` with a second word, fall through to caption lookup.
    if (line.words.size() == 2 && !line.words[0].quoted && line.words[0].text == "display")
        return tapDisplay(s, line, line.words[1].text);
    if (line.words.size() == 1 && !line.words[0].quoted && line.words[0].text == "outside") return tapOutside(s, line);
    // Captions are tapped in order. An unknown caption stops the line, but the taps before it have
    // already been made.
    for (const auto& word : line.words) {
        std::string error;
        uikit::Button* key = s.finder().key(word.text, error);
        if (key == nullptr) return s.stop(line, error);
        s.host().tap(s.finder().touchPoint(*key));
    }
    return true;
}

// The optional second word is the time in seconds; one that is not a number, or is negative, gives
// the usage. The finger is always lifted at the same point after the hold.
bool hold(Session& s, const ScriptLine& line) {
    double seconds = defaultHoldSeconds;
    if (line.words.size() == 2) {
        auto number = parseNumber(line.words[1].text);
        if (!number || *number < 0) return s.stop(line, "usage: hold CAPTION [SECONDS]");
        seconds = *number;
    }
    std::string error;
    uikit::Button* key = s.finder().key(line.words[0].text, error);
    if (key == nullptr) return s.stop(line, error);
    const uikit::Point point = s.finder().touchPoint(*key);
    s.host().hold(point, seconds);
    s.host().touchUp(point);
    return true;
}

// press CAPTION: a finger down on the key, kept there (while virtual time moves on) until
// `release` lifts it or `cancel` cancels the touch.
bool press(Session& s, const ScriptLine& line) {
    // The touch point is kept in the session so that `release` and `cancel` act on the same touch.
    std::string error;
    uikit::Button* key = s.finder().key(line.words[0].text, error);
    if (key == nullptr) return s.stop(line, error);
    s.pressed = s.finder().touchPoint(*key);
    s.host().touchDown(*s.pressed);
    return true;
}

// Lifts at the remembered point and forgets it, so a second `release` stops the script.
bool release(Session& s, const ScriptLine& line) {
    if (!s.pressed) return s.stop(line, "no finger is down (press CAPTION first)");
    s.host().touchUp(*s.pressed);
    s.pressed.reset();
    return true;
}

// A cancelled touch needs no point; the remembered one is still cleared so that later
// `release`/`cancel` lines are refused.
bool cancel(Session& s, const ScriptLine& line) {
    if (!s.pressed) return s.stop(line, "no finger is down (press CAPTION first)");
    s.host().touchCancel();
    s.pressed.reset();
    return true;
}

// toggle LABEL: a tap on the switch beside a label (or @outlet).
bool toggle(Session& s, const ScriptLine& line) {
    // The finder resolves the word to a switch by its label or by an @outlet name, and its error
    // text is the stop message.
    std::string error;
    uikit::Switch* control = s.finder().switchNamed(line.words[0].text, error);
    if (control == nullptr) return s.stop(line, error);
    s.host().tap(s.finder().touchPoint(*control));
    return true;
}

// Flips between the two orientations; any orientation other than portrait turns into portrait.
void rotate(Session& s) {
    const bool portrait = s.host().orientation() == host::Orientation::portrait;
    s.host().rotate(portrait ? host::Orientation::landscape : host::Orientation::portrait);
}

// A key-down as the window host takes it: a press, a rotation (Ctrl+R) or nothing.
void strike(Session& s, const UsKeyboard::Stroke& stroke) {
    // Actions other than rotate and press are dropped, just as the window host drops them.
    const auto result = host::KeyboardInput::translate(stroke);
    if (result.action == host::KeyboardInput::Action::rotate) rotate(s);
    else if (result.action == host::KeyboardInput::Action::press) s.host().pressKey(result.key);
}

// key NAME...: a quoted word is one press carrying its characters.
bool key(Session& s, const ScriptLine& line) {
    // Words act in order. An unquoted word is a key name from UsKeyboard::named; "Ctrl+R", for
    // instance, becomes a rotation through strike. A quoted word skips that translation and is
    // pressed with its text as it stands. An unknown name stops the line after the earlier words
    // have acted.
    for (const auto& word : line.words) {
        if (word.quoted) {
            s.host().pressKey(word.text);
            continue;
        }
        auto stroke = UsKeyboard::named(word.text);
        if (!stroke) return s.stop(line, "no key " + inQuotes(word.text) + " on a US keyboard");
        strike(s, *stroke);
    }
    return true;
}

// type "TEXT"
bool type(Session& s, const ScriptLine& line) {
    // Each character is its own stroke, with a line break typed as Return. A character the layout
    // cannot type stops the line, with the earlier characters already typed.
    for (char c : line.words[0].text) {
        auto stroke = UsKeyboard::typing(c);
        if (!stroke) return s.stop(line, "a US keyboard does not type " + inQuotes(std::string(1, c)));
        strike(s, *stroke);
    }
    return true;
}

// continue [TYPE] ["TEXT" [times N]]: hands an activity to the running screen as a later start
// does; without words, the activity the group directory holds.
bool continueActivity(Session& s, const ScriptLine& line) {
    // The words are read left to right: an optional unquoted type, an optional quoted text, then
    // only "times N". In `continue "ab" times 3`, the type stays empty and the text becomes
    // "ababab".
    constexpr const char* usage = "usage: continue [TYPE] [\"TEXT\" [times N]]";
    const auto& words = line.words;
    std::size_t i = 0;
    std::optional<std::string> type, text;
    if (i < words.size() && !words[i].quoted) type = words[i++].text;
    if (i < words.size() && words[i].quoted) text = words[i++].text;
    if (i < words.size()) {
        // N is read only when exactly two words remain and the first of them is "times"; any other
        // leftover gives the usage.
        auto times = i + 2 == words.size() && words[i].text == "times" ? parseNumber(words[i + 1].text) : std::nullopt;
        // N must be a whole number of at least 1, and repetition needs a text to repeat.
        if (!text || !times || *times < 1 || *times != std::floor(*times)) return s.stop(line, usage);
        const auto count = static_cast<std::size_t>(*times);
        // The size is checked in double before `reserve`, so a huge N cannot overflow the size_t
        // product. The limit is 256 << 20 = 268435456 bytes.
        if (*times * static_cast<double>(text->size()) > static_cast<double>(largestActivityText))
            return s.stop(line, "an activity text of at most " + std::to_string(largestActivityText) + " bytes");
        std::string repeated;
        repeated.reserve(text->size() * count);
        for (std::size_t n = 0; n < count; ++n) repeated += *text;
        text = std::move(repeated);
    }
    if (words.empty()) {
        s.host().handle({host::LaunchRequest::Kind::activity, ""});
        return true;
    }
    // The type defaults to the screen's own, and the title is always the screen's. The text goes
    // into the user info under the screen's key only when it is given.
    const auto& own = s.screen().activity;
    if (!own) return s.stop(line, "the screen takes no activities");
    // becomeCurrent writes the activity into the "continued" folder of the group directory, and
    // the host is handed the path of the file it wrote there.
    const auto folder = foundation::UserDefaults::groupDirectory() / "continued";
    foundation::UserActivity activity(type.value_or(own->type), folder);
    activity.setTitle(own->title);
    if (text) activity.setUserInfo({{own->key, *text}});
    if (!activity.becomeCurrent()) return s.stop(line, "cannot write the activity in " + folder.string());
    s.host().handle({host::LaunchRequest::Kind::activity, (folder / foundation::UserActivity::fileName).string()});
    return true;
}

// Only "on" and "off" are accepted; the value takes effect at `start`.
bool alternateIcons(Session& s, const ScriptLine& line) {
    const std::string& state = line.words[0].text;
    if (state != "on" && state != "off") return s.stop(line, "usage: alternate-icons on|off");
    s.setUp.alternateIcons = state == "on";
    return true;
}

// After the host's time moves on, it runs until idle, so work that came due has run before the
// next line.
bool advance(Session& s, const ScriptLine& line) {
    auto seconds = parseNumber(line.words[0].text);
    if (!seconds || *seconds < 0) return s.stop(line, "usage: advance SECONDS");
    s.host().advance(*seconds);
    s.host().runUntilIdle();
    return true;
}

// Runs the configured executable on the keys with the session's locale and current clock. The
// result replaces s.lastProcess, which stays empty on failure.
bool process(Session& s, const ScriptLine& line) {
    std::string error;
    s.lastProcess = ProcessStep::run(s.settings().processExecutable, line.words[0].text, s.setUp.locale, s.now(), error);
    if (!s.lastProcess) return s.stop(line, error);
    return true;
}

// Emits a header naming the line, then each screen line as the finder describes it, then the
// pasteboard text in quotes or "absent".
bool print(Session& s, const ScriptLine& line) {
    s.emit(s.where(line) + ": print");
    for (const auto& shown : s.finder().describe(s.screen().lines)) s.emit("  " + shown);
    auto text = uikit::Pasteboard::general().string();
    s.emit("  pasteboard " + (text ? inQuotes(*text) : std::string("absent")));
    return true;
}

// The name is checked even when snapshots are off, so a bad name fails either way. Names with '/'
// or a leading '.' are refused, which keeps files inside the folder and not hidden.
bool snapshot(Session& s, const ScriptLine& line) {
    const std::string& name = line.words[0].text;
    if (name.empty() || name.find('/') != std::string::npos || name.front() == '.')
        return s.stop(line, "a snapshot name is a plain file name: " + inQuotes(name));
    // No snapshot folder is set, so the line does nothing.
    if (!s.settings().snapshots) return true;
    // A failure to create the folder is not reported here; it shows up as the write failing below.
    std::error_code ignored;
    std::filesystem::create_directories(*s.settings().snapshots, ignored);
    auto file = *s.settings().snapshots / (name + ".png");
    if (!s.host().writeSnapshot(file)) return s.stop(line, "cannot write " + file.string());
    return true;
}

// A command that only calls the host.
ScriptCommand hostStep(std::string name, void (host::HeadlessHost::*step)()) {
    return {name, Phase::running, 0, 0, name, [step](Session& s, const ScriptLine&) {
                (s.host().*step)();
                return true;
            }};
}

}  // namespace

// Built once on first use. Each entry holds a name, a phase, the fewest and most words, the usage
// text and a handler. `screen` takes one word and does nothing in its handler.
const ScriptCommands& commonCommands() {
    static const ScriptCommands commands = {
        {"screen", Phase::setUp, 1, 1, "screen NAME", [](Session&, const ScriptLine&) { return true; }},
        {"device", Phase::setUp, 1, 2, "device phone|pad|\"PROFILE NAME\" [portrait|landscape]", device},
        {"locale", Phase::setUp, 1, 1, "locale NAME", locale},
        {"clock", Phase::setUp, 3, 3, "clock YYYY-MM-DD HH:MM UTC", clock},
        {"theme", Phase::any, 1, 1, "theme dark|light", theme},
        {"store", Phase::any, 2, 2, "store KEY VALUE", store},
        {"pasteboard", Phase::any, 1, 1, "pasteboard \"TEXT\"", pasteboard},
        {"alternate-icons", Phase::setUp, 1, 1, "alternate-icons on|off", alternateIcons},
        {"start", Phase::setUp, 0, 0, "start", [](Session& s, const ScriptLine& line) { return s.start(line); }},
        {"tap", Phase::running, 1, many, "tap CAPTION... | tap display primary|secondary | tap outside", tap},
        {"hold", Phase::running, 1, 2, "hold CAPTION [SECONDS]", hold},
        {"press", Phase::running, 1, 1, "press CAPTION", press},
        {"release", Phase::running, 0, 0, "release", release},
        {"cancel", Phase::running, 0, 0, "cancel", cancel},
        {"toggle", Phase::running, 1, 1, "toggle LABEL", toggle},
        {"rotate", Phase::running, 0, 0, "rotate",
         [](Session& s, const ScriptLine&) {
             rotate(s);
             return true;
         }},
        {"key", Phase::running, 1, many, "key NAME...", key},
        {"type", Phase::running, 1, 1, "type \"TEXT\"", type},
        {"continue", Phase::running, 0, 4, "continue [TYPE] [\"TEXT\" [times N]]", continueActivity},
        hostStep("activate", &host::HeadlessHost::becomeActive),
        hostStep("background", &host::HeadlessHost::enterBackground),
        hostStep("foreground", &host::HeadlessHost::enterForeground),
        {"advance", Phase::running, 1, 1, "advance SECONDS", advance},
        {"process", Phase::running, 1, 1, "process \"KEYS\"", process},
        {"print", Phase::running, 0, 0, "print", print},
        {"snapshot", Phase::running, 1, 1, "snapshot NAME", snapshot},
    };
    return commands;
}

}  // namespace script
