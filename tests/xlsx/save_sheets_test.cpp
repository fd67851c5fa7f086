// A workbook of several sheets saved as .xlsx: every sheet in its order, under its name, with its
// cells, also where a sheet has no cell, and no file left open.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/test_files.h"
#include "xlsx/grid_entry.h"
#include "xlsx/writer.h"

namespace pelsora {
namespace {

// Counts the entries listed under /proc/self/fd. The listing includes entries for the directory
// itself and the descriptor opendir holds, so only the difference between two calls means
// anything. Where the listing cannot be opened, both calls give 0.
int OpenFiles() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

// Columns 1 and 2 of rows 1 to rows get tag plus the row number and r * 0.1. Fill(a, "甲", 3)
// leaves a row count of 4, with row 0 and column 0 untouched.
void Fill(TDezeDataGrid& g, const std::string& tag, int rows) {
    g.SetColCount(3);
    g.SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        g.Cells(1, r).SetAsString(Utf8ToUtf16(tag + std::to_string(r)));
        g.Cells(2, r).SetAsFloat(r * 0.1);
    }
}

TEST(SaveSheetsToXlsx, EverySheetInOrderWithItsCellsAndEmptySheetsBetween) {
    // The same three sheets are saved twice: once as given, and once with the empty sheet swapped
    // to the front.
    for (const bool firstEmpty : {false, true}) {
        SCOPED_TRACE(firstEmpty ? "an empty sheet first" : "an empty sheet between");
        test::TempDir dir;
        TDezeDataGrid a, empty, b;
        Fill(a, "甲", 3);
        Fill(b, "乙", 2);
        std::vector<TXlsxSheetToSave> sheets = {{&a, u"库存"}, {&empty, u"空表"}, {&b, u"销售"}};
        if (firstEmpty)
            std::swap(sheets[0], sheets[1]);
        // Counted right before the save, so the grids and the folder made above do not enter the
        // comparison.
        const int before = OpenFiles();
        const std::string file = dir.File("books.xlsx");
        SaveSheetsToXlsx(sheets, file);
        EXPECT_EQ(OpenFiles(), before);

        for (size_t i = 0; i < sheets.size(); ++i) {
            TDezeDataGrid back;
            std::vector<std::u16string> names;
            LoadFromXlsx(back, file, static_cast<int>(i), &names);
            ASSERT_EQ(names.size(), sheets.size());
            EXPECT_EQ(names[i], sheets[i].Name);
            // The swap reorders sheets, so the grid behind sheet i is found by comparing its
            // pointer.
            TDezeDataGrid& saved = sheets[i].Grid == &a ? a : sheets[i].Grid == &b ? b : empty;
            if (&saved == &empty) {
                // An empty sheet may come back with a row or two, so only an upper bound is
                // checked.
                EXPECT_LE(back.RowCount(), 2);
                continue;
            }
            ASSERT_EQ(back.RowCount(), saved.RowCount());
            // Row 0 is skipped, and cells are compared as text, so a number is checked in the form
            // it reads back as.
            for (int r = 1; r < saved.RowCount(); ++r) {
                EXPECT_EQ(back.Cells(1, r).AsString(), saved.Cells(1, r).AsString());
                EXPECT_EQ(back.Cells(2, r).AsString(), saved.Cells(2, r).AsString());
            }
        }
    }
}

}  // namespace
}  // namespace pelsora
