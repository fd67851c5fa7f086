// Damaged, encrypted and hostile OpenDocument files (tests/data/gen/make_ods_fixtures.py) fail with the
// kind of failure that tells the person why.
#include <gtest/gtest.h>

#include "grid/grid.h"
#include "ods/grid_entry.h"
#include "platform/file_error.h"

namespace pelsora {
namespace {

TEST(OdsFaults, EachFaultFailsWithItsKind) {
    struct Case {
        const char* file;
        TFileErrorKind kind;
    };
    // Each fixture is made to fail in one way, and the case pairs it with the TFileErrorKind the
    // reader must report, so mixing up two kinds fails the test.
    const Case cases[] = {
        {"no_content.ods", TFileErrorKind::Damaged},    {"encrypted.ods", TFileErrorKind::Encrypted},
        {"repeat_bomb.ods", TFileErrorKind::Hostile},   {"broken.fods", TFileErrorKind::Damaged},
        {"not_ods.fods", TFileErrorKind::NotAWorkbook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TDezeDataGrid grid;
        try {
            // The last argument is the sheet number, with 0 the first sheet.
            OpenOdsSheetAsPane(grid, std::string(PELSORA_TEST_DATA) + "/ods/faults/" + c.file, 0);
            ADD_FAILURE() << "opened";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << e.what();
        }
    }
}

TEST(OdsFaults, ASheetNumberPastTheLastTableIsNoSuchSheet) {
    TDezeDataGrid grid;
    std::vector<std::u16string> names;
    try {
        OpenOdsSheetAsPane(grid, std::string(PELSORA_TEST_DATA) + "/ods/lo_features.ods", 4, &names);
        ADD_FAILURE() << "opened";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Kind(), TFileErrorKind::NoSuchSheet) << e.what();
    }
    // The names list is filled with all four sheet names even though the requested sheet number is
    // refused.
    EXPECT_EQ(names.size(), 4u);
}

}  // namespace
}  // namespace pelsora
