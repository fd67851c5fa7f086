// The window's layout on a small screen, on a real X server with a window manager (scripts/desktop):
// the settings sheet keeps its first column in view, a cut pair action shows its whole text, loading a
// configuration never widens the window, and the status bar gives each text its room.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <filesystem>
#include <memory>
#include <string>

#include "app/messages.h"
#include "app/qt/main_window.h"
#include "app/qt/status_panel.h"
#include "grid/settings_layout.h"
#include "support/workbench_state.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

constexpr int kSettleMs = 10000;

class DesktopWindowLayout : public DesktopPriceListTest {
  protected:
    // The window as on a 1024 x 700 screen, with a new configuration and one pair row.
    void SmallWindowWithAPairRow() {
        form->resize(1024, 700);
        form->N_AddConfig->trigger();
        form->N_AddPairRow->trigger();
        form->StateChanged();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->width() == 1024; }, kSettleMs));
    }
    static QAbstractItemView* OpenedPopup(QComboBox* box) {
        auto mapped = [box] {
            QWidget* popup = QApplication::activePopupWidget();
            return box->view()->isVisible() && popup && popup->windowHandle() &&
                   popup->windowHandle()->isExposed();
        };
        return QTest::qWaitFor(mapped, kSettleMs) ? box->view() : nullptr;
    }
};

// At 1024 x 700 the settings sheet is a little wider than its view. Every list of the sheet, closed
// with Escape or with a choice, and a click in the 终止 column leave it where it was: its first
// column whole in view.
TEST_F(DesktopWindowLayout, TheSettingsSheetKeepsItsFirstColumnInView) {
    SmallWindowWithAPairRow();
    TZcGridView* sheet = form->Grid_set;
    TDezeDataGrid& set = Wb().SettingsGrid();
    QScrollBar* sideways = sheet->horizontalScrollBar();
    ASSERT_EQ(sideways->value(), 0);
    auto firstColumnSeen = [&](int row) {
        return sideways->value() == 0 &&
               sheet->CellRect(kSetColLabel, row).left() == sheet->Layout().FrozenWidth();
    };

    int lists = 0;
    for (int row = kSetRowMode; row < set.RowCount(); ++row) {
        for (int col = kSetColLabel; col <= kSetColLast; ++col) {
            if (!sheet->IsListCell(col, row) || !sheet->CanEdit(col, row) ||
                sheet->CellRect(col, row).isEmpty())
                continue;
            ++lists;
            for (bool choose : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "list (" << col << ", " << row << ")" << (choose ? " chosen" : ""));
                QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  sheet->DropDownButton(col, row).center());
                auto* list = qobject_cast<QComboBox*>(sheet->Editor());
                ASSERT_NE(list, nullptr) << "the arrow opened the list";
                QAbstractItemView* popup = OpenedPopup(list);
                ASSERT_NE(popup, nullptr);
                QTest::keyClick(popup, choose ? Qt::Key_Return : Qt::Key_Escape);
                ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->Editor() == nullptr; }, kSettleMs));
                QCoreApplication::processEvents();
                EXPECT_TRUE(firstColumnSeen(row)) << "scrolled to " << sideways->value();
            }
        }
    }
    EXPECT_GE(lists, 2) << "the mode and the pair action";

    for (int row : {kSetRowFile1Rows, kSetRowFile2Rows, kSetRowFile1Cols, kSetRowFile2Cols}) {
        SCOPED_TRACE(row);
        const QRect end = sheet->CellRect(kSetColLast, row);
        ASSERT_FALSE(end.isEmpty());
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier, end.center());
        EXPECT_EQ(set.Selection().CurCol, kSetColLast);
        EXPECT_TRUE(firstColumnSeen(row)) << "scrolled to " << sideways->value();
    }
}

// The arrow of the pair action covers the end of "文件1设置颜色": resting the mouse on it tells the whole
// action.
TEST_F(DesktopWindowLayout, ACutPairActionShowsItsWholeTextAsTooltip) {
    SmallWindowWithAPairRow();
    TZcGridView* sheet = form->Grid_set;
    const QRect cell = sheet->CellRect(kPairColAction, kSetFirstPairRow);
    const QString action = sheet->ShownText(kPairColAction, kSetFirstPairRow);
    ASSERT_EQ(action, U("文件1设置颜色"));
    const QPoint at = cell.topLeft() + QPoint(4, cell.height() / 2);
    QTest::mouseMove(sheet->viewport(), at);
    // What Qt sends once the mouse has rested there (the wait itself is no part of the test).
    QHelpEvent help(QEvent::ToolTip, at, sheet->viewport()->mapToGlobal(at));
    QApplication::sendEvent(sheet->viewport(), &help);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, kSettleMs)) << "no tooltip";
    EXPECT_EQ(QToolTip::text(), action);
    QToolTip::hideText();
}

// A configuration whose files have long names loads into a 1024 x 700 window without widening it:
// the file names above the panes are cut (whole in their tooltips).
TEST_F(DesktopWindowLayout, LoadingAConfigurationNeverWidensTheWindow) {
    SmallWindowWithAPairRow();
    const std::string folder =
        dir.File("二〇二六年十二月全国各地区分公司门店商品价目表（含税价、会员价与促销价）");
    std::filesystem::create_directory(folder);
    const std::string longName =
        folder + "/全国各地区分公司门店商品价目表（含税价、会员价与促销价）最终核对版本.xls";
    std::filesystem::copy_file(file1, longName);
    {
        DialogScript script;
        Wb().Panes().OpenFileInPane(Pane::File1, longName);
        Wb().Panes().OpenFileInPane(Pane::File2, longName);
        form->StateChanged();
        QTest::mouseClick(form->btn_SaveSetMsg, Qt::LeftButton);
        ASSERT_EQ(script.messages.size(), 1u);
    }
    const QString id = QString::fromStdString(Wb().State().ConId);
    QAction* item = ConfigMenuAction(*form, id.toUtf8().constData());
    ASSERT_NE(item, nullptr);
    const int width = form->width();
    {
        DialogScript script;
        EXPECT_TRUE(ClickMenuItem(
            form->PopupMenu_dzwjcon, item, [&] { QTest::mouseClick(form->AdvRepeatButton1, Qt::LeftButton); },
            kSettleMs));
    }
    ASSERT_EQ(form->filename1->text(), QString::fromStdString(longName));
    QTest::qWait(200);  // a layout that would widen the window does so on the next turns of the loop
    EXPECT_EQ(form->width(), width);
    EXPECT_LE(form->minimumSizeHint().width(), 1024);
    EXPECT_LE(form->frameGeometry().width(), form->screen()->availableGeometry().width());
    auto* name = static_cast<TStatusPanel*>(form->filename1);
    EXPECT_NE(name->ShownText(), name->text()) << "cut, whole in the tooltip";
}

// After a run the counts in the middle of the status bar show whole beside "差异 x / y", in Chinese and
// as a save note; the configuration file's panel is what gives way.
TEST_F(DesktopWindowLayout, StatusBarTextsGetTheirRoom) {
    SmallWindowWithAPairRow();
    auto* counts = static_cast<TStatusPanel*>(form->StatusPanels[1]);
    auto* place = static_cast<TStatusPanel*>(form->StatusPanels[2]);
    auto* config = static_cast<TStatusPanel*>(form->StatusPanels[0]);
    // As long as the counts of a keyed run grow.
    test::WritableState(Wb()).StatusText[1] =
        "差异单元格 12345，无对应 1234 / 5678，共 24690 处，用时 123.45 秒";
    test::WritableState(Wb()).StatusText[2] = "差异 12345 / 24690";
    form->StateChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts->ShownText() == counts->text(); }, kSettleMs))
        << counts->ShownText().toStdString();
    EXPECT_EQ(place->ShownText(), place->text());
    EXPECT_LE(counts->geometry().right(), place->geometry().left()) << "side by side, not over each other";
    EXPECT_FALSE(config->text().isEmpty());
    EXPECT_EQ(form->width(), 1024);
}

}  // namespace
