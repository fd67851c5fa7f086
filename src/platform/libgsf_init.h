#pragma once

namespace pelsora {

// The environment variable that lets the libraries' log lines through to standard error again (any
// value but empty or "0"), for whoever debugs a file the readers refuse.
inline constexpr const char* kLibraryLogVariable = "PELSORA_LIBRARY_LOG";

// Initialises libgsf once per process; every user of libgsf calls this before its first libgsf call.
// It also keeps GLib's log lines off standard error: a damaged zip or compound file makes libgsf log
// assertion failures ("ole_seek_block: assertion ... failed"), and the GLib calls it makes log theirs
// ("g_date_time_unref: assertion 'datetime != NULL' failed" for a zip entry with an invalid DOS
// date). The readers turn the failed call into a message of their own, so the log text is only noise
// to the user. Messages of every domain, and g_printerr text, are dropped unless kLibraryLogVariable
// is set; a message that ends the process is always shown.
void InitLibgsf();

}  // namespace pelsora
