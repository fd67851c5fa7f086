/*
 * Binds two per-pane result commands and a recent-files submenu to the workbench, and keeps the
 * recent list in QSettings. The constructor seeds the workbench's recent list from the settings.
 * AddToPaneMenu then creates the items for a pane, and StateChanged refreshes check marks and
 * rebuilds the submenus. Each handler runs a workbench command and then calls ui_.StateChanged, so
 * the whole window follows the change.
 */
#include "app/qt/pane_view_ui.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QStringList>

#include "app/qt/qt_convert.h"
#include "app/qt/translations.h"

namespace pelsora {

TPaneViewUi::TPaneViewUi(QObject* parent, Workbench& workbench, UiPort& ui)
    : QObject(parent), wb_(workbench), ui_(ui) {
    std::vector<std::string> stored;
    for (const QString& path : QSettings().value(kRecentFilesKey).toStringList())
        stored.push_back(ToUtf8(path));
    wb_.Panes().RecentFiles().Assign(stored);
}

void TPaneViewUi::AddToPaneMenu(Pane p, QMenu* menu, QAction* after, QAction* before) {
    const size_t i = PaneIndex(p);
    const QList<QAction*> items = menu->actions();
    // indexOf gives -1 when `after` is not in the menu, making at 0 so the submenu goes first.
    // When `after` is the last item, at equals the size and a null position appends.
    const qsizetype at = items.indexOf(after) + 1;
    RecentFiles[i] = new QMenu(tr("最近打开的文件"), menu);
    menu->insertMenu(at < items.size() ? items[at] : nullptr, RecentFiles[i]);

    AdoptOtherValue[i] = new QAction(tr("采用对方的值"), menu);
    DifferenceRowsOnly[i] = new QAction(tr("只显示差异行"), menu);
    DifferenceRowsOnly[i]->setCheckable(true);
    menu->insertAction(before, AdoptOtherValue[i]);
    menu->insertAction(before, DifferenceRowsOnly[i]);
    menu->insertSeparator(before);
    // The item says why where the current cell has no partner: disabled, the reason as its tip.
    menu->setToolTipsVisible(true);
    // Evaluated each time the menu opens, so it reflects the current cell at that moment. An empty
    // reason enables the item, and its tip is then its own caption.
    connect(menu, &QMenu::aboutToShow, this, [this, p, i] {
        const TText why = wb_.Results().AdoptOtherValueBlocked(p);
        AdoptOtherValue[i]->setEnabled(why.Empty());
        AdoptOtherValue[i]->setToolTip(why.Empty() ? AdoptOtherValue[i]->text() : EngineText(why));
    });
    connect(AdoptOtherValue[i], &QAction::triggered, this, [this, p] {
        wb_.Results().AdoptOtherValue(p);
        ui_.StateChanged();
    });
    // triggered, not toggled: StateChanged sets the check mark from the workbench without a command.
    connect(DifferenceRowsOnly[i], &QAction::triggered, this, [this, p](bool on) {
        wb_.Results().ShowDifferenceRowsOnly(p, on);
        ui_.StateChanged();
    });
}

void TPaneViewUi::StateChanged() {
    for (Pane p : {Pane::File1, Pane::File2}) {
        QAction* filter = DifferenceRowsOnly[PaneIndex(p)];
        if (!filter)
            continue;
        filter->setChecked(wb_.Results().DifferenceRowsOnly(p));
        // The filter can be turned on only once a run exists. It stays enabled while it is on, so
        // it can be switched off again.
        filter->setEnabled(wb_.Results().LastRun() != nullptr || wb_.Results().DifferenceRowsOnly(p));
    }
    FillRecentFiles();
}

void TPaneViewUi::FillRecentFiles() {
    const std::vector<std::string>& items = wb_.Panes().RecentFiles().Items();
    // recentShown_ is false on the first call, which only fills the menus, because the list was
    // just read from the settings. Later calls store the list and rebuild the menus only when it
    // differs from the list last shown.
    if (recentShown_ && items == shownRecent_)
        return;
    // Stored at once, so a second window or a crash later still finds the list.
    if (recentShown_) {
        QStringList paths;
        for (const std::string& path : items)
            paths << Utf8ToQString(path);
        QSettings().setValue(kRecentFilesKey, paths);
    }
    for (Pane p : {Pane::File1, Pane::File2}) {
        QMenu* menu = RecentFiles[PaneIndex(p)];
        if (!menu)
            continue;
        menu->clear();
        for (const std::string& path : items) {
            const QString shown = Utf8ToQString(path);
            QAction* a = menu->addAction(shown);
            // path is captured by value, so each action keeps its own copy even after items
            // changes.
            connect(a, &QAction::triggered, this, [this, p, path] {
                wb_.Panes().OpenRecentFile(p, path);
                ui_.StateChanged();
            });
        }
        menu->setEnabled(!items.empty());
    }
    shownRecent_ = items;
    recentShown_ = true;
}

}  // namespace pelsora
