// libFuzzer target: any bytes as a "Workbook" stream. Reading may fail only with EFileError; whatever
// was read must then be safe to look at and to write out again, and no input may leave a descriptor
// open.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_checks.h"
#include "platform/file_error.h"
#include "xls/stream.h"
#include "xls/workbook.h"

using namespace pelsora;

namespace {

void Touch(TWorkbook& wb) {
    for (size_t s = 0; s < wb.Sheets.Count(); ++s) {
        TWorkSheet& sheet = *wb.Sheets.GetSheet(static_cast<int64_t>(s));
        const auto& rows = sheet.CellStore.CellRows;
        for (size_t r = 0; r < rows.Count(); ++r) {
            const TRow* row = rows.Get(static_cast<int64_t>(r));
            if (!row)
                continue;
            for (const auto& cell : *row) {
                try {
                    cell->GetText();
                    cell->GetNumber();
                } catch (const EFileError&) {
                }
            }
        }
        try {
            sheet.CellStore.GetExtent();
        } catch (const EFileError&) {
        }
    }
    for (size_t i = 0; i < wb.Globals->Fonts.Count(); ++i) {
        try {
            if (const TFontRecord* f = wb.Globals->Fonts.Get(static_cast<int64_t>(i)))
                f->GetFontHandle();
        } catch (const EFileError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TDescriptorCheck descriptors;
    TBytesStream input({data, size});
    TWorkbook wb;
    try {
        wb.LoadFromStream(input);
    } catch (const EFileError&) {
    }
    Touch(wb);
    try {
        TMemoryStream out;
        wb.SaveToStream(out);
        out.SetPosition(0);
        TWorkbook again;
        again.LoadFromStream(out);
    } catch (const EFileError&) {
    }
    return 0;
}
