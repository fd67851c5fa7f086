/*
 * Runs a whole-workbook comparison. Run reads both workbooks at once, pairs their comparable
 * sheets by name and compares each pair with a copy of the one-line compare's request, keeping one
 * TSheetPairRun per pair. Total, HasDifferences, Report, WriteReport, Save and the sheet-name
 * queries only read what Run stored in sheets_, sources_, pairing_ and pairs_, so Run must come
 * first. Run resets every member except changesNoted_, which SetChangesNoted sets beforehand.
 */
#include "app/workbook_run.h"

#include <exception>
#include <thread>

#include "app/pane_history.h"
#include "app/run_partners.h"
#include "compare/compare_command.h"
#include "compare/settings_record.h"
#include "compare/title_row.h"
#include "platform/codepage.h"

namespace pelsora {
namespace {

// A comparison nobody watches.
class TSilentProgress : public TCompareProgress {
  public:
    // The maximum is never read back, so it is dropped; the position is kept because Position must
    // return what was last set.
    void SetMax(int) override {}
    void SetPosition(int position) override { position_ = position; }
    int Position() const override { return position_; }
    void Repaint() override {}

  private:
    int position_ = 0;
};

// Carries one reader's sheets, source or exception from the reading thread back to Run, which
// rethrows it on its own thread.
struct TOpened {
    std::vector<TWorkbookSheet> Sheets;
    TPaneSource Source;
    std::exception_ptr Error;
};

// Catches everything: an exception escaping the jthread's function would call std::terminate
// instead of reaching Run's caller.
void Open(TOpened& opened, const std::string& file) {
    try {
        opened.Sheets = OpenWorkbookSheets(file, &opened.Source);
    } catch (...) {
        opened.Error = std::current_exception();
    }
}

// The names of the sheets that can be compared, and in `numbers` the number of each among all sheets.
std::vector<std::string> Names(const std::vector<TWorkbookSheet>& sheets, std::vector<int>& numbers) {
    // Example: sheets A, a chart and B give names {A, B} and numbers {0, 2}, because the chart's
    // NotComparable is not empty.
    std::vector<std::string> names;
    numbers.clear();
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].NotComparable.Empty()) {
            names.push_back(Utf16ToUtf8(sheets[i].Name));
            numbers.push_back(static_cast<int>(i));
        }
    return names;
}

// A sheet whose title row is not empty and holds no titles.
bool WithoutTitles(const TDezeDataGrid& g, int titleRow) {
    // An empty title row counts as having titles here, so only a row with cells but no titles
    // sends a pair to cell-by-cell comparison.
    return RowHasCells(g, titleRow) && !IsTitleRow(g, titleRow);
}

}  // namespace

void TWorkbookRun::Run(const TWorkbookRequest& request, const TCompareSetup& defaults,
                       const std::string& configName, const std::string& configId, const std::string& date) {
    // Keeps changesNoted_ across the reset. If Run throws, ran_ stays false from the reset.
    const bool noted = changesNoted_;
    *this = {};
    changesNoted_ = noted;
    files_ = {request.Compare.File1, request.Compare.File2};
    // Both workbooks are read at the same time, each once.
    TOpened opened1, opened2;
    {
        // The jthread joins when the block closes, so opened2 is filled before the errors are
        // checked below; the lambda captures by reference and relies on that join.
        std::jthread reader2([&] { Open(opened2, files_[1]); });
        Open(opened1, files_[0]);
    }
    // When both files fail, file 1's error is the one thrown.
    for (TOpened* o : {&opened1, &opened2})
        if (o->Error)
            std::rethrow_exception(o->Error);
    sheets_ = {std::move(opened1.Sheets), std::move(opened2.Sheets)};
    sources_ = {std::move(opened1.Source), std::move(opened2.Source)};
    // Sheets that hold nothing to compare are paired with none; the pairing's numbers are those among
    // all sheets.
    std::vector<int> numbers1, numbers2;
    const std::vector<std::string> names1 = Names(sheets_[0], numbers1), names2 = Names(sheets_[1], numbers2);
    // PairSheets returns indexes into the name lists. The loops below turn them into indexes among
    // all sheets: with numbers1 {0, 2}, index 1 becomes sheet 2.
    pairing_ = PairSheets(names1, names2, request.SheetPairs);
    for (TSheetPair& pair : pairing_.Pairs)
        pair = {numbers1[static_cast<size_t>(pair.Sheet1)], numbers2[static_cast<size_t>(pair.Sheet2)]};
    for (int& sheet : pairing_.OnlyIn1)
        sheet = numbers1[static_cast<size_t>(sheet)];
    for (int& sheet : pairing_.OnlyIn2)
        sheet = numbers2[static_cast<size_t>(sheet)];

    // pairs_ follows the order of pairing_.Pairs, one entry per pair, including the pairs that
    // fail to set up.
    for (const TSheetPair& pair : pairing_.Pairs) {
        TSheetPairRun& run = pairs_.emplace_back();
        run.Sheet1 = pair.Sheet1;
        run.Sheet2 = pair.Sheet2;
        run.Heading = {files_[0],  SheetName(Pane::File1, pair.Sheet1),
                       files_[1],  SheetName(Pane::File2, pair.Sheet2),
                       configName, configId,
                       date};
        TDezeDataGrid& excel1 = *sheets_[0][static_cast<size_t>(pair.Sheet1)].Grid;
        TDezeDataGrid& excel2 = *sheets_[1][static_cast<size_t>(pair.Sheet2)].Grid;
        // A copy per pair, so downgrading one pair to cell by cell does not change the request for
        // the next pair.
        TQuickRequest compare = request.Compare;
        // A column key is kept even without titles. A title row that has cells but no titles
        // becomes data: HeaderRow 0 and no key.
        if (compare.Key != TQuickRequest::TKey::Columns &&
            (WithoutTitles(excel1, compare.HeaderRow) || WithoutTitles(excel2, compare.HeaderRow))) {
            // No titles to take a key from or to pair columns by, and the title row is data: cell by
            // cell from the first row. A region run keeps its own action.
            if (compare.Key == TQuickRequest::TKey::Auto) {
                compare.Pairs.clear();
                compare.Action.clear();
            }
            compare.Key = TQuickRequest::TKey::None;
            compare.HeaderRow = 0;
            run.CellByCell = true;
        }
        TQuickOutcome outcome;
        try {
            // An EQuickSetup leaves the pair with a Message and a null Record, and the loop moves
            // on; any other exception leaves Run.
            outcome = BuildQuickSettings(excel1, excel2, compare, defaults);
        } catch (const EQuickSetup& e) {
            run.Message = e.Text();
            continue;
        }
        run.KeyDescription = run.CellByCell ? TText(kMsgNoTitleRow) : outcome.KeyDescription;
        run.UnpairedTitles = outcome.UnpairedTitles;
        TCompareSetup& setup = outcome.Settings;
        setup.Alignment = request.Alignment;
        setup.File1.Name = files_[0];
        setup.File2.Name = files_[1];
        setup.File1.Sheet = pair.Sheet1;
        setup.File2.Sheet = pair.Sheet2;
        // The regions as loading the settings sets them.
        setup.File1.Region = setup.File1.SettingsRegion();
        setup.File2.Region = setup.File2.SettingsRegion();
        auto record = std::make_shared<TRunRecord>();
        record->ShowTextsOf(excel1, excel2);
        TRunPartnerListener listener(*record);
        TSilentProgress progress;
        // What the sheets were before their comparison, to tell whether it changed them.
        std::array<std::unique_ptr<TDezeDataGrid>, 2> before;
        // The sheets are copied only when changes are noted, since a copy of each sheet is costly.
        if (changesNoted_)
            for (size_t i = 0; i < 2; ++i) {
                before[i] = std::make_unique<TDezeDataGrid>();
                before[i]->AssignContent(i == 0 ? excel1 : excel2);
            }
        // An empty configId is passed as "-".
        run.Message = RunCompareCommand({configId.empty() ? std::string("-") : configId}, setup, excel1,
                                        excel2, progress, &listener);
        if (changesNoted_)
            for (size_t i = 0; i < 2; ++i)
                changed_[i] = changed_[i] || !SamePaneContent(i == 0 ? excel1 : excel2, *before[i]);
        // A record the listener never heard is dropped, which leaves Record null, so Differs
        // reports this pair as differing.
        if (record->Heard()) {
            record->KeepUnmatchedRowTexts(excel1, excel2);
            run.Record = std::move(record);
            run.Matches = std::move(listener.Matches);
        }
    }
    ran_ = true;
}

std::string TWorkbookRun::SheetName(Pane p, int sheet) const {
    const auto& sheets = sheets_[PaneIndex(p)];
    // An index out of range gives an empty name instead of failing.
    if (sheet < 0 || static_cast<size_t>(sheet) >= sheets.size())
        return {};
    return Utf16ToUtf8(sheets[static_cast<size_t>(sheet)].Name);
}

std::vector<std::string> TWorkbookRun::OnlyIn(Pane p) const {
    std::vector<std::string> names;
    for (int sheet : p == Pane::File1 ? pairing_.OnlyIn1 : pairing_.OnlyIn2)
        names.push_back(SheetName(p, sheet));
    return names;
}

std::vector<TText> TWorkbookRun::NotComparable(Pane p) const {
    std::vector<TText> lines;
    for (const TWorkbookSheet& s : sheets_[PaneIndex(p)])
        if (!s.NotComparable.Empty())
            lines.push_back(TText::JoinedWith({Utf16ToUtf8(s.Name), s.NotComparable}, ": "));
    return lines;
}

TRunSummary TWorkbookRun::Total() const {
    TRunSummary total;
    for (const TSheetPairRun& pair : pairs_) {
        if (!pair.Record)
            continue;
        const TRunSummary& s = pair.Record->Summary();
        total.Rows1 += s.Rows1;
        total.Rows2 += s.Rows2;
        total.MatchedRows1 += s.MatchedRows1;
        total.MatchedRows2 += s.MatchedRows2;
        total.RowsWithDifferences += s.RowsWithDifferences;
        total.DifferentCells += s.DifferentCells;
        total.OnlyIn1 += s.OnlyIn1;
        total.OnlyIn2 += s.OnlyIn2;
        total.AppendedTo1 += s.AppendedTo1;
        total.AppendedTo2 += s.AppendedTo2;
        total.ColumnsOnlyIn1 += s.ColumnsOnlyIn1;
        total.ColumnsOnlyIn2 += s.ColumnsOnlyIn2;
        total.Seconds += s.Seconds;
    }
    return total;
}

bool TWorkbookRun::HasDifferences() const {
    // A sheet without a partner is a difference even when every compared pair matches.
    if (!pairing_.OnlyIn1.empty() || !pairing_.OnlyIn2.empty())
        return true;
    for (const TSheetPairRun& pair : pairs_)
        if (pair.Differs())
            return true;
    return false;
}

TWorkbookReport TWorkbookRun::Report() const {
    TWorkbookReport report;
    for (const TSheetPairRun& pair : pairs_)
        report.Sheets.push_back({pair.Record.get(), pair.Heading, pair.Record ? TText() : pair.Message});
    report.OnlyIn1 = OnlyIn(Pane::File1);
    report.OnlyIn2 = OnlyIn(Pane::File2);
    return report;
}

void TWorkbookRun::WriteReport(const std::string& file) const {
    WriteWorkbookReport(Report(), file);
}

TText TWorkbookRun::Save(Pane p, const std::string& file) const {
    std::vector<std::pair<const TDezeDataGrid*, std::u16string>> sheets;
    // Sheets that hold nothing to compare are left out of the save. Passing the pane's source lets
    // delimited text be written back in the format it was read in.
    for (const TWorkbookSheet& s : sheets_[PaneIndex(p)])
        if (s.NotComparable.Empty())
            sheets.emplace_back(s.Grid.get(), s.Name);
    return SaveWorkbookSheets(sheets, file, &sources_[PaneIndex(p)]);
}

}  // namespace pelsora
