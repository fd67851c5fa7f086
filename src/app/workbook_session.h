#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_context.h"
#include "app/pane.h"
#include "app/run_results.h"
#include "app/workbook_run.h"
#include "config/config_db.h"

namespace pelsora {

// "比较整个工作簿" in the window: the run over every sheet pair of the two open files, the pair the
// panes show, and the commands that act on the run as a whole. The panes show one pair at a time:
// the shown pair's sheets are swapped into them, the others wait in the run. Texts are UTF-8.
class TWorkbookSession {
  public:
    explicit TWorkbookSession(const TCommandContext& context) : context_(context), groups_(context.Groups) {}
    TWorkbookSession(const TWorkbookSession&) = delete;
    TWorkbookSession& operator=(const TWorkbookSession&) = delete;

    // "比较整个工作簿": compares every sheet pair of the files of the two name boxes (their title row the
    // row above the first compared row of the settings sheet, the key suggested per pair, the options
    // and alignment of the settings sheet) and shows the first pair. One step that undo takes back.
    void Compare();
    // A run is shown: its pair list, its summary and its save.
    bool Active() const { return run_ != nullptr; }
    // The pair list beside the panes: one line per pair, "名称1 = 名称2：n 处" (or why it was not
    // compared), then one line per sheet without a partner, then one per sheet that holds nothing to
    // compare ("文件1中不可比较：图表1: 图表工作表，不可比较").
    std::vector<TText> ListLines() const;
    size_t PairCount() const { return run_ ? run_->Pairs().size() : 0; }
    int ShownPair() const { return shown_; }
    // Shows the pair (an index into the run's pairs) in both panes, with its marks, summary and stops.
    void ChoosePair(int pair);
    // The names of the sheets of the pane's workbook that the run left without a partner, as the list
    // shows them after the pairs (file 1's first).
    std::vector<std::string> OnlyIn(Pane p) const;
    // "与…配对": pairs a sheet of file 1 without a partner with one of file 2 without a partner, keeps the
    // pair in the configuration of whole workbooks (saved with it) and runs again, showing the new pair.
    void PairSheets(const std::string& sheet1, const std::string& sheet2);
    // "下一处差异" over the run: the next stop of the shown pair, after its last one the first stop of
    // the next pair with differences.
    void NextDifference(Pane p);
    // The summary: a line per pair (and one more for a pair compared cell by cell for want of a title
    // row), the sheets without a partner and the total.
    TText SummaryText() const;
    // Saves the pane's whole workbook: every sheet in order and under its name, the compared ones with
    // their marks. Without a run, the sheet the pane shows and every other sheet of its file as it is.
    void SaveWorkbook(Pane p, const std::string& file);
    // "另存整个工作簿": SaveWorkbook to a file chosen in the save dialog (SaveExtension when no extension
    // is given; a workbook from a format that is only read is offered as .xlsx). "另存文件" saves the whole
    // workbook after a run, only the pane's sheet otherwise.
    void SaveWorkbookAs(Pane p);
    // The run's report (every pair, the sheets without a partner).
    void ExportReport(const std::string& file) const;
    // The file the run read for the pane; empty without a run.
    std::string File(Pane p) const { return run_ ? run_->File(p) : std::string(); }
    // Undo takes the run back while no later step (a pruning, an adopted value) waits before it: the
    // panes show what they showed before it, the results are those of before.
    bool CanUndo() const;
    TText UndoCaption() const;
    void Undo();
    // The run is forgotten (a pane opened another file); the panes stay as they are.
    void Forget();

    // The current configuration as one of whole workbooks: set by a run and by loading such a
    // configuration, kept by saving it, cleared by "初始化设置". While it is set, "比较" compares the
    // whole workbooks.
    const std::optional<TWorkbookSetup>& Setup() const { return setup_; }
    void SetSetup(std::optional<TWorkbookSetup> setup) { setup_ = std::move(setup); }
    // The run the setup asks for over the files of the name boxes, with the options and the alignment
    // of the settings sheet.
    TWorkbookRequest Request() const;

  private:
    // Swaps the shown pair's sheets out of the panes, back into the run.
    void SwapShown();

    const TCommandContext context_;
    TCommandGroups& groups_;
    std::unique_ptr<TWorkbookRun> run_;
    int shown_ = -1;
    std::optional<TWorkbookSetup> setup_;
    TRunResults::TState resultsBefore_;
    size_t undoLevels_ = 0;                 // the pane history's steps when the shown pair was shown
    std::array<bool, 2> modifiedBefore_{};  // the panes differed from their files before the run
    std::array<double, 2> sheetsBefore_{};  // the sheet boxes before the run
};

}  // namespace pelsora
