#include "platform/file_error.h"
#include "xls/excel_helper.h"

// Stand-ins until the export from a grid into a worksheet lands: they fail loudly instead of doing
// nothing.

namespace pelsora {

void TDuvoRaroExcelHelper::ExportRange(std::u16string_view, const TDezeDataGrid&, const TZcRange&, int, int,
                                       bool, TColor, TColor) {
    throw EFileError("导出工作表尚未实现");
}

void TDuvoRaroExcelHelper::ExportGrid(std::u16string_view, const TDezeDataGrid&, bool) {
    throw EFileError("导出工作表尚未实现");
}

}  // namespace pelsora
