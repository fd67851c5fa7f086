#pragma once

namespace pelsora {

// Initialises libgsf once per process; every user of libgsf calls this before its first libgsf call.
// It also keeps libgsf's GLib warnings and criticals (a damaged zip or compound file makes libgsf
// log assertion failures such as "ole_seek_block: assertion ... failed") off standard error: the
// readers turn the failed call into a message of their own, so the log text is only noise to the user.
// Messages of every other GLib log domain still go where they went before; messages without a domain
// (libgsf's zip reader logs so) and g_printerr text are dropped too.
void InitLibgsf();

}  // namespace pelsora
