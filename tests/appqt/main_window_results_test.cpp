// After a comparison in the window: the summary, the way from one marked cell to the next by keys,
// buttons and the pane menu, and the report export, driven by real input events.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "app/qt/run_results_ui.h"
#include "compare/settings_record.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"
#include "support/demo_database.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

#ifdef PELSORA_MAKE_DEMO_DB

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// While it lives, answers what opens: message boxes are accepted and kept, a file dialog takes the
// file name given, a popup menu is handed to onPopup.
class Answers {
  public:
    Answers() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }
    std::vector<QString> messages;
    std::optional<QString> file;
    std::function<void(QMenu*)> onPopup;

  private:
    void Answer() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && onPopup) {
            auto handle = std::move(onPopup);
            handle(menu);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.push_back(box->text());
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!file) {
                dialog->reject();
                return;
            }
            dialog->selectFile(*file);
            static_cast<QDialog*>(dialog)->accept();
        }
    }
    QTimer timer_;
};

// The window on the demo database with configuration 000001 compared by a click on "比较".
class ResultsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        TDezeDataGrid set;
        BuildSettingsTemplate(set);
        SaveToFile(set, File("baseset.con"), 1);
        ASSERT_TRUE(test::MakeStockDemoDatabase(PELSORA_MAKE_DEMO_DB, File("Pelsora.con")));
        form = std::make_unique<TForm1>(dir.path().toStdString());
        ASSERT_TRUE(form->FormCreate());
        // On a desktop the window manager activates the window a moment after it shows; keys before
        // that reach no window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        results = form->RunResults;
        ASSERT_NE(results, nullptr);
        for (QAction* a : form->PopupMenu_dzwjcon->actions()) {
            if (a->text().contains("000001"))
                a->trigger();
        }
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string File(const char* name) const { return dir.path().toStdString() + "/" + name; }
    void Compare() { QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton); }
    // Clicks a visible data cell of the pane, which gives it the focus.
    void ClickCell(TZcGridView* view, int col, int row) {
        view->ScrollToCell(col, row);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->CellRect(col, row).center());
    }
    static std::pair<int, int> Current(const TDezeDataGrid& g) {
        return {g.Selection().CurCol, g.Selection().CurRow};
    }
    // The cells in the run's differ or no-partner colour, row by row.
    std::vector<std::pair<int, int>> Marked(const TDezeDataGrid& g) {
        const TMarkColors colors = ReadMarkColors(form->Bench().SettingsGrid());
        std::vector<std::pair<int, int>> out;
        for (int r = 1; r < g.RowCount(); ++r)
            for (int c = 1; c < g.ColCount(); ++c)
                if (g.CellAt(c, r) &&
                    (g.CellColor(c, r) == colors.Differ || g.CellColor(c, r) == colors.NoPartner))
                    out.push_back({c, r});
        return out;
    }

    QTemporaryDir dir{QDir::tempPath() + U("/结果-XXXXXX")};
    std::unique_ptr<TForm1> form;
    TRunResultsUi* results = nullptr;
    Answers answers;
};

TEST_F(ResultsWindow, AfterTheRunTheStatusBarAndTheSummaryShowTheCounts) {
    for (QToolButton* b : {results->NextButton, results->PreviousButton, results->ExportButton})
        EXPECT_FALSE(b->isEnabled());
    Compare();
    ASSERT_TRUE(answers.messages.empty()) << answers.messages.front().toStdString();
    for (QToolButton* b : {results->NextButton, results->PreviousButton, results->ExportButton})
        EXPECT_TRUE(b->isEnabled());
    // 7 differing cells and 5 rows without a partner: 12 stops, however many cells those rows colour.
    EXPECT_TRUE(form->StatusPanels[1]->text().startsWith(U("差异单元格 7，无对应 2 / 3，共 12 处，用时 ")))
        << form->StatusPanels[1]->text().toStdString();
    EXPECT_EQ(form->StatusPanels[2]->text(), U("差异 0 / 12"));
    ASSERT_TRUE(results->SummaryDialog->isVisible());
    for (const char* line : {"文件1比较行数：30", "文件2比较行数：31", "匹配行数：文件1 28 行，文件2 28 行",
                             "差异处数：12", "差异单元格数：7", "单价(E) / 单价(E)：3",
                             "文件1中无对应的行：2", "文件2中无对应的行：3", "追加到文件1的行：3"})
        EXPECT_TRUE(results->SummaryLabel->text().contains(U(line)))
            << results->SummaryLabel->text().toStdString();

    // Closed, it opens again from its button.
    QTest::mouseClick(results->SummaryDialog->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_FALSE(results->SummaryDialog->isVisible());
    QTest::mouseClick(results->SummaryButton, Qt::LeftButton);
    EXPECT_TRUE(results->SummaryDialog->isVisible());
}

// F3 visits each differing cell once and each row without a partner once (at its key), whatever
// number of its cells carry the colour; every stop of this run has its place in file 1 (file 2's rows
// without a partner were appended there).
TEST_F(ResultsWindow, F3AndShiftF3WalkTheStopsOfTheRunInBothPanes) {
    Compare();
    TDezeDataGrid& file1 = form->Bench().Grid(Pane::File1);
    const TMarkColors colors = ReadMarkColors(form->Bench().SettingsGrid());
    std::set<std::pair<int, int>> expected;
    for (const auto& [col, row] : Marked(file1))
        expected.insert(file1.CellColor(col, row) == colors.Differ ? std::pair(col, row) : std::pair(1, row));
    ASSERT_EQ(expected.size(), 12u);
    ClickCell(form->Excel1, 1, 1);
    std::vector<std::pair<int, int>> visited;
    for (size_t k = 0; k < expected.size(); ++k) {
        QTest::keyClick(form->Excel1, Qt::Key_F3);
        visited.push_back(Current(file1));
        EXPECT_EQ(form->StatusPanels[2]->text(), U("差异 ") + QString::number(k + 1) + " / 12");
        // Scrolled into view.
        const QRect cell = form->Excel1->CellRect(visited.back().first, visited.back().second);
        EXPECT_TRUE(form->Excel1->viewport()->rect().intersects(cell)) << k;
    }
    EXPECT_EQ(std::set(visited.begin(), visited.end()), expected);
    QTest::keyClick(form->Excel1, Qt::Key_F3);  // wraps to the first
    EXPECT_EQ(Current(file1), visited.front());
    QTest::keyClick(form->Excel1, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Current(file1), visited.back());
    QTest::mouseClick(results->PreviousButton, Qt::LeftButton);
    EXPECT_EQ(Current(file1), visited[visited.size() - 2]);
    QTest::mouseClick(results->NextButton, Qt::LeftButton);
    EXPECT_EQ(Current(file1), visited.back());

    // From file 2 the walk goes on from its current cell, and file 1 shows the same stop beside it.
    ClickCell(form->Excel2, 1, 1);
    QTest::keyClick(form->Excel2, Qt::Key_F3);
    TDezeDataGrid& file2 = form->Bench().Grid(Pane::File2);
    EXPECT_NE(Current(file2), std::pair(1, 1));
    EXPECT_EQ(file1.CellColor(Current(file1).first, Current(file1).second), colors.Differ);
    for (TZcGridView* view : {form->Excel1, form->Excel2}) {
        const TDezeDataGrid& g = view == form->Excel1 ? file1 : file2;
        EXPECT_TRUE(view->viewport()->rect().intersects(view->CellRect(Current(g).first, Current(g).second)));
    }
    EXPECT_TRUE(answers.messages.empty());
}

// Ctrl+Z takes the run back and its results with it: no counts, no stops, no report, no summary.
TEST_F(ResultsWindow, UndoingTheRunTakesItsResultsAway) {
    Compare();
    ASSERT_TRUE(results->SummaryDialog->isVisible());
    ASSERT_TRUE(FocusWindow(*form));
    ClickCell(form->Excel1, 1, 1);
    QTest::keyClick(form->Excel1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->StatusPanels[1]->text(), QString());
    EXPECT_EQ(form->StatusPanels[2]->text(), QString());
    EXPECT_FALSE(results->SummaryDialog->isVisible());
    for (QToolButton* b : {results->NextButton, results->PreviousButton, results->ExportButton})
        EXPECT_FALSE(b->isEnabled());
    QTest::keyClick(form->Excel1, Qt::Key_F3);
    EXPECT_EQ(Current(form->Bench().Grid(Pane::File1)), std::pair(1, 1));
    EXPECT_TRUE(answers.messages.empty());
}

TEST_F(ResultsWindow, ThePaneMenuMovesInThePaneItWasOpenedOn) {
    Compare();
    TDezeDataGrid& file1 = form->Bench().Grid(Pane::File1);
    const auto marked = Marked(file1);
    ASSERT_GT(marked.size(), 2u);
    // From the middle of file 1 the next stop is the next marked cell below; from file 2's top it would
    // be the first stop of the run.
    const int middle = marked[marked.size() / 2].second;
    const auto below = std::find_if(marked.begin(), marked.end(), [&](auto m) { return m.second > middle; });
    ASSERT_NE(below, marked.end());
    ClickCell(form->Excel2, 1, 1);  // the focus is in file 2 until the menu opens on file 1
    const int lastCol = file1.ColCount() - 1;
    ClickCell(form->Excel1, lastCol, middle);
    answers.onPopup = [this](QMenu* menu) {
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(results->NextDifference).center());
    };
    const QPoint at = form->Excel1->CellRect(lastCol, middle).center();
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, form->Excel1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form->Excel1->viewport(), &open);
    EXPECT_EQ(Current(file1).second, below->second);
}

TEST_F(ResultsWindow, ExportButtonWritesTheReportChosenInTheDialog) {
    Compare();
    answers.file = QString::fromStdString(File("差异.csv"));
    QTest::mouseClick(results->ExportButton, Qt::LeftButton);
    EXPECT_EQ(answers.messages, std::vector<QString>{U("差异报告已保存到：") + answers.file.value()});
    QFile csv(answers.file.value());
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF文件1,")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("\r\n配置,示例配置（000001）\r\n"));
    EXPECT_TRUE(text.contains("\r\n\r\nkind,row1,row2,key1,key2,col1,col2,text1,text2,title1,title2,"));
    EXPECT_EQ(text.count("\nchanged,"), 7);
}

#endif

}  // namespace
