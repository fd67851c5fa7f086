// "比较选项" in the window: the dialog set with real clicks and keys, its options kept by the
// workbench and used by the next "比较". The workbooks are those of tests/data/app/options_v0: the
// second one re-typed with noise and six real differences.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/qt/compare_options_ui.h"
#include "app/qt/main_window.h"
#include "compare/settings_record.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

class OptionsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* f : {"A.xls", "B.xls", "Pelsora.con"})
            std::filesystem::copy_file(std::string(PELSORA_TEST_DATA) + "/app/options_v0/" + f, File(f));
        form = std::make_unique<TForm1>(dir.Path());
        ASSERT_TRUE(form->FormCreate());
        ui = form->CompareOptions;
        ASSERT_NE(ui, nullptr);
        QAction* demo = ConfigMenuAction(*form, "000001");
        ASSERT_NE(demo, nullptr);
        demo->trigger();
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string File(const char* name) const { return dir.File(name); }
    static void Tick(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }
    static void Type(QLineEdit* edit, const char* text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    // Types into a cell of the pair table: a double click opens its editor, Enter closes it.
    // The cell is found where the table shows it once the window manager has placed and activated the
    // dialog (its size, and the columns' widths with it, may change until then), and the text is typed
    // into the editor of that very cell.
    void TypeInPairs(int row, int col, const char* text) {
        QTableWidget* t = ui->Pairs;
        ASSERT_TRUE(QTest::qWaitForWindowActive(ui->Dialog));
        QCoreApplication::processEvents();
        const QRect cell = t->visualItemRect(t->item(row, col));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            editor = qobject_cast<QLineEdit*>(t->indexWidget(t->model()->index(row, col)));
            return editor && editor->isVisible();
        })) << "the cell's editor opens";
        QTest::keyClicks(editor, QString::fromUtf8(text));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return t->item(row, col)->text() == QString::fromUtf8(text); }));
    }
    void Ok() {
        auto* buttons = ui->Dialog->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    int DifferCells() {
        const TDezeDataGrid& g = form->Bench().Grid(Pane::File1);
        const TColor differ = ReadMarkColors(form->Bench().SettingsGrid()).Differ;
        int n = 0;
        for (int r = 1; r < g.RowCount(); ++r)
            for (int c = 1; c < g.ColCount(); ++c)
                n += g.CellAt(c, r) && g.CellColor(c, r) == differ;
        return n;
    }

    ProgramDir dir{false};
    std::unique_ptr<TForm1> form;
    TCompareOptionsUi* ui = nullptr;
};

TEST_F(OptionsWindow, TheDialogSetsTheOptionsAndThePairTolerancesOfTheNextRun) {
    ASSERT_TRUE(ui->Button->isVisible());
    QTest::mouseClick(ui->Button, Qt::LeftButton);
    ASSERT_TRUE(ui->Dialog->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui->Dialog));
    for (QCheckBox* box : {ui->IgnoreWidth, ui->IgnoreCase, ui->Trim, ui->IgnoreSpace, ui->ByValue})
        EXPECT_FALSE(box->isChecked());
    ASSERT_EQ(ui->Pairs->rowCount(), 4);  // the configuration's four pair rows
    EXPECT_EQ(ui->Pairs->item(2, 1)->text(), QString("4-D"));

    for (QCheckBox* box : {ui->IgnoreWidth, ui->IgnoreCase, ui->IgnoreSpace})
        Tick(box);
    TypeInPairs(2, 3, "0.005");  // the price pair
    Ok();
    EXPECT_FALSE(ui->Dialog->isVisible());

    Workbench& wb = form->Bench();
    TCompareOptions expected;
    expected.IgnoreWidth = expected.IgnoreCase = expected.IgnoreSpace = true;
    EXPECT_EQ(wb.Settings().CompareOptions(), expected);
    EXPECT_EQ(wb.Settings().PairTolerance(kSetFirstPairRow + 2), (TTolerance{0.005, 0}));
    EXPECT_FALSE(wb.Settings().PairTolerance(kSetFirstPairRow));
    EXPECT_TRUE(wb.Configs().ConfigModified());

    QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton);
    EXPECT_EQ(DifferCells(), 6);

    // Opened again, the dialog shows what is set; cancelled, it changes nothing.
    QTest::mouseClick(ui->Button, Qt::LeftButton);
    EXPECT_TRUE(ui->IgnoreCase->isChecked());
    EXPECT_EQ(ui->Pairs->item(2, 3)->text(), QString("0.005"));
    Tick(ui->ByValue);
    Type(ui->AbsTol, "1");
    QTest::keyClick(ui->Dialog, Qt::Key_Escape);
    EXPECT_EQ(wb.Settings().CompareOptions(), expected);
}

}  // namespace
