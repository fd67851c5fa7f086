#include "app/workbook_files.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <span>
#include <string_view>
#include <utility>

#include "csv/grid_entry.h"
#include "ods/grid_entry.h"
#include "ods/reader.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/file_signature.h"
#include "platform/message_text.h"
#include "xlsb/grid_entry.h"
#include "xlsb/reader.h"
#include "xlsio/grid_entry.h"
#include "xlsx/grid_entry.h"
#include "xlsx/package.h"
#include "xlsx/reader.h"

namespace pelsora {

namespace {

// The name the open and save dialogs give the workbook files (translated in the window).
constexpr const char* kWorkbookFilterName = TR_FORM("Engine", "Excel文件");

TText NotAWorkbookMessage(const std::string& fileNameUtf8) {
    return TText(TR_FORM("Engine", "文件不是 .xls 或 .xlsx 工作簿: \"%1\""), {fileNameUtf8});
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

// What the format table's content tests look at: the container kind, the first bytes, and for a zip
// archive its entries (the archive is opened once, on first asking).
class TFileProbe {
  public:
    explicit TFileProbe(const std::string& pathUtf8)
        : path_(pathUtf8), kind_(DetectWorkbookFileKind(pathUtf8)) {}
    const std::string& Path() const { return path_; }
    TWorkbookFileKind Kind() const { return kind_; }

    // The first 4 KiB of the file (all of a smaller one).
    std::string_view Head() {
        if (!head_) {
            head_.emplace(kHeadBytes, '\0');
            std::ifstream in(path_, std::ios::binary);
            in.read(head_->data(), static_cast<std::streamsize>(kHeadBytes));
            head_->resize(in ? kHeadBytes : static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        }
        return *head_;
    }

    // A zip archive's entry: true when present. A damaged archive has none.
    bool ZipHas(std::string_view entry) { return Zip() && zip_->HasPart(entry); }
    // The first `limit` bytes of a zip archive's entry; nothing when absent or unreadable.
    std::optional<std::string> ZipHead(std::string_view entry, size_t limit) {
        if (!Zip())
            return std::nullopt;
        try {
            return zip_->ReadPartHead(entry, limit);
        } catch (const EFileError&) {
            return std::nullopt;
        }
    }

    // The zip archive as a package; null for another kind of file or a damaged archive.
    TXlsxPackage* Package() { return Zip() ? zip_.get() : nullptr; }

  private:
    static constexpr size_t kHeadBytes = 4096;
    bool Zip() {
        if (!zipTried_ && kind_ == TWorkbookFileKind::Zip) {
            zipTried_ = true;
            try {
                zip_ = std::make_unique<TXlsxPackage>(path_);
            } catch (const EFileError&) {
                // The reader the name or the catch-all row picks says what is wrong with it.
            }
        }
        return zip_ != nullptr;
    }
    std::string path_;
    TWorkbookFileKind kind_;
    std::optional<std::string> head_;
    bool zipTried_ = false;
    std::unique_ptr<TXlsxPackage> zip_;
};

// What a whole-workbook read says of the sheets it cannot compare: a worksheet's reason, by its index
// among the worksheets, and the sheets that are no worksheets, with their words.
struct TSheetNotes {
    std::vector<TText> Why;
    std::vector<std::pair<std::u16string, TText>> Others;
};

// What a sheet that is no worksheet is, by the last word of its .xlsx relationship type.
TText NotAWorksheet(std::string_view kind) {
    if (kind == "chartsheet")
        return TR_FORM("Engine", "图表工作表，不可比较");
    if (kind == "dialogsheet")
        return TR_FORM("Engine", "对话框工作表，不可比较");
    if (kind.ends_with("acrosheet") || kind.ends_with("acroSheet"))
        return TR_FORM("Engine", "宏表，不可比较");
    return TR_FORM("Engine", "不是工作表 (图表、宏表或对话框工作表)，不可比较");
}

using TGridFor = std::function<TDezeDataGrid&(int sheet)>;
using TSheetsToSave = std::vector<std::pair<const TDezeDataGrid*, std::u16string>>;

// One format that files are opened from or saved to. A file is opened by the first row of its container
// kind whose content test takes it; failing that, by the row of that kind its name's extension names;
// failing that, by the row of that kind without a content test (the kind's catch-all). A name is saved
// by the row that writes its extension; a name whose extension only a read-only row knows is refused;
// any other name is saved as .xls.
struct TWorkbookFormat {
    const char* Name;  // in messages: "OpenDocument 电子表格 (.ods)"
    TWorkbookFileKind Container;
    std::array<const char*, 4> Extensions;  // read by name, first to last; nullptr ends the list
    bool (*Claims)(TFileProbe& probe);      // content test; null: the container's catch-all
    // The sheet as a pane shows it (ClearPane, the sheet, ApplyPaneLook); names as OpenWorkbookAsPane's.
    void (*OpenPane)(TDezeDataGrid& grid, const std::string& path, int sheet,
                     std::vector<std::u16string>* names, TPaneSource* source);
    // Every worksheet, each as OpenPane shows it, from one reading of the file.
    void (*OpenAll)(const std::string& path, std::vector<std::u16string>& names, const TGridFor& grid,
                    TPaneSource* source, TSheetNotes& notes);
    // Null for a format that is read only: panes opened from it are saved as another format.
    TText (*SavePane)(const TDezeDataGrid& grid, const std::string& path, const std::u16string& sheetName,
                      const TPaneSource* source);
    TText (*SaveAll)(const TSheetsToSave& sheets, const std::string& path, const TPaneSource* source);
    bool WritesAllExtensions = true;  // false: only the first extension is written this way
};

// ------------------------------------------------------------------ .xls (BIFF8 in a compound file)

void OpenXlsPane(TDezeDataGrid& grid, const std::string& path, int sheet, std::vector<std::u16string>* names,
                 TPaneSource*) {
    if (IsEncryptedPackage(path))
        throw EFileError(
            TR_FORM("Engine", "文件已加密 (设有打开密码)，请先在 Excel 中取消密码后再打开: \"%1\""), {path},
            TFileErrorKind::Encrypted);
    OpenSheetAsPane(grid, path, sheet, names);
}

void OpenXlsAll(const std::string& path, std::vector<std::u16string>& names, const TGridFor& grid,
                TPaneSource* source, TSheetNotes& notes) {
    if (IsEncryptedPackage(path)) {
        OpenXlsPane(grid(0), path, 0, &names, source);
        return;
    }
    std::vector<std::u16string> otherNames;
    OpenAllSheetsAsPanes(path, names, grid, &otherNames);
    for (const std::u16string& name : otherNames)
        notes.Others.emplace_back(name, NotAWorksheet({}));
}

TText SaveXlsPane(const TDezeDataGrid& grid, const std::string& path, const std::u16string& sheetName,
                  const TPaneSource*) {
    return SaveToXls(grid, path, sheetName);
}

TText SaveXlsAll(const TSheetsToSave& sheets, const std::string& path, const TPaneSource*) {
    return SaveSheetsToXls(sheets, path);
}

// ------------------------------------------------------------------ .xlsx, .xlsm

void OpenXlsxPane(TDezeDataGrid& grid, const std::string& path, int sheet, std::vector<std::u16string>* names,
                  TPaneSource*) {
    OpenXlsxSheetAsPane(grid, path, sheet, names);
}

void OpenXlsxAll(const std::string& path, std::vector<std::u16string>& names, const TGridFor& grid,
                 TPaneSource*, TSheetNotes& notes) {
    TXlsxReader reader(path);
    for (const TXlsxSheetInfo& info : reader.Worksheets())
        names.push_back(info.Name);
    notes.Why.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        TDezeDataGrid& g = grid(static_cast<int>(i));
        ClearPane(g);
        g.ClearGrid();
        try {
            reader.ImportSheet(g, static_cast<int>(i));
        } catch (const EFileError& e) {
            // A sheet without a part of its own is named with the reason; any other fault is the
            // workbook's.
            if (!reader.Worksheets()[i].Part.empty())
                throw;
            notes.Why[i] = e.Text();
        }
        g.SetDate1904(reader.Date1904());
        ApplyPaneLook(g);
    }
    for (const TXlsxOtherSheet& other : reader.OtherSheets())
        notes.Others.emplace_back(other.Name, NotAWorksheet(other.Kind));
}

TText SaveXlsxPane(const TDezeDataGrid& grid, const std::string& path, const std::u16string& sheetName,
                   const TPaneSource*) {
    return SaveToXlsx(grid, path, sheetName);
}

TText SaveXlsxAll(const TSheetsToSave& sheets, const std::string& path, const TPaneSource*) {
    std::vector<TXlsxSheetToSave> list;
    for (const auto& [grid, name] : sheets)
        list.push_back({grid, name});
    return SaveSheetsToXlsx(list, path);
}

// ------------------------------------------------------------------ delimited text

void OpenTextPane(TDezeDataGrid& grid, const std::string& path, int sheet, std::vector<std::u16string>* names,
                  TPaneSource* source) {
    if (KindOfUnrecognisedFile(path) == TFileErrorKind::Empty)
        throw EFileError(TR_FORM("Engine", "文件是空的 (0 字节): \"%1\""), {path}, TFileErrorKind::Empty);
    if (names)
        *names = {BaseName(path)};
    if (sheet != 0)
        throw EFileError(
            TR_FORM("Engine", "文本文件只有一个工作表 (Sheet 编号 0)，没有编号 %1 的工作表: \"%2\""),
            {sheet, path}, TFileErrorKind::NoSuchSheet);
    ClearPane(grid);
    TCsvFormat format;
    try {
        format = LoadFromCsv(grid, path);
    } catch (const EFileError& e) {
        // Under a workbook's name (or none) a file that is no text is simply no workbook.
        if (e.Kind() == TFileErrorKind::NotText && !IsDelimitedTextFileName(path))
            throw EFileError(NotAWorkbookMessage(path), TFileErrorKind::NotAWorkbook);
        throw;
    }
    ApplyPaneLook(grid);
    if (source)
        source->Csv = format;
}

void OpenTextAll(const std::string& path, std::vector<std::u16string>& names, const TGridFor& grid,
                 TPaneSource* source, TSheetNotes&) {
    OpenTextPane(grid(0), path, 0, &names, source);
}

TText SaveTextPane(const TDezeDataGrid& grid, const std::string& path, const std::u16string&,
                   const TPaneSource* source) {
    // A pane read from delimited text writes its numbers as the file had them ("4181.30").
    SaveToCsv(grid, path, CsvFormatForSave(path, source),
              source && source->Csv ? TCsvNumbers::AsShown : TCsvNumbers::General);
    return {};
}

TText SaveTextAll(const TSheetsToSave& sheets, const std::string& path, const TPaneSource* source) {
    if (sheets.size() != 1)
        throw EFileError(TR_FORM("Engine", "文本文件只能保存一个工作表，请另存为 .xlsx 或 .xls 文件"),
                         TFileErrorKind::TooLargeForFormat);
    SaveToCsv(*sheets.front().first, path, CsvFormatForSave(path, source));
    return {};
}

// ------------------------------------------------------------------ OpenDocument (.ods package, flat .fods)

bool ClaimsOds(TFileProbe& probe) {
    const std::optional<std::string> mimetype = probe.ZipHead("mimetype", 128);
    return mimetype && IsOdsMediaType(*mimetype);
}

bool ClaimsFlatOds(TFileProbe& probe) {
    return IsFlatOdsHead(probe.Head());
}

void OpenOdsPane(TDezeDataGrid& grid, const std::string& path, int sheet, std::vector<std::u16string>* names,
                 TPaneSource*) {
    OpenOdsSheetAsPane(grid, path, sheet, names);
}

void OpenOdsAll(const std::string& path, std::vector<std::u16string>& names, const TGridFor& grid,
                TPaneSource*, TSheetNotes&) {
    OpenOdsSheetsAsPanes(path, names, grid);
}

// ------------------------------------------------------------------ .xlsb (Excel's binary workbook)

bool ClaimsXlsb(TFileProbe& probe) {
    TXlsxPackage* package = probe.Package();
    return package && XlsbWorkbookPart(*package);
}

void OpenXlsbPane(TDezeDataGrid& grid, const std::string& path, int sheet, std::vector<std::u16string>* names,
                  TPaneSource*) {
    OpenXlsbSheetAsPane(grid, path, sheet, names);
}

void OpenXlsbAll(const std::string& path, std::vector<std::u16string>& names, const TGridFor& grid,
                 TPaneSource*, TSheetNotes&) {
    OpenAllXlsbSheetsAsPanes(path, names, grid);
}

// ------------------------------------------------------------------ the table

const TWorkbookFormat kFormats[] = {
    {"Excel 97-2003 工作簿 (.xls)",
     TWorkbookFileKind::CompoundFile,
     {".xls"},
     nullptr,
     OpenXlsPane,
     OpenXlsAll,
     SaveXlsPane,
     SaveXlsAll},
    // Excel 2.1 to 4.0 wrote a bare record stream, no compound file; the .xls reader takes it, and panes
    // from it are saved as a format that is written.
    {"Excel 2.1-4.0 工作表 (.xls)",
     TWorkbookFileKind::RecordStream,
     {".xls"},
     nullptr,
     OpenXlsPane,
     OpenXlsAll,
     nullptr,
     nullptr},
    {"OpenDocument 电子表格 (.ods)",
     TWorkbookFileKind::Zip,
     {".ods", ".ots"},
     ClaimsOds,
     OpenOdsPane,
     OpenOdsAll,
     nullptr,
     nullptr},
    {"Excel 二进制工作簿 (.xlsb)",
     TWorkbookFileKind::Zip,
     {".xlsb"},
     ClaimsXlsb,
     OpenXlsbPane,
     OpenXlsbAll,
     nullptr,
     nullptr},
    {"Excel 工作簿 (.xlsx)",
     TWorkbookFileKind::Zip,
     {".xlsx", ".xlsm"},
     nullptr,
     OpenXlsxPane,
     OpenXlsxAll,
     SaveXlsxPane,
     SaveXlsxAll,
     false},
    {"OpenDocument 平面电子表格 (.fods)",
     TWorkbookFileKind::Other,
     {".fods"},
     ClaimsFlatOds,
     OpenOdsPane,
     OpenOdsAll,
     nullptr,
     nullptr},
    {"文本文件 (.csv)",
     TWorkbookFileKind::Other,
     {".csv", ".tsv", ".txt"},
     nullptr,
     OpenTextPane,
     OpenTextAll,
     SaveTextPane,
     SaveTextAll},
};

// The .xls row: what names no other writer takes are saved as.
const TWorkbookFormat& kXlsFormat = kFormats[0];

bool HasExtension(const std::string& fileNameUtf8, const char* ext) {
    const size_t n = fileNameUtf8.size(), k = std::strlen(ext);
    return n >= k && strcasecmp(fileNameUtf8.c_str() + n - k, ext) == 0;
}

bool NamesFormat(const TWorkbookFormat& f, const std::string& fileNameUtf8, bool written) {
    for (size_t i = 0; i < f.Extensions.size() && f.Extensions[i]; ++i)
        if ((!written || f.WritesAllExtensions || i == 0) && HasExtension(fileNameUtf8, f.Extensions[i]))
            return true;
    return false;
}

// The row that reads the file; null for a file no row takes (unreadable).
const TWorkbookFormat* FormatOfFile(TFileProbe& probe) {
    const TWorkbookFileKind kind = probe.Kind();
    for (const TWorkbookFormat& f : kFormats)
        if (f.Container == kind && f.Claims && f.Claims(probe))
            return &f;
    for (const TWorkbookFormat& f : kFormats)
        if (f.Container == kind && NamesFormat(f, probe.Path(), false))
            return &f;
    for (const TWorkbookFormat& f : kFormats)
        if (f.Container == kind && !f.Claims)
            return &f;
    return nullptr;
}

// The row that writes the name: the one whose written extension it has, else .xls; a name whose
// extension is that of a format that is only read is refused rather than given another format's bytes.
const TWorkbookFormat& FormatToSave(const std::string& fileNameUtf8) {
    for (const TWorkbookFormat& f : kFormats)
        if (f.SavePane && NamesFormat(f, fileNameUtf8, true))
            return f;
    for (const TWorkbookFormat& f : kFormats)
        if (!f.SavePane && NamesFormat(f, fileNameUtf8, false))
            throw EFileError(TR_FORM("Engine", "不能保存为 %1，请另存为 .xlsx、.xls 或 CSV 文件: \"%2\""),
                             {std::string(f.Name), fileNameUtf8}, TFileErrorKind::SaveFailed);
    return kXlsFormat;
}

}  // namespace

bool IsXlsxFileName(const std::string& fileNameUtf8) {
    return HasExtension(fileNameUtf8, ".xlsx");
}

bool IsDelimitedTextFileName(const std::string& fileNameUtf8) {
    for (const TWorkbookFormat& f : kFormats)
        if (f.SavePane == SaveTextPane)
            return NamesFormat(f, fileNameUtf8, true);
    return false;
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

std::string WorkbookOpenFilter() {
    std::string patterns;
    for (const TWorkbookFormat& f : kFormats)
        for (const char* ext : f.Extensions)
            if (ext)
                patterns += (patterns.empty() ? "*" : ";*") + std::string(ext);
    return std::string(kWorkbookFilterName) + "|" + patterns;
}

std::string WorkbookSaveFilter(const TPaneSource* source) {
    // A pane from a format that is not written offers .xlsx first: the dialog's default.
    const std::string first = SaveExtension(source);
    std::string patterns = "*" + first;
    for (const TWorkbookFormat& f : kFormats)
        for (size_t i = 0; f.SavePane && i < f.Extensions.size() && f.Extensions[i]; ++i)
            if ((f.WritesAllExtensions || i == 0) && f.Extensions[i] != first)
                patterns += ";*" + std::string(f.Extensions[i]);
    return std::string(kWorkbookFilterName) + "|" + patterns;
}

std::string SaveExtension(const TPaneSource* source) {
    return source && source->ReadOnlyFormat ? ".xlsx" : ".xls";
}

std::string SaveNameSuggestion(const TPaneSource* source) {
    if (!source || !source->ReadOnlyFormat)
        return source ? source->FileName : std::string();
    const std::string ext = Extension(source->FileName);
    return source->FileName.substr(0, source->FileName.size() - ext.size()) + SaveExtension(source);
}

void OpenWorkbookAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                        std::vector<std::u16string>* sheetNames, TPaneSource* source) {
    if (source)
        *source = {fileNameUtf8, std::nullopt};
    // The pane is emptied first, also when the file then turns out not to be a workbook.
    grid.SetRowCount(1);
    TFileProbe probe(fileNameUtf8);
    const TWorkbookFormat* format = FormatOfFile(probe);
    if (!format)
        throw EFileError(TR_FORM("Engine", "无法读取文件: \"%1\""), {fileNameUtf8},
                         KindOfUnrecognisedFile(fileNameUtf8));
    if (source)
        source->ReadOnlyFormat = !format->SavePane;
    format->OpenPane(grid, fileNameUtf8, sheetIndex, sheetNames, source);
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
    TSheetNotes notes;
    TFileProbe probe(fileNameUtf8);
    const TWorkbookFormat* format = FormatOfFile(probe);
    if (!format) {
        // Fails as a pane would.
        OpenWorkbookAsPane(grid(0), fileNameUtf8, 0, &names, source);
    } else {
        if (source)
            *source = {fileNameUtf8, std::nullopt, !format->SavePane};
        format->OpenAll(fileNameUtf8, names, grid, source, notes);
    }
    sheets.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        sheets[i].Name = names[i];
        if (i < notes.Why.size())
            sheets[i].NotComparable = notes.Why[i];
    }
    for (auto& [name, words] : notes.Others)
        sheets.push_back({std::move(name), std::make_unique<TDezeDataGrid>(), std::move(words)});
    return sheets;
}

TText SaveWorkbookSheets(const std::vector<std::pair<const TDezeDataGrid*, std::u16string>>& sheets,
                         const std::string& fileNameUtf8, const TPaneSource* source) {
    return FormatToSave(fileNameUtf8).SaveAll(sheets, fileNameUtf8, source);
}

TText SaveWorkbookFromPane(const TDezeDataGrid& grid, const std::string& fileNameUtf8,
                           const std::u16string& sheetName, const TPaneSource* source) {
    return FormatToSave(fileNameUtf8).SavePane(grid, fileNameUtf8, sheetName, source);
}

}  // namespace pelsora
