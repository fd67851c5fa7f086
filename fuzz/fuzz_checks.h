#pragma once
// Checks the fuzz targets make around each input: no descriptor left open, two imports of the same
// bytes alike, and a pane that goes on to be saved as .xlsx and as .xls and read back. A failed check
// aborts, which libFuzzer reports as a finding with the input.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "grid/grid.h"
#include "platform/codepage.h"
#include "platform/file_error.h"

namespace pelsora::fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    abort();
}

// The message without libxml2's wording of an XML fault ("… 的 XML 无效 (第 n 行: wording)" is cut
// after the line): next to a bad UTF-8 sequence libxml2 words the same fault by where its input was
// cut into pieces, so two imports that cut differently are held to the same part and line.
inline std::string WithoutXmlWording(const std::string& message) {
    size_t xml = message.find(" 的 XML 无效 (第 ");
    size_t line = xml == std::string::npos ? xml : message.find(" 行: ", xml);
    return line == std::string::npos ? message : message.substr(0, line);
}

inline int OpenDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// Fails when the input leaves more or fewer descriptors open than there were before it.
class TDescriptorCheck {
  public:
    TDescriptorCheck() : before_(OpenDescriptors()) {}
    ~TDescriptorCheck() {
        int after = OpenDescriptors();
        if (after != before_)
            Fail(std::to_string(before_) + " descriptors open before the input, " + std::to_string(after) +
                 " after");
    }
    TDescriptorCheck(const TDescriptorCheck&) = delete;
    TDescriptorCheck& operator=(const TDescriptorCheck&) = delete;

  private:
    int before_;
};

// What an import put into a grid, cell by cell and for the sheet as a whole, as text.
inline std::string GridDigest(const TDezeDataGrid& grid) {
    std::string out = std::to_string(grid.RowCount()) + "x" + std::to_string(grid.ColCount()) + " lock " +
                      std::to_string(grid.ViewLockCol()) + "," + std::to_string(grid.ViewLockRow()) +
                      " view " + std::to_string(grid.LeftCol()) + "," + std::to_string(grid.TopRow()) +
                      " default " + std::to_string(grid.DefaultColWidth()) +
                      (grid.IsProtected() ? " protected" : "") + "\n";
    for (int r = 0; r < grid.RowCount(); ++r) {
        const TZcRowCells& cells = grid.RowCells(r);
        if (grid.RowHeight(r) != grid.DefaultRowHeight() || cells.begin() != cells.end())
            out += "row " + std::to_string(r) + " " + std::to_string(grid.RowHeight(r)) + "\n";
        for (const TZcCell& cell : cells)
            out += std::to_string(TZcRowCells::Column(cell)) + ":" + std::to_string(cell.ValueType()) + ":" +
                   std::to_string(cell.StyleId()) + ":" + std::to_string(cell.FontId()) + ":" +
                   Utf16ToUtf8(cell.AsString()) + "\n";
    }
    for (int c = 0; c < grid.ColCount(); ++c)
        if (grid.ColWidth(c) != grid.DefaultColWidth())
            out += "col " + std::to_string(c) + " " + std::to_string(grid.ColWidth(c)) + "\n";
    for (const TZcRange& m : grid.MergedAreas())
        out += "merge " + std::to_string(m.Left) + "," + std::to_string(m.Top) + "," +
               std::to_string(m.Right) + "," + std::to_string(m.Bottom) + "\n";
    return out;
}

// A folder of the process's own for the files the targets save.
inline const std::string& SaveFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/pelsora_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            Fail("no folder for saved files");
        return std::string(made);
    }();
    return folder;
}

}  // namespace pelsora::fuzz
