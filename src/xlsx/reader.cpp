#include "xlsx/reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "grid/bulk_update.h"
#include "grid/grid.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/screen_metrics.h"
#include "platform/serial_date.h"
#include "xlsx/attr_values.h"
#include "xlsx/sheet_import.h"
#include "xlsx/sheet_items.h"
#include "xlsx/workbook_part.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

constexpr const char* kMsgXlsb = "不支持 .xlsb (Excel 二进制工作簿) 格式，请在 Excel 中另存为 .xlsx 后再打开";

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

void TXlsxReader::ReadParts() {
    const std::string& pathUtf8 = package_.Path();
    for (const TRelationship& r : ReadRelationships(package_, ""))
        if (IsRelationshipType(r.Type, "officeDocument") && !r.External)
            workbookPart_ = r.Target;
    if (workbookPart_.empty() && package_.HasPart("xl/workbook.xml"))
        workbookPart_ = "xl/workbook.xml";
    if (workbookPart_.empty() && package_.HasPart("xl/workbook.bin"))
        throw EFileError(kMsgXlsb, TFileErrorKind::OldFormat);
    if (workbookPart_.empty())
        throw EFileError("文件不是有效的 .xlsx 工作簿 (没有工作簿部件): \"" + pathUtf8 + "\"",
                         TFileErrorKind::NotAWorkbook);
    if (workbookPart_.size() >= 4 && workbookPart_.compare(workbookPart_.size() - 4, 4, ".bin") == 0)
        throw EFileError(kMsgXlsb, TFileErrorKind::OldFormat);

    TWorkbookHandler workbook;
    if (!package_.ParsePart(workbookPart_, workbook))
        throw EFileError("文件不是有效的 .xlsx 工作簿 (缺少 " + workbookPart_ + "): \"" + pathUtf8 + "\"",
                         TFileErrorKind::Damaged);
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
        // Chart sheets, dialog and macro sheets are not worksheets.
        if (rel == rels.end() || rel->External || !IsRelationshipType(rel->Type, "worksheet"))
            continue;
        sheets_.push_back({Utf8ToUtf16(s.Name), rel->Target});
    }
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
                    }};
    package_.ParsePart(part, handler, split);
}

void TXlsxReader::ImportSheet(TDezeDataGrid& grid, int sheetIndex) {
    if (sheetIndex < 0 || static_cast<size_t>(sheetIndex) >= sheets_.size())
        throw EFileError("工作表索引越界 (" + std::to_string(sheetIndex) + ")", TFileErrorKind::NoSuchSheet);
    const TXlsxSheetInfo& sheet = sheets_[static_cast<size_t>(sheetIndex)];
    TBulkUpdate bulk(grid, TBulkUpdate::kLoad);
    TSheetHandler handler(grid, styles_, strings_, date1904_, sheet.Name);
    TXmlSplit split{"sheetData", "row",
                    [this](size_t bytes) { return std::make_unique<TSheetFragment>(date1904_, bytes); },
                    [&](TXmlFragment& f) { handler.Apply(static_cast<TSheetFragment&>(f).parser.Items()); }};
    if (!package_.ParsePart(sheet.Part, handler, split))
        throw EFileError("工作簿缺少工作表部件 " + sheet.Part + ": \"" + package_.Path() + "\"",
                         TFileErrorKind::Damaged);
    handler.Finish();
}

}  // namespace pelsora
