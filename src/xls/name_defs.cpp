/*
 * Keeps the EXTERNSHEET and SUPBOOK tables of a workbook and turns an EXTERNSHEET index into the
 * sheet prefix of a 3-D reference in formula text. Reading appends entries in file order, so that
 * the indexes stored in formulas point at the same entries. Writing adds deduplicated entries that
 * all use the workbook's own SUPBOOK. ExternSheetPrefix follows an index from its EXTERNSHEET
 * entry to the SUPBOOK, and from there to the bound sheets or to a decoded file path.
 */
#include "xls/name_defs.h"

#include "platform/codepage.h"
#include "xls/globals.h"
#include "xls/workbook.h"
#include "xls/worksheet.h"
#include "xls/writer.h"
#include "xls/xls_string.h"

namespace pelsora {

namespace {

// The SUPBOOK file name of the workbook's own sheets.
const std::string kSelfReference("\x01\x04", 2);

}  // namespace

// Searches linearly for an entry equal in all three fields. With alwaysAdd set, duplicates are
// appended, so every read entry keeps its position.
size_t TNameDefs::AddExternSheet(uint16_t supBook, uint16_t firstSheet, uint16_t lastSheet, bool alwaysAdd) {
    if (!alwaysAdd) {
        for (size_t i = 0; i < ExternSheets.size(); ++i) {
            const TExternSheet& e = ExternSheets[i];
            if (e.SupBook == supBook && e.FirstSheet == firstSheet && e.LastSheet == lastSheet)
                return i;
        }
    }
    ExternSheets.push_back({supBook, firstSheet, lastSheet});
    return ExternSheets.size() - 1;
}

int TNameDefs::AddSelfExternSheet(uint16_t firstSheet, uint16_t lastSheet) {
    // An EXTERNSHEET body holds at most 8224 bytes, a 2-byte count plus 6 bytes per entry: (8224 -
    // 2) / 6 = 1370 entries, indexes 0 to 1369.
    constexpr size_t kMaxEntries = (8224 - 2) / 6;  // one EXTERNSHEET record, no CONTINUE
    const size_t self = AddSupBook(kSelfReference, {});
    const size_t before = ExternSheets.size();
    const size_t index = AddExternSheet(static_cast<uint16_t>(self), firstSheet, lastSheet, false);
    if (index >= kMaxEntries) {
        // Drops the entry just appended when it fell past the limit. An existing entry below the
        // limit is returned unchanged, and the resize then removes nothing.
        ExternSheets.resize(before);
        return -1;
    }
    return static_cast<int>(index);
}

void TNameDefs::WriteTo(TXlsWriter& writer, uint16_t sheetCount) const {
    // Writes only a table whose single SUPBOOK is the workbook's own. Tables read from a file that
    // name other workbooks are skipped whole.
    if (ExternSheets.empty() || SupBooks.size() != 1 || SupBooks[0].FileName != kSelfReference)
        return;
    writer.WriteHeader(kRecSupBook, 4);
    writer.WriteWord(sheetCount);
    writer.WriteWord(0x0401);  // the workbook's own sheets
    // With 3 entries the body is 2 + 6 * 3 = 20 bytes. At most 1370 entries are added through
    // AddSelfExternSheet, which keeps the size within 16 bits.
    writer.WriteHeader(kRecExternSheet, static_cast<uint16_t>(2 + 6 * ExternSheets.size()));
    writer.WriteWord(static_cast<uint16_t>(ExternSheets.size()));
    for (const TExternSheet& e : ExternSheets) {
        writer.WriteWord(e.SupBook);
        writer.WriteWord(e.FirstSheet);
        writer.WriteWord(e.LastSheet);
    }
}

size_t TNameDefs::AddSupBook(const std::string& fileName, std::vector<std::string> sheetNames) {
    // Only entries without sheet names are reused, so each SUPBOOK read with sheet names gets its
    // own slot.
    for (size_t i = 0; i < SupBooks.size(); ++i)
        if (SupBooks[i].SheetNames.empty() && SupBooks[i].FileName == fileName)
            return i;
    SupBooks.push_back({fileName, std::move(sheetNames)});
    return SupBooks.size() - 1;
}

const TExternSheet* TNameDefs::GetExternSheet(int64_t index) const {
    // Negative or past-the-end indexes give nullptr. The 64-bit parameter takes any int or
    // uint16_t a caller holds without wrapping.
    return index >= 0 && static_cast<uint64_t>(index) < ExternSheets.size()
               ? &ExternSheets[static_cast<size_t>(index)]
               : nullptr;
}

const TSupBook* TNameDefs::GetSupBook(int64_t index) const {
    return index >= 0 && static_cast<uint64_t>(index) < SupBooks.size()
               ? &SupBooks[static_cast<size_t>(index)]
               : nullptr;
}

void TNameDefs::Clear() {
    ExternSheets.clear();
    SupBooks.clear();
}

namespace {

uint16_t NextWord(const TXlsRecord*& record, int32_t& position) {
    uint8_t b[2];
    // The record pointer and position are passed by reference, so ReadSpan can carry them on to
    // the next read.
    ReadSpan(record, position, 2, b);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

}  // namespace

// Both records go on in CONTINUE records when they outgrow one record: a workbook with many external
// references or sheet names.
void TNameDefs::ReadExternSheet(const TXlsRecord& record) {
    const TXlsRecord* at = &record;
    int32_t position = 0;
    uint16_t count = NextWord(at, position);
    for (int32_t i = 0; i < count; ++i) {
        uint16_t supBook = NextWord(at, position);
        uint16_t first = NextWord(at, position);
        uint16_t last = NextWord(at, position);
        // alwaysAdd keeps duplicate entries, so the Nth entry read stays at index N.
        AddExternSheet(supBook, first, last, true);
    }
}

void TNameDefs::ReadSupBook(const TXlsRecord& record) {
    uint16_t sheetCount = record.GetWord(0);
    // A byte above 2 at offset 2 starts a stored file name. Otherwise the two bytes at 2 and 3 are
    // a marker that is kept as the file name.
    if (record.GetByte(2) > 2) {
        const TXlsRecord* at = &record;
        int32_t offset = 2;
        std::string fileName = Codepage::FromUnicode(GetContinuedString(2, at, offset));
        std::vector<std::string> sheets;
        for (int i = 0; i < sheetCount; ++i)
            sheets.push_back(Codepage::FromUnicode(GetContinuedString(2, at, offset)));
        AddSupBook(fileName, std::move(sheets));
    } else {
        // The workbook's own sheets (01 04) or an add-in (01 3A).
        std::string fileName{static_cast<char>(record.GetByte(2)), static_cast<char>(record.GetByte(3))};
        AddSupBook(fileName, {});
    }
}

std::string DecodeFileName(const std::string& encoded) {
    std::string out;
    // Example: "\x01\x01Cdir\x03book.xls" skips the leading 0x01, turns 0x01 C into "C:\", 0x03
    // into a backslash and gives "C:\dir\book.xls". A 0x01 in the last byte adds nothing, and
    // bytes 5 to 8 are dropped.
    size_t i = (!encoded.empty() && encoded[0] == '\x01') ? 1 : 0;
    for (; i < encoded.size(); ++i) {
        char c = encoded[i];
        switch (c) {
            case '\x01':  // a drive letter follows
                if (i + 1 < encoded.size()) {
                    out += encoded[++i];
                    out += ":\\";
                }
                break;
            case '\x02':
            case '\x03':
                out += '\\';
                break;
            case '\x04':
                out += "..\\";
                break;
            case '\x05':
            case '\x06':
            case '\x07':
            case '\x08':
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

std::string BoundSheetName(const TWorkbookGlobals& g, uint16_t sheet) {
    return Codepage::FromUnicode(g.BoundSheets.Get(sheet)->GetSheetName());
}

std::string ExternSheetPrefix(const TWorkbookGlobals& g, int index, int extra) {
    const TExternSheet* x = g.NameDefs.GetExternSheet(index);
    if (!x)
        return "#NAME!";
    const TSupBook* b = g.NameDefs.GetSupBook(x->SupBook);
    if (!b)
        return "#NAME!";
    if (b->FileName == kSelfReference) {
        // Either sheet of the range missing from the bound sheets gives "#REF!" before any name is
        // looked up.
        if (!g.BoundSheets.Get(x->FirstSheet) || !g.BoundSheets.Get(x->LastSheet))
            return "#REF!";
        if (x->FirstSheet != x->LastSheet)
            return BoundSheetName(g, x->FirstSheet) + ":" + BoundSheetName(g, x->LastSheet) + "!";
        return BoundSheetName(g, x->FirstSheet) + "!";
    }
    // An external name (extra > 0) in another workbook is shown only as "#NAME!".
    if (extra > 0)
        return "#NAME!";
    std::string path = DecodeFileName(b->FileName);
    if (x->FirstSheet >= 256)
        return path;
    if (x->FirstSheet >= b->SheetNames.size())
        return "#REF!";
    // Example: path "C:\dir\book.xls" with sheet name "Data" at FirstSheet 0 gives
    // "'C:\dir\[book.xls]Data'!". A path without a backslash gives an empty directory.
    size_t cut = path.rfind('\\');
    std::string directory = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
    return "'" + directory + "[" + file + "]" + b->SheetNames[x->FirstSheet] + "'!";
}

}  // namespace

void ResolveReferenceName(const TWorkbook& workbook, int kind, int index, std::string& text, int extra) {
    switch (kind) {
        case kRefDefinedName:
            text = "#NAME?";
            break;
        case kRefSheet:
            // Checks the position against the workbook's sheet count, so a stale position reads
            // "#REF!".
            if (index >= 0 && static_cast<size_t>(index) < workbook.Sheets.Count())
                text = Codepage::FromUnicode(workbook.Sheets.GetSheet(index)->Name());
            else
                text = "#REF!";
            break;
        case kRefExternSheet:
            text = ExternSheetPrefix(*workbook.Globals, index, extra);
            break;
        default:
            break;
    }
}

}  // namespace pelsora
