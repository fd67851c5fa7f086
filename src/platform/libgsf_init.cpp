#include "platform/libgsf_init.h"

#include <glib.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <mutex>

namespace pelsora {

namespace {

// The handler that was the default before (GLib's own unless someone set another; GLib does not hand
// back its data, and its own needs none).
GLogFunc previousHandler = nullptr;

// libgsf logs under "libgsf" and "libgsf:<part>" (msole, open_pkg, ...), and its zip reader with no
// domain at all (nothing else in this process logs through GLib). A handler per domain would need
// every part's name; the default handler sees them all.
void DropLibgsfMessages(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    bool libgsf =
        !domain || (std::strncmp(domain, "libgsf", 6) == 0 && (domain[6] == '\0' || domain[6] == ':'));
    // A message that ends the process (G_LOG_LEVEL_ERROR, or any with G_DEBUG=fatal-criticals) is shown.
    if (libgsf && !(level & (G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL)))
        return;
    previousHandler(domain, level, message, nullptr);
}

}  // namespace

void InitLibgsf() {
    static std::once_flag once;
    std::call_once(once, [] {
        previousHandler = g_log_set_default_handler(DropLibgsfMessages, nullptr);
        if (!previousHandler)
            previousHandler = g_log_default_handler;
        // The zip reader also prints what it found in a damaged header ("Header is 0x58585858").
        g_set_printerr_handler([](const gchar*) {});
        gsf_init();
    });
}

}  // namespace pelsora
