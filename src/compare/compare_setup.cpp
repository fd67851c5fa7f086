/*
 * Checks a compare set-up for unset fields and turns it into the settings the keyed and region
 * runs take. CompareReport only looks for empty texts and zero numbers, and TReport gathers them
 * into one carriage-return-separated text. Whether each number is whole and each column lies
 * within a pane is left to a TNumberReader. KeyedSettingsOf fills that reader, and the caller
 * inspects it before using the settings. RegionSettingsOf does no checking at all.
 */
#include "compare/compare_setup.h"

#include "compare/settings_record.h"
#include "platform/codepage.h"

namespace pelsora {
namespace {

// Collects the report: the first message only when it is the file-1 message; every other one after a
// carriage return, also when the report is still empty.
class TReport {
  public:
    // Used only for the file-1 message, which therefore never has a separator in front of it.
    void First(const char* message) { lines_.emplace_back(TText(message)); }
    void Add(const TText& message) {
        // An empty first line makes the joined text start with "\r". With only file 2 unset, the
        // lines are {"", message} and the text is "\rmessage".
        if (lines_.empty())
            lines_.emplace_back("");
        lines_.emplace_back(message);
    }
    // No lines gives an empty TText, which the compare command reads as nothing to report.
    TText Text() const { return lines_.empty() ? TText() : TText::JoinedWith(lines_, "\r"); }

  private:
    std::vector<TTextPart> lines_;
};

// "Zero" as the checks mean it: the number reads 0. A text that is no whole number is not zero here;
// the number check that follows reports it.
bool IsZero(const TSetupNumber& n) {
    return n.Value && *n.Value == 0;
}

// The label of a number of rows 4 to 7 when it is no whole number.
TText NumberLabel(int col, int row) {
    return SettingsNumberLabel(col, row, false);
}

}  // namespace

TText CompareReport(const TCompareSetup& s) {
    TReport report;
    if (s.File1.Name.empty())
        report.First(TR_FORM("Engine", "文件1未设置"));
    if (s.File2.Name.empty())
        report.Add(TR_FORM("Engine", "文件2未设置"));
    if (s.Mode.empty())
        report.Add(TR_FORM("Engine", "未选择处理方式"));
    // Keyed and region set-ups share the row checks but word them differently. In region mode,
    // Key1 and Key2 name the start and end columns.
    if (s.IsKeyed()) {
        if (s.File1.Key1.Text.empty())
            report.Add(TR_FORM("Engine", "文件1的关键列未设置"));
        if (s.File2.Key1.Text.empty())
            report.Add(TR_FORM("Engine", "文件2的关键列未设置"));
        if (IsZero(s.File1.FirstRow))
            report.Add(TR_FORM("Engine", "文件1起始行未设置"));
        if (IsZero(s.File1.LastRow))
            report.Add(TR_FORM("Engine", "文件1终止行未设置"));
        if (IsZero(s.File2.FirstRow))
            report.Add(TR_FORM("Engine", "文件2起始行未设置"));
        if (IsZero(s.File2.LastRow))
            report.Add(TR_FORM("Engine", "文件2终止行未设置"));
        if (s.Pairs.empty())
            report.Add(TR_FORM("Engine", "未设置比较列对应关系"));
        // Each pair is reported under its settings row from PairRow. A pair with both columns and
        // its action unset adds three lines.
        for (size_t i = 0; i < s.Pairs.size(); ++i) {
            const TSetupPair& p = s.Pairs[i];
            const int row = PairRow(i);
            if (p.File1.Text.empty())
                report.Add(TText(TR_FORM("Engine", "%1行 文件1的列未设置"), {row}));
            if (p.File2.Text.empty())
                report.Add(TText(TR_FORM("Engine", "%1行 文件2的列未设置"), {row}));
            if (p.Action.empty())
                report.Add(TText(TR_FORM("Engine", "%1行 处理方式未设置"), {row}));
        }
    }
    if (s.IsRegion()) {
        if (s.File1.Key1.Text.empty())
            report.Add(TR_FORM("Engine", "文件1的起始列未设置"));
        if (s.File1.Key2.Text.empty())
            report.Add(TR_FORM("Engine", "文件1的终止列未设置"));
        if (s.File2.Key1.Text.empty())
            report.Add(TR_FORM("Engine", "文件2的起始列未设置"));
        if (s.File2.Key2.Text.empty())
            report.Add(TR_FORM("Engine", "文件2的终止列未设置"));
        if (IsZero(s.File1.FirstRow))
            report.Add(TR_FORM("Engine", "文件1的起始行未设置"));
        if (IsZero(s.File1.LastRow))
            report.Add(TR_FORM("Engine", "文件1的终止行未设置"));
        if (IsZero(s.File2.FirstRow))
            report.Add(TR_FORM("Engine", "文件2的起始行未设置"));
        if (IsZero(s.File2.LastRow))
            report.Add(TR_FORM("Engine", "文件2的终止行未设置"));
    }
    return report.Text();
}

// Reads every number without stopping at a failure, so one pass records all bad fields in numbers.
// The returned values are meaningful only when numbers.Ok() holds, which RunCompareCommand checks
// before running.
TKeyedSettings KeyedSettingsOf(const TCompareSetup& setup, TNumberReader& numbers) {
    auto read = [&numbers](const TSetupNumber& n, int col, int row) {
        return numbers.Read(n.Value, n.Text, NumberLabel(col, row));
    };
    TKeyedSettings s;
    s.First1 = read(setup.File1.FirstRow, kSetColFirst, kSetRowFile1Rows);
    s.Last1 = read(setup.File1.LastRow, kSetColLast, kSetRowFile1Rows);
    s.First2 = read(setup.File2.FirstRow, kSetColFirst, kSetRowFile2Rows);
    s.Last2 = read(setup.File2.LastRow, kSetColLast, kSetRowFile2Rows);
    s.File1Key1 = read(setup.File1.Key1, kSetColFirst, kSetRowFile1Cols);
    s.File1Key2 = read(setup.File1.Key2, kSetColLast, kSetRowFile1Cols);
    s.File2Key1 = read(setup.File2.Key1, kSetColFirst, kSetRowFile2Cols);
    s.File2Key2 = read(setup.File2.Key2, kSetColLast, kSetRowFile2Cols);
    s.Colors = setup.Colors;
    s.Options = setup.Options;
    // Unmatched rows are appended unless the set-up asks for them to be marked only.
    s.AppendUnmatched = !setup.UnmatchedMarkedOnly;
    // All four key columns, Key2 included, are checked so that none lies beyond a pane's columns.
    numbers.CheckColumn(s.File1Key1, TR_FORM("Engine", "文件1的关键列"));
    numbers.CheckColumn(s.File1Key2, TR_FORM("Engine", "文件1的关键列2"));
    numbers.CheckColumn(s.File2Key1, TR_FORM("Engine", "文件2的关键列"));
    numbers.CheckColumn(s.File2Key2, TR_FORM("Engine", "文件2的关键列2"));
    s.Pairs.reserve(setup.Pairs.size());
    for (size_t i = 0; i < setup.Pairs.size(); ++i) {
        const TSetupPair& p = setup.Pairs[i];
        TColumnPair pair;
        // Pair columns are labelled by their settings row and file, not by a column name.
        pair.Col1 = numbers.ReadColumn(p.File1.Col, p.File1.Text, PairRow(i), TR_FORM("Engine", "文件1"));
        pair.Col2 = numbers.ReadColumn(p.File2.Col, p.File2.Text, PairRow(i), TR_FORM("Engine", "文件2"));
        pair.Action = p.Action;
        pair.Tolerance = p.Tolerance;
        s.Pairs.push_back(std::move(pair));
    }
    return s;
}

// File 2's region comes from RegionOfFile2 given both configured regions, while file 1's is taken
// unchanged. No number is checked here, so the caller checks the columns first.
TRegionSettings RegionSettingsOf(const TCompareSetup& setup) {
    const TZcRange region2 = RegionOfFile2(setup.File1.Region, setup.File2.Region);
    TRegionSettings s;
    s.Region1 = setup.File1.Region;
    s.Left2 = region2.Left;
    s.Top2 = region2.Top;
    s.Action = setup.RegionAction;
    s.DifferColor = setup.Colors.Differ;
    s.AlignRows = setup.Alignment.Rows;
    s.Bottom2 = region2.Bottom;
    s.NoPartnerColor = setup.Colors.NoPartner;
    s.FormulaColor = setup.Colors.Formula;
    s.Options = setup.Options;
    s.AlignColumns = setup.Alignment.Columns;
    s.Right2 = region2.Right;
    return s;
}

}  // namespace pelsora
