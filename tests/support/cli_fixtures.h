#pragma once
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_files.h"

// Fixture files run through pelsora-cli as a script runs it, and the texts its dump is held against.
namespace pelsora::test {

using Table = std::vector<std::vector<std::string>>;

// A workbook with expected texts, and how many of its sheets are worksheets.
struct FixtureFile {
    std::string file;  // below the format's data folder, without the extension
    int worksheets = 0;
};

inline void PrintTo(const FixtureFile& f, std::ostream* os) {
    *os << f.file;
}

// The fixture's name as a test name: letters and digits stay, everything else becomes "_".
inline std::string FixtureTestName(const FixtureFile& f) {
    std::string name = f.file;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// Every workbook with this extension (".xls") in the folders (below root, "" for root itself) that has
// expected texts (a FILE.sheets.csv), sorted by name; worksheets(sheetsCsv) counts its worksheets.
inline std::vector<FixtureFile> FixtureFiles(const std::string& root, const std::vector<std::string>& folders,
                                             const std::string& extension,
                                             const std::function<int(const Table&)>& worksheets) {
    std::vector<FixtureFile> out;
    for (const std::string& folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + folder)) {
            if (entry.path().extension() != extension)
                continue;
            std::string path = entry.path().string();
            std::string base = path.substr(0, path.size() - extension.size());
            if (!std::filesystem::exists(base + ".sheets.csv"))
                continue;
            out.push_back({folder + entry.path().stem().string(),
                           worksheets(ParseCsv(ReadFile(base + ".sheets.csv")))});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const FixtureFile& a, const FixtureFile& b) { return a.file < b.file; });
    return out;
}

// Trailing empty rows and columns dropped, every row as wide as the widest: dump ends at the last
// non-empty text.
inline Table Trimmed(Table t) {
    size_t width = 0;
    for (auto& row : t) {
        while (!row.empty() && row.back().empty())
            row.pop_back();
        width = std::max(width, row.size());
    }
    while (!t.empty() && t.back().empty())
        t.pop_back();
    for (auto& row : t)
        row.resize(width);
    return t;
}

// The expected texts of worksheet `sheet` (0-based) of the fixture at `base` (its path without the
// extension): base.sheetN.csv, N counted from 1.
inline Table SheetTexts(const std::string& base, int sheet) {
    return ParseCsv(ReadFile(base + ".sheet" + std::to_string(sheet + 1) + ".csv"));
}

#ifdef PELSORA_CLI
// Runs the pelsora-cli built with the tests.
inline RunResult RunCli(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {PELSORA_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}
#endif

}  // namespace pelsora::test
