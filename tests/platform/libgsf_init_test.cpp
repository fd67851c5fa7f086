// libgsf's GLib log messages stay off standard error once libgsf is initialised; other domains' do not.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/libgsf_init.h"
#include "support/test_files.h"

namespace {

TEST(LibgsfInit, LibgsfMessagesAreDroppedOthersStillShown) {
    pelsora::InitLibgsf();
    pelsora::InitLibgsf();  // a second call changes nothing
    struct Case {
        const char* domain;
        GLogLevelFlags level;
        bool shown;
    } const cases[] = {
        {"libgsf:msole", G_LOG_LEVEL_CRITICAL, false}, {"libgsf:zip", G_LOG_LEVEL_WARNING, false},
        {"libgsf", G_LOG_LEVEL_CRITICAL, false},       {"libgsf:open_pkg", G_LOG_LEVEL_MESSAGE, false},
        {"libgsfx", G_LOG_LEVEL_WARNING, true},  // another library whose name only starts the same
        {"Pelsora-test", G_LOG_LEVEL_WARNING, true},   {"GLib-GObject", G_LOG_LEVEL_CRITICAL, true},
        {nullptr, G_LOG_LEVEL_WARNING, false},  // the zip reader's "Unable to get child ..."
    };
    for (const Case& c : cases) {
        const char* name = c.domain ? c.domain : "(none)";
        std::string err =
            pelsora::test::StandardErrorOf([&] { g_log(c.domain, c.level, "marker %s", name); });
        bool shown = err.find(std::string("marker ") + name) != std::string::npos;
        EXPECT_EQ(shown, c.shown) << name << ": " << err;
    }
    EXPECT_EQ(pelsora::test::StandardErrorOf([] { g_printerr("Header is 0x58585858\n"); }), "");
}

}  // namespace
