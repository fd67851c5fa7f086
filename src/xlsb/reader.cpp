#include "xlsb/reader.h"

#include <algorithm>
#include <limits>

#include "grid/bulk_update.h"
#include "grid/grid.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "xlsb/book_parts.h"
#include "xlsb/sheet_import.h"

namespace pelsora {

namespace {

bool EndsWithBin(std::string_view part) {
    return part.size() >= 4 && part.substr(part.size() - 4) == ".bin";
}

}  // namespace

std::optional<std::string> XlsbWorkbookPart(TXlsxPackage& package) {
    std::string workbook;
    try {
        for (const TRelationship& r : ReadRelationships(package, ""))
            if (IsRelationshipType(r.Type, "officeDocument") && !r.External)
                workbook = r.Target;
    } catch (const EFileError&) {
        // Relationships that are no XML: the workbook is looked for where every writer puts it.
    }
    if (workbook.empty() && !package.HasPart("xl/workbook.xml") && package.HasPart("xl/workbook.bin"))
        workbook = "xl/workbook.bin";
    if (!EndsWithBin(workbook))
        return std::nullopt;
    return workbook;
}

TXlsbReader::TXlsbReader(const std::string& pathUtf8) : package_(pathUtf8) {
    ReadParts();
}

TXlsbReader::TXlsbReader(std::span<const uint8_t> bytes) : package_(bytes, "(memory)") {
    ReadParts();
}

std::string TXlsbReader::ReadPart(const std::string& part) {
    // The whole part: a limit no part reaches (and that a zip entry's signed size can hold).
    std::optional<std::string> bytes = package_.ReadPartHead(part, std::numeric_limits<int64_t>::max());
    if (!bytes)
        throw EFileError(TR_FORM("Engine", "工作簿缺少部件 %1: \"%2\""), {part, package_.Path()},
                         TFileErrorKind::Damaged);
    return std::move(*bytes);
}

void TXlsbReader::ReadParts() {
    const std::optional<std::string> workbookPart = XlsbWorkbookPart(package_);
    if (!workbookPart)
        throw EFileError(TR_FORM("Engine", "文件不是有效的 .xlsb 工作簿 (没有工作簿部件): \"%1\""),
                         {package_.Path()}, TFileErrorKind::NotAWorkbook);
    const TXlsbBook book = ReadXlsbBook(ReadPart(*workbookPart), *workbookPart);
    date1904_ = book.Date1904;

    const std::vector<TRelationship> rels = ReadRelationships(package_, *workbookPart);
    std::string stylesPart, stringsPart;
    for (const TRelationship& r : rels) {
        if (IsRelationshipType(r.Type, "styles"))
            stylesPart = r.Target;
        else if (IsRelationshipType(r.Type, "sharedStrings"))
            stringsPart = r.Target;
    }
    for (const TXlsbBook::Sheet& s : book.Sheets) {
        const std::string id = Utf16ToUtf8(s.RelId);
        auto rel = std::find_if(rels.begin(), rels.end(), [&](const TRelationship& r) { return r.Id == id; });
        // A sheet without a relationship keeps its place (and the later sheets their numbers); reading
        // it says what is missing. Chart sheets, dialog and macro sheets are not worksheets.
        if (rel != rels.end() && (rel->External || !IsRelationshipType(rel->Type, "worksheet")))
            continue;
        sheets_.push_back({s.Name, rel == rels.end() ? std::string() : rel->Target, id});
    }
    // A part the workbook names and the package lacks is an error: read without it, text cells would
    // be blank and numbers lose their formats.
    if (!stylesPart.empty())
        ReadXlsbStyles(ReadPart(stylesPart), stylesPart, styles_);
    if (!stringsPart.empty())
        strings_ = ReadXlsbSharedStrings(ReadPart(stringsPart), stringsPart);
}

void TXlsbReader::ImportSheet(TDezeDataGrid& grid, int sheetIndex) {
    if (sheetIndex < 0 || static_cast<size_t>(sheetIndex) >= sheets_.size())
        throw EFileError(TR_FORM("Engine", "工作表索引越界 (%1)"), {sheetIndex}, TFileErrorKind::NoSuchSheet);
    const TXlsbSheetInfo& sheet = sheets_[static_cast<size_t>(sheetIndex)];
    if (sheet.Part.empty())
        throw EFileError(
            TR_FORM("Engine", "工作表 \"%1\" 的关系 %2 在工作簿的关系部件中不存在，无法找到它的部件: \"%3\""),
            {Utf16ToUtf8(sheet.Name), sheet.RelId, package_.Path()}, TFileErrorKind::Damaged);
    const std::string bytes = ReadPart(sheet.Part);
    TBulkUpdate bulk(grid, TBulkUpdate::kLoad);
    ImportXlsbSheet(bytes, sheet.Part, sheet.Name, styles_, strings_, grid);
}

}  // namespace pelsora
