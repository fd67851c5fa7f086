// libFuzzer target: any bytes as a delimited text file. Reading may fail only with EFileError; a pane
// that opened is saved in the format it was read in, as a pane opened from text saves, and read again
// with the delimiter told by its content (not the one already known): it must come back as the same
// table, whatever texts with quotes, line breaks and the other delimiters its cells hold. No input may
// leave a descriptor open.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "csv/grid_entry.h"
#include "csv/text_codec.h"
#include "fuzz/fuzz_checks.h"
#include "grid/grid.h"
#include "platform/file_error.h"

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
    std::string saved;
    try {
        saved = CsvBytesFromGrid(grid, format, TCsvNumbers::AsShown);
    } catch (const EFileError& e) {
        // Only GB18030 lacks characters (a few private-use ones, as glibc's iconv has it).
        if (e.Kind() != TFileErrorKind::Unencodable || format.Encoding != TCsvEncoding::Gb18030)
            std::abort();
        return 0;
    }
    // GB18030 text whose bytes happen to be valid UTF-8 reads back as UTF-8, as any such file does:
    // the bytes cannot tell the two apart. Real GB18030 text of more than a few characters never is.
    std::u16string asUtf8;
    if (format.Encoding == TCsvEncoding::Gb18030 && DecodeUtf8Strict(saved, asUtf8))
        return 0;
    ReadCsvIntoGrid(back, saved, std::nullopt, "fuzz.csv");
    // Empty fields at the ends of records are not written: the table is the same, its width may not be.
    if (back.RowCount() != grid.RowCount())
        std::abort();
    const int cols = std::max(back.ColCount(), grid.ColCount());
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 1; c < cols; ++c) {
            const TZcCell* a = grid.CellAt(c, r);
            const TZcCell* b = back.CellAt(c, r);
            const std::u16string textA = a ? a->AsString() : std::u16string();
            const std::u16string textB = b ? b->AsString() : std::u16string();
            if (textA != textB || (!textA.empty() && a->ValueType() != b->ValueType()))
                std::abort();
        }
    return 0;
}
