#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct _GsfInfile;

namespace pelsora {

class TXmlHandler;

// Sheets of .xlsx files hold at most this many rows and columns.
constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxCols = 16384;

// The zip container of an .xlsx file, read through libgsf. Parts are named by their path inside the
// package without a leading "/" ("xl/workbook.xml"); names compare without regard to letter case, as
// part names do.
//
// Every byte inflated from the package counts against one budget for the whole file: 64 MiB plus
// 200 times the file's size. Real workbooks inflate by far less (sheet XML packs about 10 to 1; every
// cell names its own position, so even a sheet of one repeated value stays far below 200 to 1), while
// deflate reaches about 1000 to 1: a zip bomb is stopped with a message once the budget is spent,
// after bounded time and without holding what it inflated.
class TXlsxPackage {
  public:
    // Fails with EFileError when the file cannot be opened or is no zip archive.
    explicit TXlsxPackage(const std::string& pathUtf8);
    // The package held in memory (the bytes must outlive it); name stands for the path in messages.
    TXlsxPackage(std::span<const uint8_t> bytes, const std::string& name);
    ~TXlsxPackage();
    TXlsxPackage(const TXlsxPackage&) = delete;
    TXlsxPackage& operator=(const TXlsxPackage&) = delete;

    bool HasPart(std::string_view name) const;
    // Streams the part through an XML parser into handler; false when there is no such part. Fails
    // with EFileError on damaged data, a spent budget or refused XML.
    bool ParsePart(std::string_view name, TXmlHandler& handler);

    const std::string& Path() const { return path_; }

  private:
    void OpenZip();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

// A relationship target resolved against the folder of the part that names it ("xl/workbook.xml" +
// "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"; "/xl/x.xml" is absolute; ".." climbs).
std::string ResolvePartName(std::string_view sourcePart, std::string_view target);

// The relationship part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string RelsPartName(std::string_view part);

struct TRelationship {
    std::string Id;
    std::string Type;    // the full type URI
    std::string Target;  // resolved part name
    bool External = false;
};

// The relationships of a part; empty when it has none.
std::vector<TRelationship> ReadRelationships(TXlsxPackage& package, std::string_view part);

// True when type (a relationship type URI, transitional or strict) ends in "/" + kind.
bool IsRelationshipType(std::string_view type, std::string_view kind);

}  // namespace pelsora
