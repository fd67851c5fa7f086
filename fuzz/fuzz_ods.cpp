// libFuzzer target: any bytes as an OpenDocument spreadsheet, a zip package or a flat document by its
// first bytes. Reading may fail only with EFileError; repeated rows and cells never write more cells
// than the reader's budget allows (a row or cell repeated past the sheet is cut), and the first tables
// are read into grids, the first one then saved as .xlsx and .xls and read back when it is small enough
// to be saved within the fuzzer's time.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "fuzz/pane_save.h"
#include "grid/grid.h"
#include "ods/reader.h"
#include "platform/file_error.h"
#include "xlsx/package.h"

using namespace pelsora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TDescriptorCheck descriptors;
    std::vector<TDezeDataGrid> grids(3);
    std::vector<std::u16string> names;
    bool date1904 = false;
    try {
        TOdsReader reader(std::span<const uint8_t>(data, size), "fuzz.ods");
        reader.Read(
            [&](int table, const std::u16string&) {
                return table < static_cast<int>(grids.size()) ? &grids[static_cast<size_t>(table)] : nullptr;
            },
            names, date1904);
    } catch (const EFileError&) {
        return 0;
    }
    const TDezeDataGrid& first = grids.front();
    const int64_t rows = first.RowCount() - first.FixedRowCount(),
                  cols = first.ColCount() - first.FixedColCount();
    if (rows > kXlsxMaxRows || cols > kXlsxMaxCols)
        fuzz::Fail("a table larger than a sheet: " + std::to_string(rows) + " x " + std::to_string(cols));
    if (!names.empty() && rows * cols <= 4096)
        fuzz::SaveBothWaysAndReadBack(first);
    return 0;
}
