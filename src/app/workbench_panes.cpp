// The workbook panes: opening and saving workbooks, the pane context menus, region capture from a
// pane selection, and the settings file export and import.
#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <string>

#include "app/workbench.h"
#include "app/workbook_files.h"
#include "compare/settings_record.h"
#include "griddoc/grid_file.h"
#include "platform/codepage.h"
#include "platform/file_error.h"

namespace pelsora {
namespace {

// Appends ext (".xls") when the chosen file name has no extension of its own.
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

// Rows of the settings sheet that a pane's menu writes: file 1 writes rows 4 and 6, file 2 rows 5 and 7.
int RowsRow(Pane p) {
    return p == Pane::File1 ? kSetRowFile1Rows : kSetRowFile2Rows;
}
int ColsRow(Pane p) {
    return p == Pane::File1 ? kSetRowFile1Cols : kSetRowFile2Cols;
}

}  // namespace

std::string Workbench::ResolvePath(const std::string& path) const {
    if (path.empty() || path.front() == '/')
        return path;
    return programDir_ + "/" + path;
}

int Workbench::SheetNumber(Pane p) const {
    return SheetNumberOf(p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2);
}

int Workbench::SheetNumberOf(double box) {
    const double v = std::floor(box);
    // A spin edit holds far smaller values; clamp so that a wild value cannot overflow the int.
    if (!(v > -1e6))
        return -1000000;
    if (v > 1e6)
        return 1000000;
    return static_cast<int>(v);
}

void Workbench::ReadPane(TPaneRead& read, const std::string& path, int sheet) {
    try {
        OpenWorkbookAsPane(read.Grid, path, sheet, &read.Names, &read.Source);
    } catch (...) {
        read.Error = std::current_exception();
    }
}

void Workbench::ReadPaneShowingProgress(TPaneRead& read, const std::string& path, int sheet) {
    std::future<void> reading = std::async(std::launch::async, [&] { ReadPane(read, path, sheet); });
    if (reading.wait_for(busyAfter_) == std::future_status::ready)
        return;
    // How much of a workbook is read is not known while it is read: a busy bar (no maximum).
    const int max = state_.ProgressMax;
    const int position = state_.ProgressPosition;
    SetProgressMax(0);
    SetProgressPosition(0);
    lastRepaint_ = {};
    do
        RepaintStatus();
    while (reading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
    SetProgressMax(max);
    SetProgressPosition(position);
    ui_.StateChanged();
}

bool Workbench::LoadWorkbook(Pane p, const std::string& file, int sheet, TFailedOpen onFailure) {
    // Read aside: the pane shows the last file until the new one has loaded, and takes its place in
    // one step.
    TPaneRead read;
    ReadPaneShowingProgress(read, ResolvePath(file), sheet);
    return ShowPaneRead(p, file, sheet, read, onFailure);
}

bool Workbench::ShowPaneRead(Pane p, const std::string& file, int sheet, TPaneRead& read,
                             TFailedOpen onFailure) {
    bool ok = false;
    Guard([&] {
        const size_t i = Index(p);
        const std::string path = ResolvePath(file);
        if (read.Error) {
            // Kept, nothing of the pane changes: the workbook it showed, its label, its edits, the run
            // on it and its undo steps stay; only the reason is said.
            if (onFailure == TFailedOpen::Empty)
                EmptyPane(p, file, read.Names);
            try {
                std::rethrow_exception(read.Error);
            } catch (const std::exception& e) {
                ui_.StateChanged();
                ui_.ShowError(OpenFileFailedMessage(path) + "\n" + OpenFailureReason(e));
            }
            return;
        }
        ok = true;
        // The pane no longer shows what a comparison or an edit made of the last file.
        history_.Opened(p);
        // The pane's rows are other rows now: the run's pairing, its stops and the row filter no longer
        // apply.
        rowFilters_[i].Forget();
        // A run belongs to the files it compared: its counts, stops and report go with them.
        ForgetRun();
        ui_.PaneOpened(p);
        workbooks_.Forget();
        Grid(p).SwapContent(read.Grid);
        paneSource_[i] = std::move(read.Source);
        state_.SheetNames[i].clear();
        for (const std::u16string& name : read.Names)
            state_.SheetNames[i].push_back(Utf16ToUtf8(name));
        loadedSheet_[i] = sheet;
        loadedFile_[i] = file;
        RecentFiles.Add(path);
        DefaultRowsOfNewConfig(p);
        ui_.StateChanged();
    });
    return ok;
}

void Workbench::EmptyPane(Pane p, const std::string& file, const std::vector<std::u16string>& names) {
    const size_t i = Index(p);
    history_.Opened(p);
    rowFilters_[i].Forget();
    ForgetRun();
    ui_.PaneOpened(p);
    loadedSheet_[i] = -1;
    loadedFile_[i].clear();
    paneSource_[i] = {};
    // A fresh pane: no cell, hidden column, width or font of the last file stays.
    TDezeDataGrid empty;
    empty.SetRowCount(empty.FixedRowCount());
    Grid(p).SwapContent(empty);
    state_.SheetNames[i].clear();
    for (const std::u16string& name : names)
        state_.SheetNames[i].push_back(Utf16ToUtf8(name));
    // The workbook was read but has no such sheet: another one can still be chosen from it.
    if (!names.empty())
        loadedFile_[i] = file;
}

void Workbench::ChooseSheet(Pane p, int sheet) {
    Guard([&] {
        (p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2) = sheet;
        const std::string& box = p == Pane::File1 ? state_.FileName1 : state_.FileName2;
        const size_t i = Index(p);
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

void Workbench::OpenFile(Pane p) {
    Guard([&] {
        const std::string& box = p == Pane::File1 ? state_.FileName1 : state_.FileName2;
        std::optional<std::string> chosen =
            ui_.OpenFileDialog(kOpenDialogTitle, kWorkbookFilter, ResolvePath(box));
        if (chosen)
            OpenFileInPane(p, *chosen);
    });
}

void Workbench::OpenFileInPane(Pane p, const std::string& file) {
    Guard([&] {
        if (!ConfirmDiscardPane(p))
            return;
        const size_t i = Index(p);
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

void Workbench::OpenBoth() {
    Guard([&] {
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

void Workbench::SavePane(Pane p, const std::string& file) {
    SavePaneFrom(p, file, &paneSource_[Index(p)]);
}

void Workbench::SavePaneFrom(Pane p, const std::string& file, const TPaneSource* source) {
    Guard([&] {
        // Rows hidden only to show the differences are written shown: the filter is a view.
        TFiltersLifted lifted(*this);
        // After "比较整个工作簿" the whole workbook is saved, every sheet under its name.
        if (workbooks_.Active()) {
            workbooks_.SaveWorkbook(p, file);
            return;
        }
        std::string leftOut = SaveWorkbookFromPane(Grid(p), file, SavedSheetName(SheetNumber(p)), source);
        history_.Saved(p);
        if (!leftOut.empty()) {
            state_.StatusText[1] = leftOut;
            ui_.StateChanged();
        }
    });
}

// "另存文件": true once the pane is saved.
bool Workbench::SavePaneAs(Pane p) {
    std::optional<std::string> chosen = ui_.SaveFileDialog(kSaveDialogTitle, kWorkbookFilter, "");
    if (!chosen || chosen->empty())
        return false;
    const std::string file = WithExtension(*chosen, ".xls");
    const TPaneSource& source = paneSource_[Index(p)];
    if (IsDelimitedTextFileName(file) && source.Csv) {
        // Delimited text saved back to its kind of name keeps its format unless the person wants ours.
        const TCsvFormat own = CsvFormatForSave(file, &source);
        const TCsvFormat ours = CsvFormatForSave(file, nullptr);
        if (own != ours) {
            const int answer =
                ui_.Ask(AskCsvFormatMessage(CsvEncodingName(own.Encoding), CsvDelimiterName(own.Delimiter),
                                            CsvDelimiterName(ours.Delimiter)),
                        {kAnswerKeepCsvFormat, kAnswerUtf8Csv, kAnswerCancel}, 0, 2);
            if (answer == 2)
                return false;
            // Ours: a new file's format, but the numbers still as the text had them.
            const TPaneSource numbersOnly{std::string(), source.Csv};
            SavePaneFrom(p, file, answer == 0 ? &source : &numbersOnly);
            return !history_.Modified(p);
        }
    }
    SavePane(p, file);
    return !history_.Modified(p);
}

void Workbench::RunPaneItem(Pane p, PaneItem item) {
    Guard([&] {
        TDezeDataGrid& pane = Grid(p);
        const TZcSelection& sel = pane.Selection();
        switch (item) {
            case PaneItem::SetCompareColumn: {
                const int row = gridSet_.Selection().CurRow;
                if (row < kSetFirstPairRow || row >= gridSet_.RowCount()) {
                    ui_.ShowMessage(kMsgChoosePairRow);
                    return;
                }
                settingsModified_ = true;
                int target = row;
                // A row that already pairs two columns is kept: the column starts a new pair row.
                if (!gridSet_.Cells(kPairColFile1, row).AsString().empty() &&
                    !gridSet_.Cells(kPairColFile2, row).AsString().empty()) {
                    const std::u16string action = gridSet_.Cells(kPairColAction, row).AsString();
                    AddPairRow();
                    target = gridSet_.RowCount() - 1;
                    if (!action.empty())
                        gridSet_.Cells(kPairColAction, target).SetAsString(action);
                }
                gridSet_.Cells(p == Pane::File1 ? kPairColFile1 : kPairColFile2, target)
                    .SetAsString(ColumnReference(sel.CurCol));
                break;
            }
            case PaneItem::SelectRegion:
                if (sel.RowCount() <= 0 || sel.ColCount() <= 0)
                    return;
                settingsModified_ = true;
                SetRegionCells(p, sel.Top, sel.Bottom, sel.Left, sel.Right);
                break;
            case PaneItem::SetFirstRow:
                settingsModified_ = true;
                gridSet_.Cells(kSetColFirst, RowsRow(p)).SetAsInteger(sel.CurRow);
                break;
            case PaneItem::SetLastRow:
                settingsModified_ = true;
                gridSet_.Cells(kSetColLast, RowsRow(p)).SetAsInteger(sel.CurRow);
                break;
            case PaneItem::SetKey1:
                settingsModified_ = true;
                gridSet_.Cells(kSetColFirst, ColsRow(p)).SetAsInteger(sel.CurCol);
                break;
            case PaneItem::SetKey2:
                settingsModified_ = true;
                gridSet_.Cells(kSetColLast, ColsRow(p)).SetAsInteger(sel.CurCol);
                break;
            case PaneItem::SaveFile:
                if (!SavePaneAs(p))
                    return;
                break;
            case PaneItem::SaveWorkbook:
                workbooks_.SaveWorkbookAs(p);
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
        gridSet_.Refresh();
        ui_.StateChanged();
    });
}

void Workbench::SetRegionCells(Pane p, int firstRow, int lastRow, int firstCol, int lastCol) {
    settingsModified_ = true;
    gridSet_.Cells(kSetColFirst, RowsRow(p)).SetAsInteger(firstRow);
    gridSet_.Cells(kSetColLast, RowsRow(p)).SetAsInteger(lastRow);
    gridSet_.Cells(kSetColFirst, ColsRow(p)).SetAsInteger(firstCol);
    gridSet_.Cells(kSetColLast, ColsRow(p)).SetAsInteger(lastCol);
}

void Workbench::PaneSelectionChanged(Pane p, const TZcRange& range) {
    Guard([&] {
        if (range.RowCount() <= 1 && range.ColCount() <= 1)
            return;
        if (gridSet_.RowCount() <= kSetRowMode ||
            gridSet_.Cells(kSetColFirst, kSetRowMode).AsString() != kModeRegion)
            return;
        SetRegionCells(p, range.Top, range.Bottom, range.Left, range.Right);
        (p == Pane::File1 ? state_.Region1 : state_.Region2) = {range.Left, range.Top, range.Right,
                                                                range.Bottom};
        gridSet_.Refresh();
        ui_.StateChanged();
    });
}

// ---------------------------------------------------------------- settings files

void Workbench::SaveSettingsFile() {
    Guard([&] {
        std::optional<std::string> chosen = ui_.SaveFileDialog(kSaveDialogTitle, kSettingsFileFilter, "");
        if (!chosen || chosen->empty())
            return;
        SaveToFile(gridSet_, WithExtension(*chosen, ".cong"), 1);
    });
}

void Workbench::LoadSettingsFile() {
    Guard([&] {
        std::optional<std::string> chosen = ui_.OpenFileDialog(kOpenDialogTitle, kSettingsFileFilter, "");
        if (chosen)
            LoadSettingsFileFrom(*chosen);
    });
}

void Workbench::LoadSettingsFileFrom(const std::string& file) {
    Guard([&] {
        ResetSettings();
        LoadFromFile(gridSet_, file);
        // Settings files saved here leave (2,11) and (3,11) empty: both sheet numbers become 0. A cell
        // that holds no whole number reads 0 and is reported once the pair rows are prepared.
        TNumberReader numbers;
        state_.SheetNo1 = ReadSettingsNumber(gridSet_, kSetColFirst, kSetRowPairTitle, numbers);
        state_.SheetNo2 = ReadSettingsNumber(gridSet_, kSetColLast, kSetRowPairTitle, numbers);
        for (int row = kSetFirstPairRow; row < gridSet_.RowCount(); ++row)
            PreparePairRow(row);
        settingsModified_ = true;
        gridSet_.Refresh();
        ui_.StateChanged();
        if (!numbers.Ok())
            ui_.ShowMessage(numbers.Problems());
    });
}

}  // namespace pelsora
