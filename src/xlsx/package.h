#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct _GsfInfile;

namespace pelsora {

class TXmlHandler;

// The share of a part that one worker thread parses: a run of whole children of the part's
// container element (rows of a sheet, items of the shared-string table), parsed into what Handler
// collects.
class TXmlFragment {
  public:
    virtual ~TXmlFragment() = default;
    virtual TXmlHandler& Handler() = 0;
};

// How the children of one element of a part are parsed on several threads. Container and Child are
// local names ("sheetData", "row"). NewFragment (given the fragment's size in bytes) is called on
// worker threads, so it and the handlers it makes must not touch what the calling thread works on;
// Apply is called on the calling thread for every fragment, in document order, between the events
// the part's own handler receives.
struct TXmlSplit {
    std::string_view Container;
    std::string_view Child;
    std::function<std::unique_ptr<TXmlFragment>(size_t bytes)> NewFragment;
    std::function<void(TXmlFragment&)> Apply;
    // Optional: reads a fragment's bytes into a fragment NewFragment made, without an XML parser, where
    // they are of forms it knows; false (maybe after it added to the fragment) leaves them to the XML
    // parsers, which read them into a fresh fragment.
    std::function<bool(std::string_view bytes, TXmlFragment&)> Scan;
};

// How many threads parse a split part (0: one per processor, at most 8; below 2: the calling thread alone)
// and about how many bytes of XML each fragment holds (0: a 64th of the part, from 1 to 2 MB: small ones keep
// every thread busy to the end of a small part, and a fragment's tree, which pugixml holds whole while it is
// walked, takes some 5 times its bytes).
struct TXlsxParallelism {
    int Threads = 0;
    size_t FragmentBytes = 0;
};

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
    void SetParallelism(const TXlsxParallelism& parallelism) { parallelism_ = parallelism; }
    // The threads a split part is parsed on: below 2, the calling thread alone.
    int SplitThreads() const;
    ~TXlsxPackage();
    TXlsxPackage(const TXlsxPackage&) = delete;
    TXlsxPackage& operator=(const TXlsxPackage&) = delete;

    bool HasPart(std::string_view name) const;
    // The first `limit` bytes of a part (all of a smaller one), counted against the budget; nothing
    // when there is no such part. For the small parts that say what a package is.
    std::optional<std::string> ReadPartHead(std::string_view name, size_t limit);
    // Streams the part through an XML parser into handler; false when there is no such part. Fails
    // with EFileError on damaged data, a spent budget or refused XML.
    bool ParsePart(std::string_view name, TXmlHandler& handler);
    // The same, with the children of split.Container parsed on worker threads where the XML allows:
    // handler receives the events before the container's content and after it, split.Apply every
    // fragment in between. The outcome is that of parsing the part in one go, where handler would
    // receive the fragments' events itself: the part is cut only before a start tag of split.Child,
    // and a fragment that is not well-formed on its own (the cut fell into a comment, a CDATA
    // section or a nested element of that name; the end of the container) is given to handler
    // together with everything after it. A part with comments, CDATA sections or processing
    // instructions before the container is parsed in one go. Parts in other encodings than UTF-8 are
    // converted to it first (TPartDecoder) and then cut alike.
    bool ParsePart(std::string_view name, TXmlHandler& handler, const TXmlSplit& split);

    const std::string& Path() const { return path_; }

  private:
    void OpenZip();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    TXlsxParallelism parallelism_;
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
