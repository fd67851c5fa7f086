#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "compare/progress.h"
#include "compare/run_record.h"
#include "compare/run_report.h"
#include "compare/settings_cells.h"
#include "grid/grid.h"
#include "platform/codepage.h"
#include "support/fill_pane.h"

namespace pelsora::testing {

// Records what a comparison does to the progress bar.
class TProgressRecorder : public TCompareProgress {
  public:
    void SetMax(int max) override { Max = max; }
    void SetPosition(int position) override {
        Position_ = position;
        Positions.push_back(position);
    }
    int Position() const override { return Position_; }
    void Repaint() override {
        ++Repaints;
        if (OnRepaint)
            OnRepaint();
    }
    std::function<void()> OnRepaint;
    int Max = 100;
    int Position_ = 0;
    int Repaints = 0;
    std::vector<int> Positions;
};

// A settings sheet with the rows the comparisons read: 13 rows and 4 columns, then one row per pair.
struct TSheet {
    std::u16string Mode = u"列式比较";
    std::u16string RegionAction;
    std::u16string F1First = u"1", F1Last = u"1", F2First = u"1", F2Last = u"1";
    std::u16string F1Col1 = u"1", F1Col2, F2Col1 = u"1", F2Col2;
    TColor Differ = 0x000000FF, NoPartner = 0x0000FFFF, Same = 0x0098F887;
    struct Pair {
        std::u16string Col1, Col2, Action;
    };
    std::vector<Pair> Pairs;

    void Fill(TDezeDataGrid& g) const {
        g.SetColCount(4);
        g.SetRowCount(kSetFirstPairRow + static_cast<int>(Pairs.size()));
        g.Cells(2, kSetRowMode).SetAsString(Mode);
        g.Cells(2, kSetRowRegionAction).SetAsString(RegionAction);
        g.Cells(2, kSetRowFile1Rows).SetAsString(F1First);
        g.Cells(3, kSetRowFile1Rows).SetAsString(F1Last);
        g.Cells(2, kSetRowFile2Rows).SetAsString(F2First);
        g.Cells(3, kSetRowFile2Rows).SetAsString(F2Last);
        g.Cells(2, kSetRowFile1Cols).SetAsString(F1Col1);
        g.Cells(3, kSetRowFile1Cols).SetAsString(F1Col2);
        g.Cells(2, kSetRowFile2Cols).SetAsString(F2Col1);
        g.Cells(3, kSetRowFile2Cols).SetAsString(F2Col2);
        g.Cells(2, kSetRowDifferColor).SetColor(Differ);
        g.Cells(2, kSetRowNoPartnerColor).SetColor(NoPartner);
        g.Cells(2, kSetRowSameColor).SetColor(Same);
        for (size_t i = 0; i < Pairs.size(); ++i) {
            int row = kSetFirstPairRow + static_cast<int>(i);
            g.Cells(1, row).SetAsString(Pairs[i].Col1);
            g.Cells(2, row).SetAsString(Pairs[i].Col2);
            g.Cells(3, row).SetAsString(Pairs[i].Action);
        }
    }
};

using pelsora::test::FillPane;

// The value of the summary line with this caption; "(none)" when the summary has no such line.
inline std::string SummaryValue(const TRunRecord& record, const std::string& caption) {
    for (const auto& [c, v] : SummaryLines(record)) {
        if (c == caption)
            return v;
    }
    return "(none)";
}

// Every visible fact of a grid as one text: counts, then per position value type, text and background,
// then the row tags. Two grids in the same state give the same text.
inline std::string Dump(TDezeDataGrid& g) {
    std::string out = std::to_string(g.RowCount()) + "x" + std::to_string(g.ColCount()) + "\n";
    for (int r = 0; r < g.RowCount(); ++r) {
        out += "tag " + Utf16ToUtf8(g.Rows(r).Tag()) + ":";
        for (int c = 0; c < g.ColCount(); ++c) {
            TZcCellRef cell = g.Cells(c, r);
            out += " " + std::to_string(cell.ValueType()) + "/" + Utf16ToUtf8(cell.AsString()) + "/" +
                   std::to_string(cell.Color());
        }
        out += "\n";
    }
    return out;
}

}  // namespace pelsora::testing
