// TForm1 as the workbench sees it: dialogs, message boxes and the state shown in the controls.
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QToolButton>
#include <cmath>

#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "app/qt/pane_view_ui.h"
#include "app/qt/qt_convert.h"
#include "app/qt/run_results_ui.h"
#include "app/qt/settings_lines_ui.h"
#include "app/qt/translations.h"
#include "app/qt/workbook_ui.h"

namespace pelsora {
namespace {

// Drops user input while a long command lets the window repaint: the workbench ignores commands that
// arrive then, and an edit or a row deletion in a grid under comparison must not happen either.
class TInputBlocker : public QObject {
  protected:
    // Returns true for mouse, key, wheel, context-menu and shortcut events, which swallows them
    // before any object sees them. Every other event passes on, paint and timer events included,
    // so the window can still redraw. Shortcut and ShortcutOverride are listed so that a key
    // combination bound to an action cannot start a command either.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
                return true;
            default:
                return false;
        }
    }
};

// "desc|patterns|desc|patterns": the pairs of a file filter; each description is a form of its own.
std::vector<std::pair<QString, QStringList>> FilterPairs(const std::string& filter) {
    // Splits on '|' and takes the parts two at a time. A trailing description with no patterns
    // after it is dropped by the i + 1 < size test. Example: "Excel文件|*.xls;*.xlsx" gives one
    // pair, the description and {"*.xls", "*.xlsx"}. Empty patterns such as those from ";;" are
    // skipped.
    QStringList parts = Utf8ToQString(filter).split('|');
    std::vector<std::pair<QString, QStringList>> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs.emplace_back(EngineText(TText(ToUtf8(parts[i]).c_str())),
                           parts[i + 1].split(';', Qt::SkipEmptyParts));
    return pairs;
}

// Writes only when the text differs, because QLineEdit::setText also resets the cursor, selection
// and undo history. A StateChanged that finds the same value therefore leaves the user's editing
// state alone.
void SetTextIfChanged(QLineEdit* edit, const QString& text) {
    if (edit->text() != text)
        edit->setText(text);
}

// The same guard for UTF-8 text taken from the workbench state.
void SetTextIfChanged(QLineEdit* edit, const std::string& utf8) {
    SetTextIfChanged(edit, Utf8ToQString(utf8));
}

// A configuration's name as the window shows it: the names the program gives (a new configuration, a
// copy, the quick set-up's, the demo's) in the window's language; a name somebody typed as typed. The
// stored name stays as it is.
QString ConfigNameShown(const std::string& name) {
    // QT_TRANSLATE_NOOP marks these for translation under the "Engine" context while the array
    // keeps the original strings. The stored name is compared against them byte for byte. A typed
    // name that happens to equal one of them is shown translated as well.
    static constexpr const char* kGivenNames[] = {
        QT_TRANSLATE_NOOP("Engine", "新增配置信息"), QT_TRANSLATE_NOOP("Engine", "另存配置信息"),
        QT_TRANSLATE_NOOP("Engine", "快速比较"), QT_TRANSLATE_NOOP("Engine", "示例配置")};
    for (const char* given : kGivenNames)
        if (name == given)
            return QCoreApplication::translate("Engine", given);
    return Utf8ToQString(name);
}

// The same guard for labels. Repeated StateChanged calls then cost one comparison per label when
// nothing changed.
void SetTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}

}  // namespace

// Writes each pair as "description (patterns separated by spaces)" and joins the pairs with ";;",
// the single-string form Qt's file dialogs accept. Example: "Excel文件|*.xls;*.xlsx" becomes
// "Excel文件 (*.xls *.xlsx)".
QString ToQtFilter(const std::string& filter) {
    QStringList filters;
    for (const auto& [description, patterns] : FilterPairs(filter))
        filters << description + " (" + patterns.join(' ') + ")";
    return filters.join(";;");
}

// Formats each filter as ToQtFilter does, but returns a list. allFiles records whether some pair
// already offers "*" or "*.*", so the catch-all entry is not added twice.
QStringList DialogNameFilters(const std::string& filter) {
    QStringList filters;
    bool allFiles = false;
    for (const auto& [description, patterns] : FilterPairs(filter)) {
        filters << description + " (" + patterns.join(' ') + ")";
        allFiles = allFiles || patterns.contains("*") || patterns.contains("*.*");
    }
    // A workbook saved under another extension (or none) stays within reach.
    if (!allFiles)
        filters << TForm1::tr("所有文件 (*)");
    return filters;
}

// Takes the first pattern of the first pair and drops its first two characters. A pattern not
// starting with "*.", or one that leaves an empty or wildcard suffix, yields an empty suffix, and
// then the save dialog adds none. Examples: "*.xls" gives "xls"; "*", "*." and "*.x?s" each give
// an empty suffix.
QString DefaultSuffix(const std::string& filter) {
    auto pairs = FilterPairs(filter);
    if (pairs.empty() || pairs.front().second.isEmpty())
        return {};
    const QString& pattern = pairs.front().second.front();
    QString suffix = pattern.mid(2);
    if (!pattern.startsWith("*.") || suffix.isEmpty() || suffix.contains('*') || suffix.contains('?'))
        return {};
    return suffix;
}

// ---------------------------------------------------------------- UiPort

void TForm1::ShowMessage(const TText& text) {
    QMessageBox::information(this, QStringLiteral("Pelsora"), EngineText(text));
}

void TForm1::ShowError(const TText& text) {
    QMessageBox::critical(this, QStringLiteral("Pelsora"), EngineText(text));
}

// Adds one button per answer, in order. The button at cancelIndex gets the reject role, the one at
// defaultIndex the accept role, and every other one the destructive role. The result is the index
// of the clicked button. Example: answers {save, discard, cancel} with default 0 and cancel 2:
// Escape returns 2 and the second button returns 1.
int TForm1::Ask(const TText& text, const std::vector<TText>& answers, int defaultIndex, int cancelIndex) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pelsora"), EngineText(text), QMessageBox::NoButton,
                    this);
    std::vector<QPushButton*> buttons;
    for (size_t i = 0; i < answers.size(); ++i) {
        const auto index = static_cast<int>(i);
        QMessageBox::ButtonRole role = index == cancelIndex    ? QMessageBox::RejectRole
                                       : index == defaultIndex ? QMessageBox::AcceptRole
                                                               : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(EngineText(answers[i]), role));
    }
    // A negative or out-of-range index, such as -1 for "none", only skips setting the default or
    // escape button.
    if (defaultIndex >= 0 && static_cast<size_t>(defaultIndex) < buttons.size())
        box.setDefaultButton(buttons[static_cast<size_t>(defaultIndex)]);
    if (cancelIndex >= 0 && static_cast<size_t>(cancelIndex) < buttons.size())
        box.setEscapeButton(buttons[static_cast<size_t>(cancelIndex)]);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    }
    // Reached when no added button was clicked, for instance when the box is closed some other
    // way. The caller then gets cancelIndex, even when that index is out of range.
    return cancelIndex;
}

std::optional<std::string> TForm1::OpenFileDialog(const TText& title, const std::string& filter,
                                                  const std::string& presetName) {
    // An empty title falls back to a generic one. ExistingFile mode only accepts a file that
    // exists.
    QFileDialog dialog(this, title.Empty() ? tr("打开文件") : EngineText(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(DialogNameFilters(filter));
    if (!presetName.empty())
        dialog.selectFile(Utf8ToQString(presetName));
    // A cancelled dialog and an accepted one with no selection both give nullopt; only the first
    // selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ToUtf8(dialog.selectedFiles().front());
}

std::optional<std::string> TForm1::SaveFileDialog(const TText& title, const std::string& filter,
                                                  const std::string& presetName) {
    // A name typed without an extension gets the filter's.
    QFileDialog dialog(this, title.Empty() ? tr("保存文件") : EngineText(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type a name for a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(DialogNameFilters(filter));
    dialog.setDefaultSuffix(DefaultSuffix(filter));
    if (!presetName.empty())
        dialog.selectFile(Utf8ToQString(presetName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ToUtf8(dialog.selectedFiles().front());
}

std::optional<std::string> TForm1::AskText(const TText& prompt, const std::string& preset) {
    bool ok = false;
    // A name the program gives shows in the window's language and, taken as shown, stays the given one.
    const QString shown = ConfigNameShown(preset);
    const QString text = QInputDialog::getText(this, QStringLiteral("Pelsora"), EngineText(prompt),
                                               QLineEdit::Normal, shown, &ok);
    if (!ok)
        return std::nullopt;
    // The second test limits this to the case where the shown text is a translation. When no
    // translation applies, shown equals the preset and the trimmed text is returned as usual.
    // Example: an unchanged translated "快速比较" returns "快速比较" itself.
    if (text.trimmed() == shown && shown != Utf8ToQString(preset))
        return preset;
    return ToUtf8(text.trimmed());
}

std::optional<TColor> TForm1::PickColor(TColor initial) {
    QColor chosen = QColorDialog::getColor(ToQColor(initial), this);
    // getColor returns an invalid colour when the dialog is cancelled; that case maps to nullopt.
    if (!chosen.isValid())
        return std::nullopt;
    return FromQColor(chosen);
}

// Reads every shown value from the workbench on each call instead of tracking changes, which is
// why Run calls it after every command. The if-changed setters, the sheet-list comparison and the
// menu revision keep a call cheap when little has changed.
void TForm1::StateChanged() {
    const Workbench& wb = *workbench_;
    SetTextIfChanged(Edit_CON_NAME, ConfigNameShown(wb.State().ConfigName));
    SetTextIfChanged(Edit_File_name1, wb.State().FileName1);
    SetTextIfChanged(Edit_File_name2, wb.State().FileName2);
    for (auto [spin, value] :
         {std::pair{SheetEdit1, wb.State().SheetNo1}, std::pair{SheetEdit2, wb.State().SheetNo2}}) {
        // Signals are blocked so that setting the boxes from the state does not emit valueChanged
        // and come back as a user command. floor turns a fractional value down, for example 2.7 to
        // 2.
        QSignalBlocker block(spin);
        spin->setValue(static_cast<int>(std::floor(value)));
    }
    SetTextIfChanged(filename1, Utf8ToQString(wb.State().Label1));
    SetTextIfChanged(filename2, Utf8ToQString(wb.State().Label2));
    SetTextIfChanged(Label_Conid, EngineText(wb.State().ConIdLabel));
    for (size_t i = 0; i < StatusPanels.size(); ++i)
        SetTextIfChanged(StatusPanels[i], EngineText(wb.State().StatusText[i]));
    if (wb.State().ProgressDone) {
        // The run's end stays seen until the next command that ends or undoes it.
        ProgressBar1->setRange(0, 1);
        ProgressBar1->setValue(1);
        ProgressBar1->setFormat(tr("完成"));
    } else {
        // A negative maximum becomes 0, and the position is clamped into 0..max. Example: position
        // 120 with max 100 shows 100.
        ProgressBar1->setRange(0, std::max(wb.State().ProgressMax, 0));
        ProgressBar1->setValue(
            std::clamp(wb.State().ProgressPosition, 0, std::max(wb.State().ProgressMax, 0)));
        // At rest (no run going, none just ended) the box is empty rather than saying 0%.
        const bool atRest = wb.State().ProgressMax > 0 && wb.State().ProgressPosition <= 0;
        ProgressBar1->setFormat(atRest ? QString() : QStringLiteral("%p%"));
    }

    for (Pane pane : {Pane::File1, Pane::File2}) {
        const auto& actions = PaneActions[pane == Pane::File1 ? 0 : 1];
        // The position in the array is cast back to PaneItem, so the array's order has to follow
        // the PaneItem values.
        for (size_t i = 0; i < actions.size(); ++i)
            actions[i]->setEnabled(wb.State().PaneItemEnabled(pane, static_cast<PaneItem>(i)));
    }
    N_ClearSettings->setEnabled(wb.State().ClearSettingsEnabled);
    const TRegionAlignment alignment = wb.Settings().Alignment();
    N_AlignRows->setChecked(alignment.Rows);
    N_AlignColumns->setChecked(alignment.Columns);
    N_Undo->setEnabled(wb.Results().CanUndo());
    // The caption comes from the workbench while an undo is possible; otherwise a generic caption
    // is shown.
    N_Undo->setText(wb.Results().CanUndo() ? EngineText(wb.Results().UndoCaption()) : tr("撤销"));
    fillSheetList(SheetList1, wb.State().SheetNames[0], wb.Panes().SheetNumber(Pane::File1));
    fillSheetList(SheetList2, wb.State().SheetNames[1], wb.Panes().SheetNumber(Pane::File2));
    // Each helper object is updated only when it is set. The configuration menu is refreshed last.
    if (RunResults)
        RunResults->StateChanged();
    if (PaneView)
        PaneView->StateChanged();
    if (SettingsLines)
        SettingsLines->StateChanged();
    if (Workbooks)
        Workbooks->StateChanged();
    fillConfigMenu();
}

// After a run the summary comes forward with the keyboard focus: Escape closes it, F3 walks on.
void TForm1::ShowSummary() {
    if (RunResults)
        RunResults->OpenSummary(true);
}

void TForm1::PaneOpened(Pane p) {
    (p == Pane::File1 ? Excel1 : Excel2)->ForgetColumnWidths();
}

void TForm1::FocusConfigName() {
    Edit_CON_NAME->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the items only when the names differ in count or text, so repeated StateChanged calls
// leave the list alone. Signals are blocked so that neither the rebuild nor setCurrentIndex counts
// as the user's choice. An empty list disables the box, and a current index outside 0..count-1
// clears the selection. Example: names {"Sheet1", "Sheet2"} with current 2 select nothing.
void TForm1::fillSheetList(QComboBox* list, const std::vector<std::string>& names, int current) {
    QSignalBlocker block(list);
    bool same = list->count() == static_cast<int>(names.size());
    for (int i = 0; same && i < list->count(); ++i)
        same = list->itemText(i) == Utf8ToQString(names[static_cast<size_t>(i)]);
    if (!same) {
        list->clear();
        for (const std::string& name : names)
            list->addItem(Utf8ToQString(name));
    }
    list->setEnabled(!names.empty());
    list->setCurrentIndex(current >= 0 && current < list->count() ? current : -1);
}

void TForm1::ProcessMessages() {
    // The blocker is installed on the application object, so it sees events for every object
    // during this one processEvents pass. It lives on the stack and is removed before it goes out
    // of scope.
    TInputBlocker blocker;
    qApp->installEventFilter(&blocker);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&blocker);
}

// The configuration menu: the two fixed items, a separator, then one checkable item per
// configuration with its ID as the tag.
void TForm1::fillConfigMenu() {
    const TConfigMenu& items = workbench_->State().ConfigMenu;
    // The UINT64_MAX start makes the first call build the items, unless the menu's revision
    // happens to equal that value.
    if (items.Revision() == shownConfigMenuRevision_)
        return;
    for (QAction* action : configActions_) {
        PopupMenu_dzwjcon->removeAction(action);
        // deleteLater rather than delete, because this runs from inside an action's own triggered
        // handler through Run, StateChanged and fillConfigMenu. Deleting the sender at once would
        // destroy it while its signal is still being delivered.
        action->deleteLater();
    }
    configActions_.clear();
    Workbench& wb = *workbench_;
    for (size_t i = 0; i < items.size(); ++i) {
        // "name[id]", the name as the window shows it.
        const std::string& caption = items[i].Caption;
        // Example: caption "快速比较[7]" with Id "7" gives the suffix "[7]". The part before it goes
        // through ConfigNameShown and "[7]" is appended. A caption that does not end in its own
        // "[id]" is shown unchanged.
        const std::string suffix = "[" + items[i].Id + "]";
        const bool named = caption.ends_with(suffix);
        QAction* action = PopupMenu_dzwjcon->addAction(
            named ? ConfigNameShown(caption.substr(0, caption.size() - suffix.size())) + Utf8ToQString(suffix)
                  : Utf8ToQString(caption));
        action->setData(Utf8ToQString(items[i].Id));
        action->setCheckable(true);
        action->setChecked(items[i].Checked);
        // The menu's own index, fixed items included.
        const size_t index = ConfigMenuModel::kFixedItemCount + i;
        connect(action, &QAction::triggered, this,
                [this, &wb, index] { Run([&] { wb.Configs().ChooseConfig(index); }); });
        configActions_.push_back(action);
    }
    shownConfigMenuRevision_ = items.Revision();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on either file name box opens a file into that pane. Returning true consumes
    // the event, so the line edit does not also act on it.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == Edit_File_name1 || watched == Edit_File_name2)) {
        Pane pane = watched == Edit_File_name1 ? Pane::File1 : Pane::File2;
        Run([&] { workbench_->Panes().OpenFile(pane); });
        return true;
    }
    if (watched == Panel_con && event->type() == QEvent::Resize) {
        // Keeps the button 5 px from the panel's right edge and 8 px from its top, raised above
        // its siblings. Example: panel width 400 and button width 24 give x = 371. The event then
        // still goes on to the base class.
        btn_pzwj->move(Panel_con->width() - btn_pzwj->width() - 5, 8);
        btn_pzwj->raise();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace pelsora
