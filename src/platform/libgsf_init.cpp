#include "platform/libgsf_init.h"

#include <glib.h>
#include <gsf/gsf-utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace pelsora {

namespace {

// The handler that was the default before (GLib's own unless someone set another; GLib does not hand
// back its data, and its own needs none).
GLogFunc previousHandler = nullptr;

bool LibraryLogWanted() {
    const char* wanted = std::getenv(kLibraryLogVariable);
    return wanted && *wanted && std::strcmp(wanted, "0") != 0;
}

// libgsf logs under "libgsf" and "libgsf:<part>" (msole, open_pkg, ...), its zip reader with no domain
// at all, and the GLib calls it makes under GLib's own ("GLib-CRITICAL: g_date_time_unref: assertion
// 'datetime != NULL' failed" for a zip entry whose DOS date is no date). The readers turn every failed
// call into a message of their own, so none of it is for the person: every domain goes through here.
void DropLibraryMessages(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    // A message that ends the process (G_LOG_LEVEL_ERROR, or any with G_DEBUG=fatal-criticals) is shown.
    if (!(level & (G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL)) && !LibraryLogWanted())
        return;
    previousHandler(domain, level, message, nullptr);
}

}  // namespace

void InitLibgsf() {
    static std::once_flag once;
    std::call_once(once, [] {
        previousHandler = g_log_set_default_handler(DropLibraryMessages, nullptr);
        if (!previousHandler)
            previousHandler = g_log_default_handler;
        // The zip reader also prints what it found in a damaged header ("Header is 0x58585858").
        g_set_printerr_handler([](const gchar* text) {
            if (LibraryLogWanted())
                std::fputs(text, stderr);
        });
        gsf_init();
    });
}

}  // namespace pelsora
