#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pelsora {

class TWorkbook;
class TWorkbookGlobals;
class TXlsRecord;
class TXlsWriter;

// One EXTERNSHEET entry: a SUPBOOK and a range of its sheets.
struct TExternSheet {
    uint16_t SupBook = 0;
    uint16_t FirstSheet = 0;
    uint16_t LastSheet = 0;
};

// One SUPBOOK: the workbook it names (8-bit text in the user's code page; the two characters 0x01 0x04
// for the workbook's own sheets) and that workbook's sheet names.
struct TSupBook {
    std::string FileName;
    std::vector<std::string> SheetNames;
};

// The EXTERNSHEET and SUPBOOK tables, used only to name 3-D references in formula text.
class TNameDefs {
  public:
    explicit TNameDefs(TWorkbookGlobals* globals) : Globals(globals) {}

    // The index of an equal entry unless alwaysAdd is set; otherwise the entry is appended.
    size_t AddExternSheet(uint16_t supBook, uint16_t firstSheet, uint16_t lastSheet, bool alwaysAdd);
    // A SUPBOOK without sheet names and with the same file name is reused.
    size_t AddSupBook(const std::string& fileName, std::vector<std::string> sheetNames);
    // The EXTERNSHEET index of a range of the workbook's own sheets (tab positions), made with the
    // workbook's own SUPBOOK when missing; -1 when a single EXTERNSHEET record holds no more entries.
    int AddSelfExternSheet(uint16_t firstSheet, uint16_t lastSheet);
    const TExternSheet* GetExternSheet(int64_t index) const;
    const TSupBook* GetSupBook(int64_t index) const;
    size_t ExternSheetCount() const { return ExternSheets.size(); }
    void Clear();

    // EXTERNSHEET: u16 count, then 6 bytes per entry.
    void ReadExternSheet(const TXlsRecord& record);
    // SUPBOOK: u16 sheet count; a file name and sheet names when it names another file.
    void ReadSupBook(const TXlsRecord& record);
    // The SUPBOOK of the workbook's own sheets (sheetCount of them) and the EXTERNSHEET, when 3-D
    // references were added with AddSelfExternSheet; nothing when there are none, or when the
    // tables name other workbooks (read from a file, and not written back).
    void WriteTo(TXlsWriter& writer, uint16_t sheetCount) const;

    TWorkbookGlobals* Globals;
    std::vector<TExternSheet> ExternSheets;
    std::vector<TSupBook> SupBooks;
};

// Kinds of ResolveReferenceName.
constexpr int kRefDefinedName = 0;
constexpr int kRefSheet = 1;
constexpr int kRefExternSheet = 3;

// Names a reference for formula text (8-bit text in the user's code page): a defined name gives
// "#NAME?"; a sheet by position its name; an EXTERNSHEET index the prefix of a 3-D reference
// ("Sheet2!", "First:Last!", "'dir\[book.xls]Sheet1'!", "#REF!", "#NAME!"). Other kinds leave text as it
// is. extra is -1 for a 3-D reference and the name index for an external name.
void ResolveReferenceName(const TWorkbook& workbook, int kind, int index, std::string& text, int extra);

// "\x01" + encoded path of a SUPBOOK file name, decoded into an ordinary path.
std::string DecodeFileName(const std::string& encoded);

}  // namespace pelsora
