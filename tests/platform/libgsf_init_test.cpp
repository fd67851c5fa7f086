// GLib's log messages stay off standard error once libgsf is initialised, whatever their domain (libgsf
// logs under its own, its zip reader under none, the GLib calls it makes under GLib's), unless the
// library log is asked for.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/libgsf_init.h"
#include "support/test_files.h"

namespace {

TEST(LibgsfInit, LibraryMessagesAreDroppedUnlessTheLibraryLogIsAskedFor) {
    pelsora::InitLibgsf();
    pelsora::InitLibgsf();  // a second call changes nothing
    const char* domains[] = {"libgsf:msole", "libgsf:zip",   "libgsf", "libgsf:open_pkg", "libgsfx", "GLib",
                             "GLib-GObject", "Pelsora-test", nullptr};
    for (bool wanted : {false, true}) {
        if (wanted)
            setenv(pelsora::kLibraryLogVariable, "1", 1);
        for (const char* domain : domains) {
            for (GLogLevelFlags level : {G_LOG_LEVEL_CRITICAL, G_LOG_LEVEL_WARNING, G_LOG_LEVEL_MESSAGE}) {
                const char* name = domain ? domain : "(none)";
                std::string err =
                    pelsora::test::StandardErrorOf([&] { g_log(domain, level, "marker %s", name); });
                bool shown = err.find(std::string("marker ") + name) != std::string::npos;
                EXPECT_EQ(shown, wanted) << name << " " << level << ": " << err;
            }
        }
        const std::string printed =
            pelsora::test::StandardErrorOf([] { g_printerr("Header is 0x58585858\n"); });
        EXPECT_EQ(printed, wanted ? "Header is 0x58585858\n" : "");
    }
    unsetenv(pelsora::kLibraryLogVariable);
    // What a zip entry with an invalid DOS date makes libgsf do.
    EXPECT_EQ(pelsora::test::StandardErrorOf([] { g_date_time_unref(nullptr); }), "");
}

}  // namespace
