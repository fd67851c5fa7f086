#include "xlsx/reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>

#include "grid/bulk_update.h"
#include "grid/grid.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/screen_metrics.h"
#include "platform/serial_date.h"
#include "xlsx/attr_values.h"
#include "xlsx/sheet_import.h"
#include "xlsx/sheet_items.h"
#include "xlsx/sheet_scan.h"
#include "xlsx/workbook_part.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

constexpr const char* kMsgXlsb =
    TR_FORM("Engine", "不支持 .xlsb (Excel 二进制工作簿) 格式，请在 Excel 中另存为 .xlsx 后再打开");

}  // namespace

TXlsxReader::TXlsxReader(const std::string& pathUtf8, const TXlsxParallelism& parallelism)
    : package_(pathUtf8) {
    package_.SetParallelism(parallelism);
    ReadParts();
}

TXlsxReader::TXlsxReader(std::span<const uint8_t> bytes, const TXlsxParallelism& parallelism)
    : package_(bytes, "(memory)") {
    package_.SetParallelism(parallelism);
    ReadParts();
}

namespace {

// A part of nothing but white space (some writers leave the package's relationships so): no XML, and
// no relationships either.
bool BlankPart(const std::optional<std::string>& head, size_t limit) {
    return head && head->size() < limit && head->find_first_not_of(" \t\r\n") == std::string::npos;
}

// The media type an OpenDocument package names in its first entry, "mimetype".
constexpr std::string_view kOpenDocumentSpreadsheet = "application/vnd.oasis.opendocument.spreadsheet";

}  // namespace

void TXlsxReader::ReadParts() {
    const std::string& pathUtf8 = package_.Path();
    constexpr size_t kBlankLimit = 4096;
    if (!BlankPart(package_.ReadPartHead(RelsPartName(""), kBlankLimit), kBlankLimit)) {
        std::vector<TRelationship> packageRels;
        try {
            packageRels = ReadRelationships(package_, "");
        } catch (const EFileError& e) {
            // Relationships that are no XML (test files of other readers hold "CORRUPTED" there) say
            // nothing: the workbook is looked for where it always is, as other readers do. A package
            // that is hostile stays refused.
            if (e.Kind() != TFileErrorKind::Damaged)
                throw;
        }
        for (const TRelationship& r : packageRels)
            if (IsRelationshipType(r.Type, "officeDocument") && !r.External)
                workbookPart_ = r.Target;
    }
    // Without the package's relationships the workbook is where every writer puts it.
    if (workbookPart_.empty() && package_.HasPart("xl/workbook.xml"))
        workbookPart_ = "xl/workbook.xml";
    if (workbookPart_.empty() && package_.HasPart("xl/workbook.bin"))
        throw EFileError(kMsgXlsb, TFileErrorKind::OldFormat);
    if (workbookPart_.empty()) {
        const std::optional<std::string> mimetype = package_.ReadPartHead("mimetype", 128);
        if (mimetype && mimetype->starts_with(kOpenDocumentSpreadsheet))
            throw EFileError(
                TR_FORM("Engine",
                        "文件是 OpenDocument 电子表格 (.ods)，不是 .xlsx 工作簿；请先用 LibreOffice Calc 或 "
                        "Excel 打开它，另存为 .xlsx 后再打开: \"%1\""),
                {pathUtf8}, TFileErrorKind::OpenDocument);
        throw EFileError(TR_FORM("Engine", "文件不是有效的 .xlsx 工作簿 (没有工作簿部件): \"%1\""),
                         {pathUtf8}, TFileErrorKind::NotAWorkbook);
    }
    if (workbookPart_.size() >= 4 && workbookPart_.compare(workbookPart_.size() - 4, 4, ".bin") == 0)
        throw EFileError(kMsgXlsb, TFileErrorKind::OldFormat);

    TWorkbookHandler workbook;
    if (!package_.ParsePart(workbookPart_, workbook))
        throw EFileError(TR_FORM("Engine", "文件不是有效的 .xlsx 工作簿 (缺少 %1): \"%2\""),
                         {workbookPart_, pathUtf8}, TFileErrorKind::Damaged);
    date1904_ = workbook.Date1904;

    std::vector<TRelationship> rels = ReadRelationships(package_, workbookPart_);
    std::string stylesPart, themePart, stringsPart;
    for (const TRelationship& r : rels) {
        if (IsRelationshipType(r.Type, "styles"))
            stylesPart = r.Target;
        else if (IsRelationshipType(r.Type, "theme"))
            themePart = r.Target;
        else if (IsRelationshipType(r.Type, "sharedStrings"))
            stringsPart = r.Target;
    }
    for (const auto& s : workbook.Sheets) {
        auto rel =
            std::find_if(rels.begin(), rels.end(), [&](const TRelationship& r) { return r.Id == s.RelId; });
        // A sheet whose relationship is missing (or names no part) is listed all the same, so that
        // the sheets after it keep their numbers; opening it says what is missing.
        if (rel == rels.end() || (!rel->External && rel->Target.empty())) {
            sheets_.push_back({Utf8ToUtf16(s.Name), std::string(), s.RelId});
            continue;
        }
        // Chart sheets, dialog and macro sheets are not worksheets.
        if (rel->External)
            continue;
        if (!IsRelationshipType(rel->Type, "worksheet")) {
            const size_t slash = rel->Type.rfind('/');
            others_.push_back(
                {Utf8ToUtf16(s.Name), slash == std::string::npos ? rel->Type : rel->Type.substr(slash + 1)});
            continue;
        }
        sheets_.push_back({Utf8ToUtf16(s.Name), rel->Target, s.RelId});
    }
    // A part the workbook names and the package lacks is an error: read without it, text cells would
    // be blank and numbers lose their formats.
    for (const auto& [part, what] :
         {std::pair<const std::string&, const char*>{stylesPart, TR_FORM("Engine", "样式")},
          {themePart, TR_FORM("Engine", "主题")},
          {stringsPart, TR_FORM("Engine", "共享字符串")}})
        if (!part.empty() && !package_.HasPart(part))
            throw EFileError(
                TR_FORM("Engine", "工作簿缺少%1部件 %2 (工作簿的关系指向它，压缩包中没有): \"%3\""),
                {TText(what), part, pathUtf8}, TFileErrorKind::Damaged);
    styles_.Read(package_, stylesPart, themePart);
    if (!stringsPart.empty())
        ReadSharedStrings(stringsPart);
}

void TXlsxReader::ReadSharedStrings(const std::string& part) {
    TSharedStringsHandler handler(strings_);
    TXmlSplit split{"sst", "si", [](size_t) { return std::make_unique<TStringsFragment>(); },
                    [this](TXmlFragment& f) {
                        auto& fragment = static_cast<TStringsFragment&>(f);
                        std::move(fragment.strings.begin(), fragment.strings.end(),
                                  std::back_inserter(strings_));
                    },
                    [](std::string_view bytes, TXmlFragment& f) {
                        return ScanSharedStrings(bytes, static_cast<TStringsFragment&>(f).strings);
                    }};
    package_.ParsePart(part, handler, split);
}

void TXlsxReader::ImportSheet(TDezeDataGrid& grid, int sheetIndex) {
    if (sheetIndex < 0 || static_cast<size_t>(sheetIndex) >= sheets_.size())
        throw EFileError(TR_FORM("Engine", "工作表索引越界 (%1)"), {sheetIndex}, TFileErrorKind::NoSuchSheet);
    const TXlsxSheetInfo& sheet = sheets_[static_cast<size_t>(sheetIndex)];
    if (sheet.Part.empty())
        throw EFileError(
            TR_FORM("Engine", "工作表 \"%1\" 无法打开: 工作簿的关系中没有它的关系 %2 所指的部件: \"%3\""),
            {Utf16ToUtf8(sheet.Name),
             sheet.RelId.empty() ? TText(TR_FORM("Engine", "(没有 r:id)")) : TText::AsIs(sheet.RelId),
             package_.Path()},
            TFileErrorKind::Damaged);
    TBulkUpdate bulk(grid, TBulkUpdate::kLoad);
    // The items' room of fragments applied goes to the fragments made next: fresh room of a few MB for
    // every fragment would be cleared by the system page by page.
    std::mutex spareMutex;
    std::vector<std::vector<TSheetItem>> spare;
    auto recycle = [&](std::vector<TSheetItem>&& storage) {
        if (storage.capacity() == 0)
            return;
        std::lock_guard lock(spareMutex);
        spare.push_back(std::move(storage));
    };
    // Declared after the room it gives fragments back to, which it may do until it is gone.
    TSheetHandler handler(grid, styles_, strings_, date1904_, sheet.Name);
    // With threads to parse on, the cells of plain rows are placed on a thread too.
    if (package_.SplitThreads() >= 2)
        handler.PlaceElsewhere(recycle);
    TXmlSplit split{"sheetData", "row",
                    [&](size_t bytes) {
                        std::vector<TSheetItem> storage;
                        {
                            std::lock_guard lock(spareMutex);
                            if (!spare.empty()) {
                                storage = std::move(spare.back());
                                spare.pop_back();
                            }
                        }
                        return std::make_unique<TSheetFragment>(date1904_, bytes, std::move(storage));
                    },
                    [&](TXmlFragment& f) {
                        TSheetItems& items = static_cast<TSheetFragment&>(f).parser.Items();
                        handler.ApplyFragment(items);
                        recycle(std::move(items.Items));
                    },
                    [](std::string_view bytes, TXmlFragment& f) {
                        // The form of the rows is found here too, rather than on the importing thread.
                        TSheetRowsParser& parser = static_cast<TSheetFragment&>(f).parser;
                        if (!ScanSheetRows(bytes, parser))
                            return false;
                        parser.Items().Form = RowsFormOf(parser.Items().Items);
                        return true;
                    }};
    if (!package_.ParsePart(sheet.Part, handler, split))
        throw EFileError(TR_FORM("Engine", "工作簿缺少工作表部件 %1: \"%2\""), {sheet.Part, package_.Path()},
                         TFileErrorKind::Damaged);
    handler.Finish();
}

}  // namespace pelsora
