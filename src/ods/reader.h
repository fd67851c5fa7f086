#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ods/content_handler.h"

namespace pelsora {

class TXlsxPackage;

// True for the media type an OpenDocument spreadsheet (or its template) names in its "mimetype" entry.
bool IsOdsMediaType(std::string_view mimetype);

// True when the first bytes of a file are those of a flat OpenDocument spreadsheet (.fods): XML whose
// root office:document names the spreadsheet media type.
bool IsFlatOdsHead(std::string_view head);

// An OpenDocument spreadsheet opened for reading: a zip package (.ods, .ots) told by its content, else
// a flat XML document (.fods). Read streams the styles and then the content through one parser into
// the grids the caller hands out, table by table. Failures raise EFileError with a message for the user:
// the zip package's limits (the inflate budget) hold for .ods, and repeated rows and cells may write at
// most 4 Mi cells plus 64 per byte of the file beyond the elements it holds.
class TOdsReader {
  public:
    explicit TOdsReader(const std::string& pathUtf8);
    // A document in memory (the bytes must outlive the reader); name stands for it in messages.
    TOdsReader(std::span<const uint8_t> bytes, const std::string& name);
    ~TOdsReader();
    TOdsReader(const TOdsReader&) = delete;
    TOdsReader& operator=(const TOdsReader&) = delete;

    // Reads the whole document once. sheetNames receives the tables' names in order.
    void Read(const TOdsSheetGrid& sheet, std::vector<std::u16string>& sheetNames, bool& date1904);

  private:
    void Check();
    void ReadFlat(TXmlHandler& handler);
    uint64_t CellBudget() const;

    std::string path_;
    std::span<const uint8_t> bytes_;
    bool inMemory_ = false;
    uint64_t size_ = 0;
    std::unique_ptr<TXlsxPackage> package_;  // null for a flat document
};

}  // namespace pelsora
