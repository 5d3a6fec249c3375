/*
 * Turns key presses into composed text. open takes the locale from the environment, has
 * ComposeFiles gather the table's text and compiles it through libxkbcommon, keeping only the
 * compose state, which holds the table. feed passes each keysym through that state and maps its
 * status to a Step, and reset drops a sequence under way.
 */
#include "platform/x11/KeyComposer.h"

#include "platform/x11/ComposeFiles.h"
#include "platform/x11/XkbCommonLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace host {

namespace {

// The locale whose compose table applies, as the C library would choose it for characters.
const char* characterLocale() {
    // The first variable set and not empty wins: LC_ALL unset, LC_CTYPE empty and LANG=fr_FR.UTF-8
    // gives fr_FR.UTF-8, and none set gives C.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
    return "C";
}

}  // namespace

std::unique_ptr<KeyComposer> KeyComposer::open(const XkbCommonLibrary& xkb, std::string& error) {
    const char* locale = characterLocale();
    const std::optional<std::string> text = ComposeFiles::text(locale, error);
    if (!text) return nullptr;
    // The context takes no default include paths; it serves only to compile the text gathered
    // above.
    xkb_context* context = xkb.context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    if (context == nullptr) {
        error = "libxkbcommon has no context";
        return nullptr;
    }
    xkb_compose_table* table = xkb.compose_table_new_from_buffer(context, text->data(), text->size(), locale,
                                                                 XKB_COMPOSE_FORMAT_TEXT_V1, XKB_COMPOSE_COMPILE_NO_FLAGS);
    // Released before the table is checked, so a failed compile leaves no context behind.
    xkb.context_unref(context);
    if (table == nullptr) {
        error = std::string("the compose table of the locale \"") + locale + "\" does not compile";
        return nullptr;
    }
    // The state holds the table.
    xkb_compose_state* state = xkb.compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
    xkb.compose_table_unref(table);
    if (state == nullptr) {
        error = "no compose state";
        return nullptr;
    }
    return std::unique_ptr<KeyComposer>(new KeyComposer(xkb, state));
}

bool KeyComposer::begins(unsigned long keysym) {
    // Any keysym whose value lies in this range counts as a dead key; Multi_key is Compose.
    constexpr unsigned long firstDeadKey = XKB_KEY_dead_grave, lastDeadKey = XKB_KEY_dead_longsolidusoverlay;
    return keysym == XKB_KEY_Multi_key || (keysym >= firstDeadKey && keysym <= lastDeadKey);
}

KeyComposer::~KeyComposer() { xkb_.compose_state_unref(state_); }

KeyComposer::Step KeyComposer::feed(unsigned long keysym, std::string& text) {
    // IGNORED leaves any sequence as it was, so the key acts as if there were no table.
    if (xkb_.compose_state_feed(state_, static_cast<xkb_keysym_t>(keysym)) == XKB_COMPOSE_FEED_IGNORED)
        return Step::passed;
    switch (xkb_.compose_state_get_status(state_)) {
    case XKB_COMPOSE_COMPOSING:
        return Step::composing;
    case XKB_COMPOSE_CANCELLED:
        return Step::cancelled;
    case XKB_COMPOSE_COMPOSED: {
        char bytes[64];
        const int length = xkb_.compose_state_get_utf8(state_, bytes, sizeof bytes);
        // The returned length may exceed what fits; at most size-1 bytes are kept, and a length of
        // zero or less gives empty text.
        text.assign(bytes, length > 0 ? std::min<std::size_t>(static_cast<std::size_t>(length), sizeof bytes - 1) : 0);
        return Step::composed;
    }
    case XKB_COMPOSE_NOTHING:
        break;
    }
    return Step::passed;
}

void KeyComposer::reset() { xkb_.compose_state_reset(state_); }

}  // namespace host
