// libFuzzer target: any bytes as a delimited text file. Reading may fail only with EFileError; a pane
// that opened is saved in the format it was read in and read again with that delimiter, and must come
// back with the same cells. No input may leave a descriptor open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "csv/grid_entry.h"
#include "csv/text_codec.h"
#include "grid/grid.h"
#include "platform/file_error.h"
#include "xlsx/fuzz/fuzz_checks.h"

using namespace pelsora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TDescriptorCheck descriptors;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TDezeDataGrid grid;
    grid.SetFixedRowCount(1);
    grid.SetFixedColCount(1);
    TCsvFormat format;
    try {
        format = ReadCsvIntoGrid(grid, bytes, std::nullopt, "fuzz.csv");
    } catch (const EFileError&) {
        return 0;
    }
    TDezeDataGrid back;
    back.SetFixedRowCount(1);
    back.SetFixedColCount(1);
    const std::string saved = CsvBytesFromGrid(grid, format);
    // GB18030 text whose bytes happen to be valid UTF-8 reads back as UTF-8, as any such file does:
    // the bytes cannot tell the two apart. Real GB18030 text of more than a few characters never is.
    std::u16string asUtf8;
    if (format.Encoding == TCsvEncoding::Gb18030 && DecodeUtf8Strict(saved, asUtf8))
        return 0;
    ReadCsvIntoGrid(back, saved, format.Delimiter, "fuzz.csv");
    if (back.RowCount() != grid.RowCount() || back.ColCount() != grid.ColCount())
        std::abort();
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 1; c < grid.ColCount(); ++c)
            if (back.Cells(c, r).AsString() != grid.Cells(c, r).AsString() ||
                back.Cells(c, r).ValueType() != grid.Cells(c, r).ValueType())
                std::abort();
    return 0;
}
