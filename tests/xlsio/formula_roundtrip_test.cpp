#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/required.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

using test::TempDir;

#ifdef PELSORA_CLI

// "SHEET!CELL" -> "FORMULA => VALUE [array REF]", as formula_cells.py prints each workbook.
using Listing = std::map<std::string, std::string>;

std::vector<Listing> FormulaCells(const std::vector<std::string>& files) {
    std::vector<std::string> args = {"/usr/bin/python3",
                                     std::string(PELSORA_XLSIO_TESTS) + "/formula_cells.py"};
    args.insert(args.end(), files.begin(), files.end());
    auto r = test::RunProgram(args);
    if (r.exitCode == 77)
        return {};
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<Listing> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("== ", 0) == 0) {
            out.emplace_back();
            continue;
        }
        const size_t space = line.find(' ');
        if (!out.empty() && space != std::string::npos)
            out.back()[line.substr(0, space)] = line.substr(space + 1);
    }
    return out;
}

// What LibreOffice itself changes when it saves an .xlsx, applied to the source's listing: a
// boolean result is saved as the number 1 or 0.
std::string AsLibreOfficeSaves(std::string entry) {
    for (auto [from, to] : {std::pair{"=> True", "=> 1"}, std::pair{"=> False", "=> 0"}}) {
        const size_t at = entry.find(from);
        if (at != std::string::npos)
            entry.replace(at, std::string(from).size(), to);
    }
    return entry;
}

// The source's formula cells of one sheet (or all), renamed, without the cells named lost.
Listing Expected(const Listing& source, const std::string& sheet, const std::string& savedAs,
                 const std::set<std::string>& lost) {
    Listing out;
    for (const auto& [where, entry] : source) {
        const std::string name = where.substr(0, where.find('!'));
        const std::string cell = where.substr(where.find('!') + 1);
        if ((!sheet.empty() && name != sheet) || lost.count(cell))
            continue;
        out[(savedAs.empty() ? name : savedAs) + "!" + cell] = AsLibreOfficeSaves(entry);
    }
    return out;
}

struct Source {
    const char* file;    // under tests/data
    const char* values;  // the workbook whose results stand for a source saved without results
};

// The same two-sheet workbook as XlsxWriter, openpyxl and LibreOffice wrote it (shared formulas in
// LibreOffice's .xls, an array formula, sheet references, text, boolean, error and empty results),
// saved to .xls by pelsora-cli and read back by LibreOffice and openpyxl: the same formulas and
// cached results. A one-sheet save has no other sheet, so the formulas that refer to one are
// lost, and the save names them; a whole-workbook save keeps them.
TEST(FormulaRoundTrip, AnXlsCopyHoldsTheSourcesFormulasAndResults) {
    const std::string data = PELSORA_TEST_DATA;
    const Source sources[] = {
        {"xlsx/xlsxwriter_formula_book.xlsx", "xlsx/xlsxwriter_formula_book.xlsx"},
        {"xlsx/openpyxl_formula_book.xlsx", "xlsx/xlsxwriter_formula_book.xlsx"},
        {"xlsx/lo_formula_book.xlsx", "xlsx/lo_formula_book.xlsx"},
        {"xls/lo_formula_book.xls", "xls/lo_formula_book.xls"},
    };
    TempDir dir;
    for (const Source& s : sources) {
        SCOPED_TRACE(s.file);
        const std::string in = data + "/" + s.file;
        std::vector<std::string> files = {in, data + "/" + s.values};
        for (int sheet = 0; sheet < 2; ++sheet) {
            const std::string out = dir.File("sheet" + std::to_string(sheet) + ".xls");
            auto r = test::RunProgram({PELSORA_CLI, "roundtrip", in, out, "--sheet", std::to_string(sheet)});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, sheet == 0 ? "单元格 F1 的公式无法存入 .xls 文件，已存为其值\n"
                                        : "单元格 B1、B2 的公式无法存入 .xls 文件，已存为其值\n");
            files.push_back(out);
        }
        const std::string whole = dir.File("whole.xls");
        auto r = test::RunProgram({PELSORA_CLI, "compare", in, in, "--all-sheets", "--save1", whole});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        files.push_back(whole);

        std::vector<Listing> got = FormulaCells(files);
        PELSORA_REQUIRE(!got.empty(), "python3-openpyxl and LibreOffice (soffice)");
        ASSERT_EQ(got.size(), files.size());
        // The formulas of the source with the results of the values workbook.
        Listing source = got[0];
        for (auto& [where, entry] : source) {
            const std::string formula = entry.substr(0, entry.find(" => "));
            const std::string result = got[1].at(where);
            entry = formula + result.substr(result.find(" => "));
        }
        EXPECT_EQ(got[2], Expected(source, "Data", "文件变更0", {"F1"}));
        EXPECT_EQ(got[3], Expected(source, "Sum", "文件变更1", {"B1", "B2"}));
        EXPECT_EQ(got[4], Expected(source, "", "", {}));
    }
}

#endif

}  // namespace
}  // namespace pelsora
