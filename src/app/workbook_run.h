#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/pane.h"
#include "app/quick_compare.h"
#include "app/workbook_files.h"
#include "compare/run_record.h"
#include "compare/run_report.h"
#include "compare/sheet_pairs.h"

namespace pelsora {

// A comparison of whole workbooks: every worksheet of file 1 with the worksheet of file 2 of the same
// name (or the one the person pairs it with). Texts are UTF-8.
struct TWorkbookRequest {
    // How every pair is compared, as the one-line compare sets one sheet pair up: the files, the title
    // row, the key (by title, suggested per pair, or none: the used ranges as regions), the column
    // pairs, the action and the options. Its sheets are not read.
    TQuickRequest Compare;
    TRegionAlignment Alignment;
    // Pairs of leftover sheets by name (file 1, file 2).
    std::vector<std::pair<std::string, std::string>> SheetPairs;
};

// One sheet pair of the run.
struct TSheetPairRun {
    int Sheet1 = 0, Sheet2 = 0;
    // The record of its comparison; null when the pair could not be set up or compared (Message says
    // why: no key found, a key column missing, a settings fault).
    std::shared_ptr<const TRunRecord> Record;
    TText Message;
    // The suggested key, when one was suggested, or kMsgNoTitleRow when the pair was compared cell by
    // cell.
    TText KeyDescription;
    // The key was to be suggested, or the pairs compared as regions, but a sheet's title row holds no
    // titles (IsTitleRow): the used ranges were compared as regions from their first row.
    bool CellByCell = false;
    TText UnpairedTitles;    // the titles left without a partner
    TReportHeading Heading;  // the files, the pair's sheets, the configuration, the time
    // (file 1 row, file 2 row) of every pair of rows the comparison matched.
    std::vector<std::pair<int, int>> Matches;

    // Anything found: a difference, or no comparison at all.
    bool Differs() const { return !Record || Record->Summary().HasDifferences(); }
};

// The run: both workbooks, every sheet as a pane shows it (the compared ones with the marks of their
// comparison), the pairs and the sheets left without a partner.
class TWorkbookRun {
  public:
    // Opens both workbooks, each read once and both at the same time, pairs their sheets and compares
    // every pair as the one-line compare compares one. `defaults` are the settings after "初始化设置"
    // (their colours stay); configName and configId name the run in its reports, date when it ran.
    // Throws EFileError for a workbook that cannot be opened and ESheetPairs for a sheet pair that
    // cannot be made.
    void Run(const TWorkbookRequest& request, const TCompareSetup& defaults, const std::string& configName,
             const std::string& configId, const std::string& date);
    // Whether Run notes which workbook its comparisons changed (Changed); off, a run copies no sheet.
    void SetChangesNoted(bool noted) { changesNoted_ = noted; }
    // A comparison of the run changed a sheet of the pane's workbook (marks, values, appended rows), as
    // far as Run noted it; true when it noted nothing.
    bool Changed(Pane p) const { return !changesNoted_ || changed_[PaneIndex(p)]; }

    bool Ran() const { return ran_; }
    const std::string& File(Pane p) const { return files_[PaneIndex(p)]; }
    std::vector<TWorkbookSheet>& Sheets(Pane p) { return sheets_[PaneIndex(p)]; }
    const std::vector<TWorkbookSheet>& Sheets(Pane p) const { return sheets_[PaneIndex(p)]; }
    const std::vector<TSheetPairRun>& Pairs() const { return pairs_; }
    // What the pane's workbook was read from.
    const TPaneSource& Source(Pane p) const { return sources_[PaneIndex(p)]; }
    // The names of the sheets of the pane's workbook without a partner, in their order.
    std::vector<std::string> OnlyIn(Pane p) const;
    // The sheets of the pane's workbook that hold nothing to compare (chart, macro and dialog sheets, a
    // sheet whose part is missing), each "name: why", in their order. They take part in no pair.
    std::vector<TText> NotComparable(Pane p) const;
    std::string SheetName(Pane p, int sheet) const;

    // The counts of all compared pairs added up.
    TRunSummary Total() const;
    // A pair differs, could not be compared, or a sheet has no partner.
    bool HasDifferences() const;

    // The report of the whole run in the format of the file's extension.
    void WriteReport(const std::string& file) const;
    TWorkbookReport Report() const;

    // Saves the pane's whole workbook: every sheet in its order and under its name, the compared ones
    // with their marks (SaveWorkbookSheets); returns what an .xls save left out, by sheet.
    TText Save(Pane p, const std::string& file) const;

  private:
    bool ran_ = false;
    bool changesNoted_ = false;
    std::array<bool, 2> changed_{};
    std::array<std::string, 2> files_;
    std::array<std::vector<TWorkbookSheet>, 2> sheets_;
    std::array<TPaneSource, 2> sources_;
    std::vector<TSheetPairRun> pairs_;
    TSheetPairing pairing_;
};

// Said of a pair compared cell by cell because a sheet has no title row.
inline constexpr const char* kMsgNoTitleRow = TR_FORM(
    "Engine", "没有标题行（标题行中没有文字标题，或标题又作为数据出现），已按区域逐格比较整个已用范围");

}  // namespace pelsora
