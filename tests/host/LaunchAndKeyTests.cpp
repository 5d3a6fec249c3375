/*
 * Checks three pieces of input handling against tables of cases. LaunchRequest::fromArguments
 * turns a command line into a request, and encode/decode carry that request as text.
 * KeyboardInput::translate turns one key-down into a press, a rotation or nothing. On the X11
 * side, X11Keyboard maps X key codes to usage codes and types keysyms through a compose table that
 * ComposeFiles reads. The X tests steer which files are read through XCOMPOSEFILE, XLOCALEDIR and
 * HOME, and unset or restore them at the end.
 */
#include "platform/handover/LaunchRequest.h"
#include "platform/uikit/HidUsage.h"
#include "platform/window/KeyboardInput.h"
#include "platform/x11/ComposeFiles.h"
#include "platform/x11/X11Keyboard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using host::KeyboardInput;
using host::LaunchRequest;

namespace {

TEST(LaunchRequestTest, CommandLinesAndTheirTextForTheRunningInstance) {
    using Kind = LaunchRequest::Kind;
    // A relative activity file is made absolute against the current directory, as the
    // "--continue-activity saved" row expects.
    std::string here = std::filesystem::current_path().string();
    struct Row {
        std::vector<std::string> arguments;
        // nullopt marks a command line that must be refused, while a default LaunchRequest is what
        // an empty command line gives.
        std::optional<LaunchRequest> request;
    } rows[] = {
        {{}, LaunchRequest{}},
        {{"--shortcut", "copyResult"}, LaunchRequest{Kind::shortcut, "org.ostrelo().copyResult"}},
        {{"ostrelo://calculator"}, LaunchRequest{Kind::url, "ostrelo://calculator"}},
        // A scheme is read without regard to case.
        {{"OSTRELO://"}, LaunchRequest{Kind::url, "OSTRELO://"}},
        {{"oStReLo:x"}, LaunchRequest{Kind::url, "oStReLo:x"}},
        {{"--continue-activity"}, LaunchRequest{Kind::activity, ""}},
        {{"--continue-activity", "saved"}, LaunchRequest{Kind::activity, here + "/saved"}},
        {{"--shortcut"}, std::nullopt},
        {{"--shortcut", "copy result"}, std::nullopt},
        {{"--shortcut", "a", "b"}, std::nullopt},
        {{"--verbose"}, std::nullopt},
        {{"calculator"}, std::nullopt},
        {{"ostrelo://a\nactivate"}, std::nullopt},
        {{"--continue-activity", "a", "b"}, std::nullopt},
        // Only the app's own quick actions and URL scheme.
        {{"--shortcut", "copyresult"}, std::nullopt},
        {{"--shortcut", "bogus"}, std::nullopt},
        {{"http://example.com"}, std::nullopt},
        {{"ostreloo://"}, std::nullopt},
        {{"ostrel://"}, std::nullopt},
    };
    host::AppDescription app;
    // The shortcut text joins this identifier and the action name with a dot, as in
    // org.ostrelo().copyResult.
    app.bundleIdentifier = "org.ostrelo()";
    // Only these names are accepted after --shortcut, matched with case, so copyresult and bogus
    // are refused.
    app.quickActions = {{"copyResult"}, {"pasteCalculation", true}};
    app.urlScheme = "ostrelo";
    for (const auto& row : rows) {
        // Rows have no name, so the first argument labels a failing row.
        std::string shown = row.arguments.empty() ? "(none)" : row.arguments[0];
        auto request = LaunchRequest::fromArguments(row.arguments, app);
        EXPECT_EQ(request, row.request) << shown;
        if (request) {
            // Every accepted request must come back unchanged from encode followed by decode.
            EXPECT_EQ(LaunchRequest::decode(request->encode()), request) << shown;
        }
    }
    // Refused texts include an empty text, an unknown kind, extra words after a kind, a shortcut
    // with no name or a trailing space, a tab inside a URL, and a kind written in the wrong case.
    for (const char* text : {"", "activate now", "shortcut", "shortcut ", "open ostrelo://", "url a\tb", "ACTIVATE"})
        EXPECT_FALSE(LaunchRequest::decode(text).has_value()) << text;
    // A bare activity line decodes to an activity with no file, the same request that
    // --continue-activity alone gives.
    EXPECT_EQ(LaunchRequest::decode("activity"), (LaunchRequest{Kind::activity, ""}));
}

// Builds a key-down for the table: modifier 's', 'c' or 'a' sets shift, control or alternate, and
// any other character, including the default space, sets none.
KeyboardInput::KeyDown keyDown(int usage, const std::string& unmodified, const std::string& text, char modifier = ' ',
                               bool repeat = false) {
    KeyboardInput::KeyDown down{usage, unmodified, text};
    down.shift = modifier == 's';
    down.control = modifier == 'c';
    down.alternate = modifier == 'a';
    down.repeat = repeat;
    return down;
}

TEST(KeyboardInputTest, KeyDownsBecomeOnePressWithCharactersAndUsageCode) {
    using Action = KeyboardInput::Action;
    namespace hid = uikit::hid;
    struct Row {
        const char* name;
        KeyboardInput::KeyDown down;
        Action action;
        std::string characters;
        // The usage code passed on as the key's code; the rotate and ignored rows expect a zeroed
        // key.
        int keyCode;
        unsigned flags;
    } rows[] = {
        {"digit", keyDown(hid::digit1 + 4, "5", "5"), Action::press, "5", 34, 0},
        {"shifted", keyDown(hid::digit1 + 7, "8", "*", 's'), Action::press, "*", 37, uikit::KeyModifierShift},
        {"keypad", keyDown(hid::keypadPlus, "", "+"), Action::press, "+", 87, 0},
        {"escape", keyDown(hid::escape, "", ""), Action::press, "", 41, 0},
        {"return", keyDown(hid::returnKey, "\r", ""), Action::press, "\r", 40, 0},
        {"enter", keyDown(hid::keypadEnter, "\r", ""), Action::press, "\r", 88, 0},
        {"backspace", keyDown(hid::backspace, "\b", ""), Action::press, "\b", 42, 0},
        {"tab", keyDown(hid::tab, "", ""), Action::press, "", 43, 0},
        {"control", keyDown(hid::a + 2, "c", "", 'c'), Action::press, "", 6, uikit::KeyModifierControl},
        {"control return", keyDown(hid::returnKey, "\r", "", 'c'), Action::press, "", 40, uikit::KeyModifierControl},
        {"alt", keyDown(hid::digit1 + 4, "5", "5", 'a'), Action::press, "", 34, uikit::KeyModifierAlternate},
        {"rotate", keyDown(hid::a + 17, "r", "", 'c'), Action::rotate, "", 0, 0},
        {"repeat", keyDown(hid::digit1 + 4, "5", "5", ' ', true), Action::ignore, "", 0, 0},
    };
    // Each row checks only the action, characters, code and flags; charactersIgnoringModifiers is
    // checked once, after the loop.
    for (const auto& row : rows) {
        auto result = KeyboardInput::translate(row.down);
        EXPECT_EQ(result.action, row.action) << row.name;
        EXPECT_EQ(result.key.characters, row.characters) << row.name;
        EXPECT_EQ(result.key.keyCode, row.keyCode) << row.name;
        EXPECT_EQ(result.key.modifierFlags, row.flags) << row.name;
    }
    // With control held the typed characters are empty, but the unmodified letter is still
    // reported here.
    EXPECT_EQ(KeyboardInput::translate(keyDown(hid::a + 2, "c", "", 'c')).key.charactersIgnoringModifiers, "c");
}

// X key codes are evdev codes plus 8. A keysym types its own character, in any script; a dead
// key or Compose begins a sequence of the compose table, whose keys type nothing until it ends
// with its text, and a key that breaks a sequence off types nothing either.
TEST(KeyboardInputTest, XKeyCodesAreUsageCodesAndKeysymsTypeTheirTextOrTheirSequences) {
    // The last three rows expect 0 for codes outside the mapped set, so an unknown key code yields
    // no usage instead of failing.
    const std::pair<unsigned, int> codes[] = {
        {9, 41},    {10, 30},   {19, 39},   {14, 34},   {17, 37},  {22, 42},  {23, 43},  {36, 40},  {38, 4},
        {54, 6},    {27, 21},   {52, 29},   {65, 44},   {20, 45},  {21, 46},  {59, 54},  {60, 55},  {61, 56},
        {63, 85},   {82, 86},   {86, 87},   {106, 84},  {104, 88}, {87, 89},  {81, 97},  {90, 98},  {91, 99},
        {125, 103}, {126, 215}, {187, 182}, {188, 183}, {50, 225}, {37, 224}, {64, 226}, {111, 82}, {119, 76},
        {0, 0},     {7, 0},     {255, 0},
    };
    for (const auto& [keycode, usage] : codes) EXPECT_EQ(host::X11Keyboard::usageOf(keycode), usage) << keycode;

    // Points every keyboard at the test data's compose table for the dead-key and Compose rows;
    // the setting holds for the whole process until it is unset below.
    setenv("XCOMPOSEFILE", (testsupport::testDataDirectory() / "XCompose").c_str(), 1);
    const std::pair<std::vector<unsigned long>, std::string> typing[] = {
        {{XK_5}, "5"},
        {{XK_asterisk}, "*"},
        {{XK_eacute}, "é"},
        {{XK_EuroSign}, "€"},
        {{0x10003C0}, "π"},
        {{0x1F600 + 0x1000000}, "😀"},
        {{XK_Cyrillic_ef, XK_Cyrillic_EF}, "фФ"},
        {{XK_Greek_alpha}, "α"},
        {{XK_multiply, XK_division}, "×÷"},
        {{XK_KP_Add, XK_KP_7}, "+7"},
        {{XK_Return, XK_KP_Enter, XK_BackSpace, XK_Escape, XK_Delete, XK_Tab, XK_Shift_L, XK_F1}, ""},
        {{XK_dead_acute, XK_e}, "é"},
        {{XK_dead_acute, XK_Shift_L, XK_E}, "É"},
        {{XK_Multi_key, XK_x, XK_x, XK_Multi_key, XK_colon, XK_minus, XK_Multi_key, XK_minus, XK_underscore}, "×÷−"},
        {{XK_dead_acute, XK_1, XK_2}, "2"},
        {{XK_Multi_key, XK_x, XK_Escape, XK_x}, "x"},
    };
    for (const auto& [keysyms, text] : typing) {
        // A fresh keyboard for each row, so no half-typed sequence carries over from the row
        // before.
        host::X11Keyboard keyboard;
        std::string typed;
        // typed gives nothing for a key that types nothing or is still inside a sequence, and
        // value_or turns that into empty text.
        for (unsigned long keysym : keysyms) typed += keyboard.typed(keysym).value_or("");
        EXPECT_EQ(typed, text) << keysyms.front();
    }
    unsetenv("XCOMPOSEFILE");
}

// A compose table is read with its includes in place (%H, %S, and %L: the locale's table found
// through the X locale directory's lists); a FIFO, an include of a file within itself, or one
// that names nothing, is skipped, and the rest is read.
TEST(KeyboardInputTest, ComposeTablesAreReadWithTheirIncludesAndSkipWhatCannotBeRead) {
    const std::filesystem::path home = testsupport::makeTemporaryDirectory("compose");
    std::filesystem::create_directories(home / "locale/xx");
    const std::pair<const char*, const char*> files[] = {
        {"locale/locale.alias", "# aliases\nxx_XX.utf8:\txx_XX.UTF-8\n"},
        {"locale/compose.dir", "yy/Compose:\tyy_YY.UTF-8\nxx/Compose:\txx_XX.UTF-8\n"},
        {"locale/xx/Compose", "<a> : \"L\""},
        {"main", "include \"%L\"\n  include \"%H/loop\" # a loop\ninclude \"%S/../fifo\"\ninclude \"%Q\"\n<c> : \"M\"\n"},
        {"loop", "include \"%H/loop\"\n<b> : \"O\"\n"},
    };
    // Writes each file under the temporary home: locale.alias maps the name asked for to
    // xx_XX.UTF-8, and compose.dir maps that to xx/Compose.
    for (const auto& [name, text] : files) std::ofstream(home / name) << text;
    // A FIFO at home/fifo, which main reaches through %S/.. because %S comes from XLOCALEDIR, set
    // below; opening it for reading would block, so it has to be skipped.
    ASSERT_EQ(mkfifo((home / "fifo").c_str(), 0600), 0);
    // Saved so HOME can be put back afterwards; if HOME was unset, it is set to / afterwards
    // instead.
    const std::string userHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/";
    setenv("HOME", home.c_str(), 1);
    setenv("XLOCALEDIR", (home / "locale").c_str(), 1);
    setenv("XCOMPOSEFILE", (home / "main").c_str(), 1);
    std::string error;
    // value_or(error) puts the error text into the failure message if reading fails. In the
    // expected result, L comes from the locale include, O comes from loop after its self-include
    // is skipped, and M comes from main's own line; each line ends in a newline even though
    // xx/Compose has none.
    EXPECT_EQ(host::ComposeFiles::text("xx_XX.utf8", error).value_or(error), "<a> : \"L\"\n<b> : \"O\"\n<c> : \"M\"\n");
    unsetenv("XCOMPOSEFILE");
    unsetenv("XLOCALEDIR");
    setenv("HOME", userHome.c_str(), 1);
    std::filesystem::remove_all(home);
}

}  // namespace
