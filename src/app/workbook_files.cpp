#include "app/workbook_files.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "csv/grid_entry.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/file_signature.h"
#include "xlsio/grid_entry.h"
#include "xlsx/grid_entry.h"
#include "xlsx/reader.h"

namespace pelsora {

namespace {

std::string NotAWorkbookMessage(const std::string& fileNameUtf8) {
    return "文件不是 .xls 或 .xlsx 工作簿: \"" + fileNameUtf8 + "\"";
}

bool HasExtension(const std::string& fileNameUtf8, const char* ext) {
    const size_t n = fileNameUtf8.size(), k = std::strlen(ext);
    return n >= k && strcasecmp(fileNameUtf8.c_str() + n - k, ext) == 0;
}

// ".CSV" for "/a/b.CSV"; empty for a name without one.
std::string Extension(const std::string& fileNameUtf8) {
    const size_t slash = fileNameUtf8.find_last_of('/');
    const size_t dot = fileNameUtf8.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileNameUtf8.substr(dot);
}

std::u16string BaseName(const std::string& fileNameUtf8) {
    const size_t slash = fileNameUtf8.find_last_of('/');
    return Utf8ToUtf16(slash == std::string::npos ? fileNameUtf8 : fileNameUtf8.substr(slash + 1));
}

void OpenDelimitedText(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                       std::vector<std::u16string>* sheetNames, TPaneSource* source) {
    if (sheetNames)
        *sheetNames = {BaseName(fileNameUtf8)};
    if (sheetIndex != 0)
        throw EFileError("文本文件只有一个工作表 (Sheet 编号 0)，没有编号 " + std::to_string(sheetIndex) +
                             " 的工作表: \"" + fileNameUtf8 + "\"",
                         TFileErrorKind::NoSuchSheet);
    ClearPane(grid);
    TCsvFormat format;
    try {
        format = LoadFromCsv(grid, fileNameUtf8);
    } catch (const EFileError& e) {
        // Under a workbook's name (or none) a file that is no text is simply no workbook.
        if (e.Kind() == TFileErrorKind::NotText && !IsDelimitedTextFileName(fileNameUtf8))
            throw EFileError(NotAWorkbookMessage(fileNameUtf8), TFileErrorKind::NotAWorkbook);
        throw;
    }
    ApplyPaneLook(grid);
    if (source)
        source->Csv = format;
}

}  // namespace

bool IsXlsxFileName(const std::string& fileNameUtf8) {
    return HasExtension(fileNameUtf8, ".xlsx");
}

bool IsDelimitedTextFileName(const std::string& fileNameUtf8) {
    return HasExtension(fileNameUtf8, ".csv") || HasExtension(fileNameUtf8, ".tsv") ||
           HasExtension(fileNameUtf8, ".txt");
}

TCsvFormat CsvFormatForSave(const std::string& fileNameUtf8, const TPaneSource* source) {
    if (source && source->Csv && !Extension(fileNameUtf8).empty() &&
        strcasecmp(Extension(fileNameUtf8).c_str(), Extension(source->FileName).c_str()) == 0)
        return *source->Csv;
    TCsvFormat format;
    if (HasExtension(fileNameUtf8, ".tsv") || HasExtension(fileNameUtf8, ".txt"))
        format.Delimiter = u'\t';
    return format;
}

void OpenWorkbookAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                        std::vector<std::u16string>* sheetNames, TPaneSource* source) {
    if (source)
        *source = {fileNameUtf8, std::nullopt};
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
            OpenXlsxSheetAsPane(grid, fileNameUtf8, sheetIndex, sheetNames);
            return;
        case TWorkbookFileKind::Other:
            if (KindOfUnrecognisedFile(fileNameUtf8) == TFileErrorKind::Empty)
                throw EFileError("文件是空的 (0 字节): \"" + fileNameUtf8 + "\"", TFileErrorKind::Empty);
            OpenDelimitedText(grid, fileNameUtf8, sheetIndex, sheetNames, source);
            return;
        case TWorkbookFileKind::Unreadable:
            break;
    }
    throw EFileError("无法读取文件: \"" + fileNameUtf8 + "\"", KindOfUnrecognisedFile(fileNameUtf8));
}

std::vector<TWorkbookSheet> OpenWorkbookSheets(const std::string& fileNameUtf8, TPaneSource* source) {
    std::vector<TWorkbookSheet> sheets;
    auto grid = [&sheets](int sheet) -> TDezeDataGrid& {
        sheets.resize(std::max(sheets.size(), static_cast<size_t>(sheet) + 1));
        TWorkbookSheet& s = sheets[static_cast<size_t>(sheet)];
        if (!s.Grid)
            s.Grid = std::make_unique<TDezeDataGrid>();
        s.Grid->SetRowCount(1);
        return *s.Grid;
    };
    std::vector<std::u16string> names;
    const TWorkbookFileKind kind = DetectWorkbookFileKind(fileNameUtf8);
    if (kind == TWorkbookFileKind::CompoundFile && !IsEncryptedPackage(fileNameUtf8)) {
        if (source)
            *source = {fileNameUtf8, std::nullopt};
        OpenAllSheetsAsPanes(fileNameUtf8, names, grid);
    } else if (kind == TWorkbookFileKind::Zip) {
        if (source)
            *source = {fileNameUtf8, std::nullopt};
        TXlsxReader reader(fileNameUtf8);
        for (const TXlsxSheetInfo& info : reader.Worksheets())
            names.push_back(info.Name);
        for (size_t i = 0; i < names.size(); ++i) {
            TDezeDataGrid& g = grid(static_cast<int>(i));
            ClearPane(g);
            g.ClearGrid();
            reader.ImportSheet(g, static_cast<int>(i));
            g.SetDate1904(reader.Date1904());
            ApplyPaneLook(g);
        }
    } else {
        // Delimited text, and every file that no reader takes, fail or open as a pane would.
        OpenWorkbookAsPane(grid(0), fileNameUtf8, 0, &names, source);
    }
    sheets.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        sheets[i].Name = names[i];
    return sheets;
}

std::string SaveWorkbookSheets(const std::vector<std::pair<const TDezeDataGrid*, std::u16string>>& sheets,
                               const std::string& fileNameUtf8, const TPaneSource* source) {
    if (IsDelimitedTextFileName(fileNameUtf8)) {
        if (sheets.size() != 1)
            throw EFileError("文本文件只能保存一个工作表，请另存为 .xlsx 或 .xls 文件",
                             TFileErrorKind::TooLargeForFormat);
        SaveToCsv(*sheets.front().first, fileNameUtf8, CsvFormatForSave(fileNameUtf8, source));
        return {};
    }
    if (IsXlsxFileName(fileNameUtf8)) {
        std::vector<TXlsxSheetToSave> list;
        for (const auto& [grid, name] : sheets)
            list.push_back({grid, name});
        return SaveSheetsToXlsx(list, fileNameUtf8);
    }
    return SaveSheetsToXls(sheets, fileNameUtf8);
}

std::string SaveWorkbookFromPane(const TDezeDataGrid& grid, const std::string& fileNameUtf8,
                                 const std::u16string& sheetName, const TPaneSource* source) {
    if (IsDelimitedTextFileName(fileNameUtf8)) {
        // A pane read from delimited text writes its numbers as the file had them ("4181.30").
        SaveToCsv(grid, fileNameUtf8, CsvFormatForSave(fileNameUtf8, source),
                  source && source->Csv ? TCsvNumbers::AsShown : TCsvNumbers::General);
        return {};
    }
    if (IsXlsxFileName(fileNameUtf8)) {
        return SaveToXlsx(grid, fileNameUtf8, sheetName);
    }
    return SaveToXls(grid, fileNameUtf8, sheetName);
}

}  // namespace pelsora
