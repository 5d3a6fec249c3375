/*
 * Loads libxkbcommon once and hands out a table of its resolved function pointers. loadLibrary
 * opens the library by its soname, resolves each entry point into the table held in a Loaded
 * record, and sets ok from complete. load keeps that record in a function-local static, so the
 * opening and resolving run on the first call only.
 */
#include "platform/x11/XkbCommonLibrary.h"

#include "platform/foundation/LoadedLibrary.h"

namespace host {

namespace {

using foundation::LoadedLibrary;

constexpr const char* libraryName = "libxkbcommon.so.0";

// The outcome of the one load: the filled table, and the reason whenever ok is false.
struct Loaded {
    XkbCommonLibrary library;
    std::string error;
    bool ok = false;
};

Loaded loadLibrary() {
    Loaded loaded;
    LoadedLibrary library;
    // When the library cannot be opened, the table stays all null, ok stays false, and error holds
    // open's reason.
    if (!library.open(libraryName, loaded.error)) return loaded;
    XkbCommonLibrary& x = loaded.library;
    library.resolve(x.keysym_to_utf8, "xkb_keysym_to_utf8");
    library.resolve(x.context_new, "xkb_context_new");
    library.resolve(x.context_unref, "xkb_context_unref");
    library.resolve(x.compose_table_new_from_buffer, "xkb_compose_table_new_from_buffer");
    library.resolve(x.compose_table_unref, "xkb_compose_table_unref");
    library.resolve(x.compose_state_new, "xkb_compose_state_new");
    library.resolve(x.compose_state_unref, "xkb_compose_state_unref");
    library.resolve(x.compose_state_feed, "xkb_compose_state_feed");
    library.resolve(x.compose_state_reset, "xkb_compose_state_reset");
    library.resolve(x.compose_state_get_status, "xkb_compose_state_get_status");
    library.resolve(x.compose_state_get_utf8, "xkb_compose_state_get_utf8");
    // ok is decided by complete after every resolve, not by open alone.
    loaded.ok = library.complete(loaded.error);
    return loaded;
}

}  // namespace

const XkbCommonLibrary* XkbCommonLibrary::load(std::string& error) {
    // The static is initialised once, so a failed first load is never retried and every later
    // caller gets the same error text.
    static const Loaded loaded = loadLibrary();
    if (!loaded.ok) error = loaded.error;
    return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace host
