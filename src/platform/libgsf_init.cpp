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

// libgsf logs under "libgsf" and "libgsf:<part>" (msole, zip, open_pkg, ...). A handler per domain
// would need every part's name; the default handler sees them all.
void DropLibgsfMessages(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (domain && std::strncmp(domain, "libgsf", 6) == 0 && (domain[6] == '\0' || domain[6] == ':'))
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
        gsf_init();
    });
}

}  // namespace pelsora
