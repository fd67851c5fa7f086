#include "app/workbook_files.h"

#include <strings.h>

#include "platform/file_error.h"
#include "platform/file_signature.h"
#include "xlsio/grid_entry.h"
#include "xlsx/grid_entry.h"

namespace pelsora {

namespace {

constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxCols = 256;

}  // namespace

bool IsXlsxFileName(const std::string& fileNameUtf8) {
    const size_t n = fileNameUtf8.size();
    return n >= 5 && strcasecmp(fileNameUtf8.c_str() + n - 5, ".xlsx") == 0;
}

void OpenWorkbookAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                        std::vector<std::u16string>* sheetNames) {
    // The pane is emptied first, also when the file then turns out not to be a workbook.
    grid.SetRowCount(1);
    switch (DetectWorkbookFileKind(fileNameUtf8)) {
        case TWorkbookFileKind::CompoundFile:
            if (IsEncryptedPackage(fileNameUtf8))
                throw EFileError(
                    "文件已加密 (设有打开密码)，请先在 Excel 中取消密码后再打开: \"" + fileNameUtf8 + "\"",
                    TFileErrorKind::Encrypted);
            OpenSheetAsPane(grid, fileNameUtf8, sheetIndex, sheetNames);
            return;
        case TWorkbookFileKind::Zip:
            ClearPane(grid);
            LoadFromXlsx(grid, fileNameUtf8, sheetIndex, sheetNames);
            ApplyPaneLook(grid);
            return;
        case TWorkbookFileKind::Other:
            throw EFileError("文件不是 .xls 或 .xlsx 工作簿: \"" + fileNameUtf8 + "\"",
                             KindOfUnrecognisedFile(fileNameUtf8));
        case TWorkbookFileKind::Unreadable:
            break;
    }
    throw EFileError("无法读取文件: \"" + fileNameUtf8 + "\"", KindOfUnrecognisedFile(fileNameUtf8));
}

void SaveWorkbookFromPane(const TDezeDataGrid& grid, const std::string& fileNameUtf8,
                          const std::u16string& sheetName) {
    if (IsXlsxFileName(fileNameUtf8)) {
        SaveToXlsx(grid, fileNameUtf8, sheetName);
        return;
    }
    const int rows = grid.RowCount() - grid.FixedRowCount();
    const int cols = grid.ColCount() - grid.FixedColCount();
    if (rows > kXlsMaxRows || cols > kXlsMaxCols)
        throw EFileError("表格有 " + std::to_string(rows) + " 行、" + std::to_string(cols) +
                         " 列，超出 .xls 文件的范围 (最多 65536 行、256 列)，请另存为 .xlsx 文件");
    SaveToXls(grid, fileNameUtf8, sheetName);
}

}  // namespace pelsora
