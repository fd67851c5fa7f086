// The workbook panes: opening and saving workbooks, the pane context menus, region capture from a
// pane selection, pasted text, and the recent files.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>
#include <thread>

#include "app/difference_marks.h"
#include "app/messages.h"
#include "app/pane_commands.h"
#include "app/quick_setup_commands.h"
#include "app/results_commands.h"
#include "app/settings_commands.h"
#include "app/workbook_files.h"
#include "app/workbook_session.h"
#include "compare/row_pruning.h"
#include "compare/settings_record.h"
#include "csv/csv_parse.h"
#include "grid/bulk_update.h"
#include "griddoc/grid_file.h"
#include "platform/codepage.h"
#include "platform/file_error.h"

namespace pelsora {
namespace {

// A delimiter as the question about a text file's format names it: the usual ones in words.
TText DelimiterText(char16_t delimiter) {
    switch (delimiter) {
        case u',':
            return TR_FORM("Engine", "逗号");
        case u';':
            return TR_FORM("Engine", "分号");
        case u'\t':
            return TR_FORM("Engine", "制表符");
        case u'|':
            return TR_FORM("Engine", "竖线");
    }
    return TText::AsIs(CsvDelimiterName(delimiter));
}

}  // namespace

std::string WithExtension(const std::string& path, const char* ext) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size())
        return path;
    if (!name.empty() && name.back() == '.')
        return path.substr(0, path.size() - 1) + ext;
    return path + ext;
}

TPaneCommands::TPaneCommands(const TCommandContext& context)
    : context_(context),
      ui_(context.Ui),
      state_(context.State),
      set_(context.Set),
      guard_(context.Guard),
      groups_(context.Groups) {}

TRecentFiles& TPaneCommands::RecentFiles() {
    return recentFiles_;
}

const TRecentFiles& TPaneCommands::RecentFiles() const {
    return recentFiles_;
}

bool TPaneCommands::PaneModified(Pane p) const {
    return groups_.Results().History().Modified(p);
}

bool TPaneCommands::PaneChangedByRun(Pane p) const {
    return groups_.Results().History().ChangedByRun(p);
}

void TPaneCommands::PruneRows(Pane p, bool removeMarked) {
    guard_.Run([&] {
        TResultsCommands::TFiltersLifted lifted(groups_.Results());
        std::vector<int> deleted;
        const TText message = groups_.Results().History().Run({p}, kUndoPrune, [&] {
            return PruneRowsCommand(context_.Grid(p), ReadCompareSetup(set_), p == Pane::File1, removeMarked,
                                    &deleted);
        });
        if (message.Empty() && groups_.Results().Runs().Last()) {
            groups_.Results().Runs().RowsDeleted(p, deleted);
            groups_.Results().ShowResultsStatus();
        }
        ui_.StateChanged();
        if (!message.Empty())
            ui_.ShowMessage(message);
        else if (!removeMarked && deleted.empty())
            ui_.ShowMessage(kMsgNoUnmarkedRows);
    });
}

void TPaneCommands::PaneCellEdited(Pane p) {
    groups_.Results().History().Edited(p);
    ui_.StateChanged();
}

bool TPaneCommands::ConfirmDiscardPane(Pane p) {
    if (!groups_.Results().History().Modified(p))
        return true;
    const int answer = ui_.Ask(p == Pane::File1 ? kAskSavePane1 : kAskSavePane2,
                               {kAnswerSave, kAnswerDiscard, kAnswerCancel}, 0, 2);
    if (answer == 2)
        return false;
    if (answer == 0)
        return SavePaneAs(p);
    groups_.Results().History().Saved(p);
    return true;
}

void TPaneCommands::OpenConfigFiles(const std::string& file1, int sheet1, const std::string& file2,
                                    int sheet2) {
    // File 2 is read on a second thread while file 1 is read here. Each pane still takes its file, and
    // shows what went wrong, in the order one open after the other gives: only the reading overlaps.
    TPaneRead read2;
    std::jthread reader2;
    if (!file1.empty() && !file2.empty())
        reader2 = std::jthread([&] { ReadPane(read2, ResolvePath(file2), SheetNumberOf(sheet2)); });

    state_.FileName1 = file1;
    state_.SheetNo1 = sheet1;
    ui_.StateChanged();
    const bool ok1 = !state_.FileName1.empty() && LoadWorkbook(Pane::File1, state_.FileName1,
                                                               SheetNumber(Pane::File1), TFailedOpen::Empty);
    state_.Label1 = ok1 ? state_.FileName1 : std::string();

    state_.FileName2 = file2;
    state_.SheetNo2 = sheet2;
    ui_.StateChanged();
    bool ok2 = false;
    if (reader2.joinable()) {
        reader2.join();
        ok2 =
            ShowPaneRead(Pane::File2, state_.FileName2, SheetNumber(Pane::File2), read2, TFailedOpen::Empty);
    } else {
        ok2 = !state_.FileName2.empty() &&
              LoadWorkbook(Pane::File2, state_.FileName2, SheetNumber(Pane::File2), TFailedOpen::Empty);
    }
    state_.Label2 = ok2 ? state_.FileName2 : std::string();
}

void TPaneCommands::PasteText(Pane p, const std::string& text) {
    guard_.Run([&] {
        if (text.empty())
            return;
        TDezeDataGrid& pane = context_.Grid(p);
        const std::u16string wide = Utf8ToUtf16(text);
        const int col0 = std::max(pane.Selection().CurCol, pane.FixedColCount());
        const int row0 = std::max(pane.Selection().CurRow, pane.FixedRowCount());
        TResultsCommands::TFiltersLifted lifted(groups_.Results());
        groups_.Results().History().Run({p}, kUndoPaste, [&] {
            TBulkUpdate bulk(pane);
            // Quoted fields hold line breaks and tabs as spreadsheets copy them; each field is typed as
            // a field of a delimited file is.
            TCsvParser parser(wide, u'\t');
            TCsvField field;
            while (parser.Next(field)) {
                const int64_t col = int64_t{col0} + field.Col, row = int64_t{row0} + field.Row;
                if (col > kMaxGridCols || row > kMaxGridRows)
                    continue;
                if (col >= pane.ColCount())
                    pane.SetColCount(static_cast<int>(col) + 1);
                if (row >= pane.RowCount())
                    pane.SetRowCount(static_cast<int>(row) + 1);
                TZcCellRef cell = pane.Cells(static_cast<int>(col), static_cast<int>(row));
                double number = 0;
                if (field.Text.empty())
                    cell.Clear();
                else if (CsvFieldNumber(field.Text, number))
                    cell.SetAsFloat(number);
                else
                    cell.SetAsString(std::u16string(field.Text));
            }
            return std::string();
        });
        ui_.StateChanged();
    });
}

std::string TPaneCommands::ResolvePath(const std::string& path) const {
    if (path.empty() || path.front() == '/')
        return path;
    return context_.DataDir + "/" + path;
}

int TPaneCommands::SheetNumber(Pane p) const {
    return SheetNumberOf(p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2);
}

int TPaneCommands::SheetNumberOf(double box) {
    const double v = std::floor(box);
    // A spin edit holds far smaller values; clamp so that a wild value cannot overflow the int.
    if (!(v > -1e6))
        return -1000000;
    if (v > 1e6)
        return 1000000;
    return static_cast<int>(v);
}

void TPaneCommands::ReadPane(TPaneRead& read, const std::string& path, int sheet) {
    try {
        OpenWorkbookAsPane(read.Grid, path, sheet, &read.Names, &read.Source);
    } catch (...) {
        read.Error = std::current_exception();
    }
}

void TPaneCommands::ReadPaneShowingProgress(TPaneRead& read, const std::string& path, int sheet) {
    std::future<void> reading = std::async(std::launch::async, [&] { ReadPane(read, path, sheet); });
    if (reading.wait_for(busyAfter_) == std::future_status::ready)
        return;
    // How much of a workbook is read is not known while it is read: a busy bar (no maximum).
    const int max = state_.ProgressMax;
    const int position = state_.ProgressPosition;
    state_.ProgressMax = 0;
    state_.ProgressPosition = 0;
    // Painted every 50 ms; commands that arrive meanwhile are ignored (TCommandGuard).
    do {
        ui_.StateChanged();
        guard_.RunPendingMessages();
    } while (reading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
    state_.ProgressMax = max;
    state_.ProgressPosition = position;
    ui_.StateChanged();
}

bool TPaneCommands::LoadWorkbook(Pane p, const std::string& file, int sheet, TFailedOpen onFailure,
                                 bool keepView) {
    // Read aside: the pane shows the last file until the new one has loaded, and takes its place in
    // one step.
    TPaneRead read;
    ReadPaneShowingProgress(read, ResolvePath(file), sheet);
    return ShowPaneRead(p, file, sheet, read, onFailure, keepView);
}

bool TPaneCommands::ShowPaneRead(Pane p, const std::string& file, int sheet, TPaneRead& read,
                                 TFailedOpen onFailure, bool keepView) {
    bool ok = false;
    guard_.Run([&] {
        const size_t i = PaneIndex(p);
        const std::string path = ResolvePath(file);
        if (read.Error) {
            // Kept, nothing of the pane changes: the workbook it showed, its label, its edits, the run
            // on it and its undo steps stay; only the reason is said.
            if (onFailure == TFailedOpen::Empty)
                EmptyPane(p, file, read.Names);
            SayOpenFailed(path, read.Error);
            return;
        }
        ok = true;
        // The pane no longer shows what a comparison or an edit made of the last file.
        groups_.Results().History().Opened(p);
        // The pane's rows are other rows now: the run's pairing, its stops and the row filter no longer
        // apply.
        groups_.Results().ForgetRowFilter(p);
        // A run belongs to the files it compared: its counts, stops and report go with them.
        groups_.Results().ForgetRun();
        ForgetSaveNote(p);
        if (!keepView || loadedFile_[i] != file || loadedSheet_[i] != sheet)
            ui_.PaneOpened(p);
        groups_.Workbooks().Forget();
        context_.Grid(p).SwapContent(read.Grid);
        paneSource_[i] = std::move(read.Source);
        state_.SheetNames[i].clear();
        for (const std::u16string& name : read.Names)
            state_.SheetNames[i].push_back(Utf16ToUtf8(name));
        loadedSheet_[i] = sheet;
        loadedFile_[i] = file;
        recentFiles_.Add(path);
        groups_.Quick().DefaultRowsOfNewConfig(p);
        ui_.StateChanged();
    });
    return ok;
}

void TPaneCommands::SayOpenFailed(const std::string& path, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ui_.StateChanged();
        ui_.ShowError(OpenFileFailedText(path, e));
    }
}

bool TPaneCommands::OpenPairAside(const TPaneFile& file1, const TPaneFile& file2,
                                  const std::function<bool()>& beforeShowing) {
    const std::array<const TPaneFile*, 2> files = {&file1, &file2};
    std::array<TPaneRead, 2> reads;
    std::array<int, 2> sheets = {file1.Sheet, file2.Sheet};
    {
        // File 2 is read on a second thread while file 1 is read here, as a configuration's files are.
        std::jthread reader2([&] { ReadPane(reads[1], ResolvePath(file2.File), sheets[1]); });
        ReadPaneShowingProgress(reads[0], ResolvePath(file1.File), sheets[0]);
    }
    bool read = true;
    for (size_t i = 0; i < 2; ++i) {
        if (reads[i].Error) {
            SayOpenFailed(ResolvePath(files[i]->File), reads[i].Error);
            read = false;
        }
    }
    if (!read)
        return false;
    // A sheet named rather than numbered is looked up among the sheets the workbook lists.
    for (size_t i = 0; i < 2; ++i) {
        const std::string& name = files[i]->SheetName;
        if (name.empty())
            continue;
        const std::vector<std::u16string>& names = reads[i].Names;
        const auto found = std::find(names.begin(), names.end(), Utf8ToUtf16(name));
        if (found == names.end()) {
            ui_.ShowMessage(
                TText(TR_FORM("Engine", "%1中没有名为“%2”的工作表"),
                      {TText(i == 0 ? TR_FORM("Engine", "文件1") : TR_FORM("Engine", "文件2")), name}));
            return false;
        }
        const auto sheet = static_cast<int>(found - names.begin());
        if (sheet == sheets[i])
            continue;
        sheets[i] = sheet;
        TPaneRead named;
        ReadPaneShowingProgress(named, ResolvePath(files[i]->File), sheet);
        if (named.Error) {
            SayOpenFailed(ResolvePath(files[i]->File), named.Error);
            return false;
        }
        reads[i].Grid.SwapContent(named.Grid);
        reads[i].Source = std::move(named.Source);
        reads[i].Names = std::move(named.Names);
    }
    if (!beforeShowing())
        return false;
    bool shown = true;
    for (size_t i = 0; i < 2; ++i) {
        const Pane p = i == 0 ? Pane::File1 : Pane::File2;
        (p == Pane::File1 ? state_.FileName1 : state_.FileName2) = files[i]->File;
        (p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2) = sheets[i];
        const bool ok = ShowPaneRead(p, files[i]->File, sheets[i], reads[i], TFailedOpen::Empty);
        (p == Pane::File1 ? state_.Label1 : state_.Label2) = ok ? files[i]->File : std::string();
        shown = shown && ok;
    }
    ui_.StateChanged();
    return shown;
}

void TPaneCommands::EmptyPane(Pane p, const std::string& file, const std::vector<std::u16string>& names) {
    const size_t i = PaneIndex(p);
    groups_.Results().History().Opened(p);
    groups_.Results().ForgetRowFilter(p);
    groups_.Results().ForgetRun();
    ForgetSaveNote(p);
    ui_.PaneOpened(p);
    loadedSheet_[i] = -1;
    loadedFile_[i].clear();
    paneSource_[i] = {};
    // A fresh pane: no cell, hidden column, width or font of the last file stays.
    TDezeDataGrid empty;
    empty.SetRowCount(empty.FixedRowCount());
    context_.Grid(p).SwapContent(empty);
    state_.SheetNames[i].clear();
    for (const std::u16string& name : names)
        state_.SheetNames[i].push_back(Utf16ToUtf8(name));
    // The workbook was read but has no such sheet: another one can still be chosen from it.
    if (!names.empty())
        loadedFile_[i] = file;
}

void TPaneCommands::ChooseSheet(Pane p, int sheet) {
    guard_.Run([&] {
        (p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2) = sheet;
        const std::string& box = p == Pane::File1 ? state_.FileName1 : state_.FileName2;
        const size_t i = PaneIndex(p);
        // A pane that shows no workbook takes the number at its next open.
        if (box.empty() || loadedFile_[i].empty() || (loadedSheet_[i] == sheet && loadedFile_[i] == box)) {
            ui_.StateChanged();
            return;
        }
        if (!ConfirmDiscardPane(p)) {
            // Back to the sheet that the pane shows.
            if (loadedSheet_[i] >= 0)
                (p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2) = loadedSheet_[i];
            ui_.StateChanged();
            return;
        }
        if (LoadWorkbook(p, box, SheetNumber(p), TFailedOpen::KeepShown))
            (p == Pane::File1 ? state_.Label1 : state_.Label2) = box;
        else if (loadedSheet_[i] >= 0)
            (p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2) =
                loadedSheet_[i];  // the sheet the pane still shows
        ui_.StateChanged();
    });
}

void TPaneCommands::OpenFile(Pane p) {
    guard_.Run([&] {
        const std::string& box = p == Pane::File1 ? state_.FileName1 : state_.FileName2;
        std::optional<std::string> chosen =
            ui_.OpenFileDialog(kOpenDialogTitle, WorkbookOpenFilter(), ResolvePath(box));
        if (chosen)
            OpenFileInPane(p, *chosen);
    });
}

void TPaneCommands::OpenFileInPane(Pane p, const std::string& file) {
    guard_.Run([&] {
        if (!ConfirmDiscardPane(p))
            return;
        const size_t i = PaneIndex(p);
        // The sheet the pane shows now: a workbook that has one of that name opens there (the same
        // month's sheet of next month's workbook), any other at its first sheet.
        std::string shown;
        if (loadedSheet_[i] >= 0 && static_cast<size_t>(loadedSheet_[i]) < state_.SheetNames[i].size())
            shown = state_.SheetNames[i][static_cast<size_t>(loadedSheet_[i])];
        std::string& box = p == Pane::File1 ? state_.FileName1 : state_.FileName2;
        double& number = p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2;
        const std::string lastBox = box;
        const double lastNumber = number;
        box = file;
        number = 0;
        ui_.StateChanged();
        if (!LoadWorkbook(p, box, 0, TFailedOpen::KeepShown)) {
            // The pane still shows its workbook: the name box and the sheet number say so again.
            if (loadedSheet_[i] >= 0) {
                box = lastBox;
                number = lastNumber;
            }
            ui_.StateChanged();
            return;
        }
        (p == Pane::File1 ? state_.Label1 : state_.Label2) = box;
        if (!shown.empty()) {
            const auto& names = state_.SheetNames[i];
            const auto named = std::find(names.begin(), names.end(), shown);
            if (named != names.end() && named != names.begin()) {
                number = static_cast<double>(named - names.begin());
                if (!LoadWorkbook(p, box, SheetNumber(p), TFailedOpen::KeepShown))
                    number = 0;
            }
        }
        ui_.StateChanged();
    });
}

void TPaneCommands::OpenBoth() {
    guard_.Run([&] {
        if (state_.FileName1.empty()) {
            ui_.ShowMessage(kMsgFile1NotSet);
            return;
        }
        if (!ConfirmDiscardPane(Pane::File1))
            return;
        // A pane whose file fails keeps what it showed, under its label.
        LoadWorkbook(Pane::File1, state_.FileName1, SheetNumber(Pane::File1), TFailedOpen::KeepShown);
        // The same text for a missing file 2.
        if (state_.FileName2.empty()) {
            ui_.ShowMessage(kMsgFile1NotSet);
            return;
        }
        if (!ConfirmDiscardPane(Pane::File2))
            return;
        LoadWorkbook(Pane::File2, state_.FileName2, SheetNumber(Pane::File2), TFailedOpen::KeepShown);
    });
}

void TPaneCommands::SavePane(Pane p, const std::string& file) {
    SavePaneFrom(p, file, &paneSource_[PaneIndex(p)]);
}

void TPaneCommands::SavePaneFrom(Pane p, const std::string& file, const TPaneSource* source) {
    guard_.Run([&] {
        // Rows hidden only to show the differences are written shown: the filter is a view.
        TResultsCommands::TFiltersLifted lifted(groups_.Results());
        // After "比较整个工作簿" the whole workbook is saved, every sheet under its name.
        if (groups_.Workbooks().Active()) {
            groups_.Workbooks().SaveWorkbook(p, file);
            return;
        }
        const TText leftOut =
            SaveWorkbookFromPane(context_.Grid(p), file, SavedSheetName(SheetNumber(p)), source);
        groups_.Results().History().Saved(p);
        SaidSaved(p, file, leftOut);
    });
}

void TPaneCommands::SaidSaved(Pane p, const std::string& file, const TText& leftOut) {
    TText& note = saveNotes_[PaneIndex(p)];
    note = leftOut.Empty() ? SavedStatusMessage(file) : leftOut;
    state_.StatusText[1] = note;
    ui_.StateChanged();
}

void TPaneCommands::ForgetSaveNote(Pane p) {
    TText& note = saveNotes_[PaneIndex(p)];
    if (!note.Empty() && state_.StatusText[1].Chinese() == note.Chinese())
        state_.StatusText[1] = TText();
    note = TText();
}

// "另存文件": true once the pane is saved.
bool TPaneCommands::SavePaneAs(Pane p) {
    const TPaneSource& source = paneSource_[PaneIndex(p)];
    std::optional<std::string> chosen =
        ui_.SaveFileDialog(kSaveDialogTitle, WorkbookSaveFilter(&source), SaveNameSuggestion(&source));
    if (!chosen || chosen->empty())
        return false;
    const std::string file = WithExtension(*chosen, SaveExtension(&source).c_str());
    // Text keeps no colours: the marks of a run would be gone without a word.
    if (IsDelimitedTextFileName(file) && !DifferenceMarks(context_.Grid(p), ReadMarkColors(set_)).empty() &&
        ui_.Ask(kAskTextDropsMarks, {kAnswerSaveWithoutMarks, kAnswerCancel}, 1, 1) != 0)
        return false;
    if (IsDelimitedTextFileName(file) && source.Csv) {
        // Delimited text saved back to its kind of name keeps its format unless the person wants ours.
        const TCsvFormat own = CsvFormatForSave(file, &source);
        const TCsvFormat ours = CsvFormatForSave(file, nullptr);
        if (own != ours) {
            const int answer =
                ui_.Ask(AskCsvFormatMessage(CsvEncodingName(own.Encoding), DelimiterText(own.Delimiter),
                                            DelimiterText(ours.Delimiter)),
                        {kAnswerKeepCsvFormat, kAnswerUtf8Csv, kAnswerCancel}, 0, 2);
            if (answer == 2)
                return false;
            // Ours: a new file's format, but the numbers still as the text had them.
            const TPaneSource numbersOnly{std::string(), source.Csv};
            SavePaneFrom(p, file, answer == 0 ? &source : &numbersOnly);
            return !groups_.Results().History().Modified(p);
        }
    }
    SavePane(p, file);
    return !groups_.Results().History().Modified(p);
}

void TPaneCommands::RunPaneItem(Pane p, PaneItem item) {
    guard_.Run([&] {
        TDezeDataGrid& pane = context_.Grid(p);
        const TZcSelection& sel = pane.Selection();
        switch (item) {
            case PaneItem::SetCompareColumn: {
                const int row = set_.Selection().CurRow;
                if (row < kSetFirstPairRow || row >= set_.RowCount()) {
                    ui_.ShowMessage(kMsgChoosePairRow);
                    return;
                }
                int target = row;
                // A row that already pairs two columns is kept: the column starts a new pair row.
                const TSetupPair pair = ReadSetupPair(set_, row);
                if (!pair.File1.Text.empty() && !pair.File2.Text.empty()) {
                    groups_.Settings().AddPairRow();
                    target = set_.RowCount() - 1;
                    if (!pair.Action.empty())
                        WritePairAction(set_, target, pair.Action);
                }
                WritePairColumn(set_, target, SetupSide(p), sel.CurCol);
                break;
            }
            case PaneItem::SelectRegion:
                if (sel.RowCount() <= 0 || sel.ColCount() <= 0)
                    return;
                SetRegionCells(p, sel.Top, sel.Bottom, sel.Left, sel.Right);
                break;
            case PaneItem::SetFirstRow:
            case PaneItem::SetLastRow:
            case PaneItem::SetKey1:
            case PaneItem::SetKey2: {
                // The pane's current row becomes a compared row, its current column a key column.
                TSetupNumber TSetupFile::*field = item == PaneItem::SetFirstRow  ? &TSetupFile::FirstRow
                                                  : item == PaneItem::SetLastRow ? &TSetupFile::LastRow
                                                  : item == PaneItem::SetKey1    ? &TSetupFile::Key1
                                                                                 : &TSetupFile::Key2;
                const bool row = item == PaneItem::SetFirstRow || item == PaneItem::SetLastRow;
                WriteSetupNumber(set_, SetupSide(p), field, row ? sel.CurRow : sel.CurCol);
                break;
            }
            case PaneItem::SaveFile:
                if (!SavePaneAs(p))
                    return;
                break;
            case PaneItem::SaveWorkbook:
                groups_.Workbooks().SaveWorkbookAs(p);
                break;
            case PaneItem::RemoveMarkedRows:
            case PaneItem::RemoveUnmarkedRows: {
                // Rows are deleted from the pane: asked first, the default keeps them.
                const bool marked = item == PaneItem::RemoveMarkedRows;
                if (ui_.Ask(AskPruneRowsMessage(p == Pane::File1, marked), {kAnswerDeleteRows, kAnswerCancel},
                            1, 1) != 0)
                    return;
                PruneRows(p, marked);
                break;
            }
            case PaneItem::Count:
                break;
        }
        set_.Refresh();
        ui_.StateChanged();
    });
}

void TPaneCommands::SetRegionCells(Pane p, int firstRow, int lastRow, int firstCol, int lastCol) {
    WriteSetupNumber(set_, SetupSide(p), &TSetupFile::FirstRow, firstRow);
    WriteSetupNumber(set_, SetupSide(p), &TSetupFile::LastRow, lastRow);
    WriteSetupNumber(set_, SetupSide(p), &TSetupFile::Key1, firstCol);
    WriteSetupNumber(set_, SetupSide(p), &TSetupFile::Key2, lastCol);
}

void TPaneCommands::PaneSelectionChanged(Pane p, const TZcRange& range) {
    guard_.Run([&] {
        if (range.RowCount() <= 1 && range.ColCount() <= 1)
            return;
        if (!groups_.Settings().RegionMode())
            return;
        // The settings sheet holds the region: the next run reads it there.
        SetRegionCells(p, range.Top, range.Bottom, range.Left, range.Right);
        set_.Refresh();
        ui_.StateChanged();
    });
}

void TPaneCommands::OpenRecentFile(Pane p, const std::string& file) {
    guard_.Run([&] {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            recentFiles_.Remove(file);
            ui_.StateChanged();
            ui_.ShowMessage(RecentFileMissingMessage(file));
            return;
        }
        OpenFileInPane(p, file);
    });
}

}  // namespace pelsora
