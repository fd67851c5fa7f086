// Formulas compared (比较公式): through the rows and columns a run pairs, in keyed, region and aligned
// runs.
#include "compare/formula_compare.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "compare/keyed_compare.h"
#include "compare/region_compare.h"
#include "compare/run_record.h"
#include "compare/run_report.h"
#include "compare_fixture.h"
#include "keyed_random_case.h"
#include "platform/codepage.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// File 1's rows 2..21 are file 2's rows 3..22 (a row inserted above them); columns pair as they are,
// but for file 1's C, which is file 2's E.
TFormulaPairing InsertedRowPairing() {
    TFormulaPairing p;
    for (int r = 2; r <= 21; ++r)
        p.Rows.Add(r, r + 1);
    for (int c : {1, 2, 4})
        p.Cols.Add(c, c);
    p.Cols.Add(3, 5);
    p.Rows.Finish();
    p.Cols.Finish();
    return p;
}

struct FormulaCase {
    const char* Name;
    const char* Formula1;  // of file 1's cell D<row1>
    int Row1;
    const char* Formula2;  // of file 2's cell D<row2>
    int Row2;
    std::optional<TDiffKind> Expected;
};

const FormulaCase kFormulaCases[] = {
    {"moved with the inserted row", "=B2*D2", 2, "=B3*D3", 3, std::nullopt},
    {"a total moved below the compared rows", "=D5/$D$22", 5, "=D6/$D$23", 6, std::nullopt},
    {"a range that grew with the rows", "=SUM(D2:D21)", 22, "=SUM(D3:D22)", 23, std::nullopt},
    {"a range that no longer reaches the last row", "=SUM(D2:D21)", 22, "=SUM(D3:D21)", 23,
     TDiffKind::FormulaChanged},
    {"a paired column", "=C2+1", 2, "=E3+1", 3, std::nullopt},
    {"the column as it was is another column", "=C2+1", 2, "=C3+1", 3, TDiffKind::FormulaChanged},
    {"absolute flags count", "=D5/$D$22", 5, "=D6/D23", 6, TDiffKind::FormulaChanged},
    {"changed reference", "=B2*D2", 2, "=B3*B3", 3, TDiffKind::FormulaChanged},
    {"changed function", "=SUM(D2:D21)", 22, "=AVERAGE(D3:D22)", 23, TDiffKind::FormulaChanged},
    {"changed constant", "=B2*1.5", 2, "=B3*1.50", 3, std::nullopt},
    {"changed string", "=B2&\"a\"", 2, "=B3&\"A\"", 3, TDiffKind::FormulaChanged},
    {"case, blanks and the _xlfn. prefix", "=concat( b2 , 1 )", 2, "=_xlfn.CONCAT(B3,1)", 3, std::nullopt},
    {"another sheet is not moved", "=Rates!B2*B2", 2, "=Rates!B2*B3", 3, std::nullopt},
    {"another sheet's cell changed", "=Rates!B2*B2", 2, "=Rates!B3*B3", 3, TDiffKind::FormulaChanged},
    {"whole columns", "=SUM(C:C)", 2, "=SUM(E:E)", 3, std::nullopt},
    {"formula replaced by a constant", "=B2*D2", 2, "", 3, TDiffKind::FormulaToConstant},
    {"constant replaced by a formula", "", 2, "=B3*D3", 3, TDiffKind::ConstantToFormula},
    {"two constants", "", 2, "", 3, std::nullopt},
};

TEST(FormulaCompare, ThroughThePairing) {
    const TFormulaPairing pairing = InsertedRowPairing();
    for (const FormulaCase& c : kFormulaCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(
            CompareFormulas(Utf8ToUtf16(c.Formula1), Utf8ToUtf16(c.Formula2), pairing, 4, c.Row1, 4, c.Row2),
            c.Expected);
    }
}

TEST(FormulaCompare, PositionMapTakesTheNearestPair) {
    TPositionMap map;
    for (auto [from, to] : {std::pair{5, 9}, std::pair{3, 4}, std::pair{3, 7}})
        map.Add(from, to);
    map.Finish();
    // The first pair of a row counts; rows above the first pair move as it, rows below as the last above.
    for (auto [from, to] :
         {std::pair{3, 4}, std::pair{1, 2}, std::pair{4, 5}, std::pair{5, 9}, std::pair{8, 12}})
        EXPECT_EQ(map.Map(from), to) << from;
    EXPECT_EQ(TPositionMap().Map(7), 7);
}

// A cell "value" or "value|=formula": the value as the cell's text (a number the comparison reads as
// its text), the formula kept beside it.
void FillWithFormulas(TDezeDataGrid& g, const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::vector<std::u16string>> values;
    for (const auto& row : rows) {
        values.emplace_back();
        for (const std::string& cell : row)
            values.back().push_back(Utf8ToUtf16(cell.substr(0, cell.find('|'))));
    }
    FillPane(g, values);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (const size_t bar = rows[r][c].find('|'); bar != std::string::npos) {
                TZcFormula f;
                f.Text = Utf8ToUtf16(rows[r][c].substr(bar + 1));
                g.SetCellFormula(static_cast<int>(c) + 1, static_cast<int>(r) + 1, f);
            }
}

// A price list (item, quantity, price, amount, share) and its next version: a row inserted above the
// items, which moved every formula down a row, and four planted changes whose values stay the same.
void FillPriceLists(TDezeDataGrid& e1, TDezeDataGrid& e2) {
    FillWithFormulas(e1, {{"Item", "Qty", "Price", "Amount", "Share"},
                          {"a", "1", "10", "10|=B2*C2", "0.2|=D2/$D$6"},
                          {"b", "2", "10", "20|=B3*C3", "0.4|=D3/$D$6"},
                          {"c", "3", "3", "9|=B4*C4", "0.18|=D4/$D$6"},
                          {"d", "4", "4", "16|=B5*C5", "0.32|=D5/$D$6"},
                          {"Total", "", "", "50|=SUM(D2:D5)", "1|=SUM(E2:E5)"}});
    FillWithFormulas(e2,
                     {{"Item", "Qty", "Price", "Amount", "Share"},
                      {"x", "0", "0", "0|=B2*C2", "0|=D2/$D$7"},
                      {"a", "1", "10", "10|=B3*C3", "0.2|=D3/$D$7"},
                      {"b", "2", "10", "20", "0.4|=D4/$D$7"},             // a constant over the formula
                      {"c", "3", "3|=1+2", "9|=B5*C5", "0.18|=D5/$D$7"},  // a formula over the constant
                      {"d", "4", "4", "16|=B6*B6", "0.32|=D6/$D$7"},      // a changed reference
                      {"Total", "", "", "50|=SUM(D3:D6)", "1|=ROUND(SUM(E3:E6),2)"}});  // a changed function
}

using Line = std::tuple<TDiffKind, int, int, int>;  // kind, file 1 column, file 1 row, file 2 row

const std::set<Line> kPlanted = {{TDiffKind::FormulaToConstant, 4, 3, 4},
                                 {TDiffKind::ConstantToFormula, 3, 4, 5},
                                 {TDiffKind::FormulaChanged, 4, 5, 6},
                                 {TDiffKind::FormulaChanged, 5, 6, 7}};

std::set<Line> CellLines(const TRunRecord& record) {
    std::set<Line> out;
    for (const TDifference& d : record.Differences())
        if (IsCellKind(d.Kind))
            out.insert({d.Kind, record.Setup().Columns[static_cast<size_t>(d.Pair)].first, d.Row1, d.Row2});
    return out;
}

std::set<std::pair<int, int>> CellsColored(const TDezeDataGrid& g, TColor color) {
    std::set<std::pair<int, int>> out;
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.ColCount(); ++c)
            if (g.CellAt(c, r) && ColorToRGB(g.CellColor(c, r)) == ColorToRGB(color))
                out.insert({c, r});
    return out;
}

constexpr TColor kFormulaMark = 0x00FF00FF;

enum class RunKind { Keyed, Region, Aligned };

// Runs the price lists; the record and file 1 as the run left it.
TRunRecord RunPriceLists(RunKind kind, bool formulas, TDezeDataGrid& e1) {
    TDezeDataGrid e2;
    FillPriceLists(e1, e2);
    TCompareOptions options;
    options.Formulas = formulas;
    TRunRecord record;
    TProgressRecorder progress;
    if (kind == RunKind::Keyed) {
        TKeyedSettings s;
        s.First1 = 2, s.Last1 = 6, s.First2 = 2, s.Last2 = 7;
        s.File1Key1 = s.File2Key1 = 1;
        s.Colors = {0x000000FF, 0x0000FFFF, kColorWhite, kFormulaMark};
        for (int c = 2; c <= 5; ++c)
            s.Pairs.push_back({c, c, std::u16string(kActionColor1)});
        s.Options = options;
        s.AppendUnmatched = false;
        RunKeyedComparison(e1, e2, s, progress, &record);
    } else {
        TRegionSettings s;
        s.Region1 = {1, 2, 5, 6};
        s.Left2 = 1;
        // Positional: file 2's region starts a row lower; aligned: it covers the inserted row too.
        s.Top2 = kind == RunKind::Region ? 3 : 2;
        s.AlignRows = kind == RunKind::Aligned;
        s.Bottom2 = 7;
        s.Right2 = 5;
        s.Action = std::u16string(kRegionMark);
        s.DifferColor = 0x000000FF;
        s.NoPartnerColor = 0x0000FFFF;
        s.FormulaColor = kFormulaMark;
        s.Options = options;
        RunRegionComparison(e1, e2, s, progress, &record);
    }
    return record;
}

TEST(FormulaCompare, PlantedChangesFoundAndMovedRowsLeftAlone) {
    for (RunKind kind : {RunKind::Keyed, RunKind::Region, RunKind::Aligned}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TDezeDataGrid e1;
        const TRunRecord record = RunPriceLists(kind, true, e1);
        EXPECT_EQ(CellLines(record), kPlanted);
        const TRunSummary& s = record.Summary();
        EXPECT_EQ(s.FormulasChanged, 2);
        EXPECT_EQ(s.FormulasToConstants, 1);
        EXPECT_EQ(s.ConstantsToFormulas, 1);
        EXPECT_EQ(s.DifferentCells, 4);
        std::set<std::pair<int, int>> planted;
        for (const auto& [k, col, row1, row2] : kPlanted)
            planted.insert({col, row1});
        EXPECT_EQ(CellsColored(e1, kFormulaMark), planted);
        EXPECT_TRUE(CellsColored(e1, 0x000000FF).empty());
        // The report names the kind and both formulas.
        const nlohmann::json json = nlohmann::json::parse(ReportJson(record));
        bool found = false;
        for (const auto& d : json["differences"])
            if (d["kind"] == "formula_to_constant") {
                found = true;
                EXPECT_EQ(d["formula1"], "=B3*C3");
                EXPECT_TRUE(d["formula2"].is_null());
                EXPECT_EQ(d["text2"], "20");
            }
        EXPECT_TRUE(found);
        // The CSV keeps the formulas from running; the page names each kind.
        const std::string csv = ReportCsv(record);
        EXPECT_NE(csv.find("text1,text2,formula1,formula2,title1,title2,"), std::string::npos);
        EXPECT_NE(csv.find(",D,D,20,20,'=B3*C3,,"), std::string::npos) << csv;
        const std::string html = ReportHtml(record);
        for (const char* caption : {"公式改为常量", "常量改为公式", "公式不同"})
            EXPECT_NE(html.find(caption), std::string::npos) << caption;
    }
}

TEST(FormulaCompare, WithoutTheOptionValuesAloneCount) {
    for (RunKind kind : {RunKind::Keyed, RunKind::Region, RunKind::Aligned}) {
        TDezeDataGrid e1;
        const TRunRecord record = RunPriceLists(kind, false, e1);
        EXPECT_EQ(record.Summary().DifferentCells, 0) << static_cast<int>(kind);
        EXPECT_TRUE(CellsColored(e1, kFormulaMark).empty());
    }
    // Panes without formulas: the option changes nothing.
    for (unsigned seed = 0; seed < 500; ++seed) {
        RandomCase off(seed), on(seed);
        on.s.Options.Formulas = true;
        TProgressRecorder p1, p2;
        TRunRecord a, b;
        RunKeyedComparison(off.e1, off.e2, off.s, p1, &a);
        RunKeyedComparison(on.e1, on.e2, on.s, p2, &b);
        ASSERT_EQ(Dump(off.e1) + Dump(off.e2), Dump(on.e1) + Dump(on.e2)) << seed;
        ASSERT_EQ(a.Summary().DifferentCells, b.Summary().DifferentCells) << seed;
        ASSERT_EQ(a.Summary().Stops(), b.Summary().Stops()) << seed;
    }
}

// The copy actions copy the formula, its references moved to the target cell.
TEST(FormulaCompare, UpdateCopiesTheFormula) {
    TDezeDataGrid e1, e2;
    FillPriceLists(e1, e2);
    TKeyedSettings s;
    s.First1 = 2, s.Last1 = 6, s.First2 = 2, s.Last2 = 7;
    s.File1Key1 = s.File2Key1 = 1;
    s.Colors = {0x000000FF, 0x0000FFFF, kColorWhite, kFormulaMark};
    for (int c = 2; c <= 5; ++c)
        s.Pairs.push_back({c, c, std::u16string(kActionUpdate1)});
    s.Options.Formulas = true;
    s.AppendUnmatched = false;
    TProgressRecorder progress;
    RunKeyedComparison(e1, e2, s, progress);
    EXPECT_EQ(e1.FormulaText(3, 4), u"=1+2");
    EXPECT_EQ(e1.FormulaText(4, 5), u"=B5*B5");  // file 2's =B6*B6 a row higher
    EXPECT_EQ(e1.FormulaText(5, 6), u"=ROUND(SUM(E2:E5),2)");
    EXPECT_FALSE(e1.HasFormula(4, 3));
    EXPECT_EQ(e1.Cells(4, 3).AsString(), u"20");
    EXPECT_EQ(e1.FormulaText(4, 2), u"=B2*C2");  // the same formula stays
}

}  // namespace
