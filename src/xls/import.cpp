#include "platform/file_error.h"
#include "xls/excel_helper.h"

// Stand-ins until the import from a worksheet into a grid lands: they fail loudly instead of doing
// nothing.

namespace pelsora {

void TDuvoRaroExcelHelper::ImportSheet(TDezeDataGrid&, int, int, int) {
    throw EFileError("导入工作表尚未实现");
}

bool TDuvoRaroExcelHelper::GetFrozenPanes(int, int&, int&) {
    throw EFileError("导入工作表尚未实现");
}

void TDuvoRaroExcelHelper::ImportSheetAt(TDezeDataGrid&, int, int, int) {
    throw EFileError("导入工作表尚未实现");
}

void TDuvoRaroExcelHelper::ImportSheetByName(TDezeDataGrid&, std::u16string_view) {
    throw EFileError("导入工作表尚未实现");
}

void TDuvoRaroExcelHelper::BeginFormulaFixup() {
    throw EFileError("导入工作表尚未实现");
}

void TDuvoRaroExcelHelper::EndFormulaFixup() {
    throw EFileError("导入工作表尚未实现");
}

}  // namespace pelsora
