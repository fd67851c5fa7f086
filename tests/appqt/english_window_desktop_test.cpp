// The window in English on a real X server with a window manager: after a quick compare of two files
// whose data is English, nothing the window, its settings sheet, the summary or the HTML report shows is
// Chinese, while the settings sheet keeps its Chinese values (display only) and a list item chosen in
// English stores the Chinese one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/qt/main_window.h"
#include "app/qt/quick_setup_ui.h"
#include "app/qt/run_results_ui.h"
#include "app/qt/status_panel.h"
#include "app/qt/translations.h"
#include "app/qt/workbook_ui.h"
#include "grid/settings_layout.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

constexpr int kSettleMs = 5000;

// Han characters, CJK punctuation ("、", "。") and full-width forms ("：", "，", "（").
const QRegularExpression& Chinese() {
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{2E80}-\\x{2FFF}\\x{3000}-\\x{303F}\\x{3400}-\\x{9FFF}\\x{F900}-\\x{FAFF}"
                       "\\x{FF00}-\\x{FFEF}]"));
    return chinese;
}

void WriteText(const std::string& path, const char* text) {
    std::ofstream(path, std::ios::binary) << text;
}

class DesktopEnglishWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_STREQ(QApplication::platformName().toUtf8().constData(), "xcb")
            << "run through scripts/desktop";
        ASSERT_TRUE(InstallWindowLanguage(TUiLanguage::English));
        // English data: whatever Chinese shows is the window's.
        WriteText(file1, "id,name,amount\r\n1,apple,10\r\n2,pear,20\r\n3,plum,30\r\n");
        WriteText(file2, "id,name,amount\r\n1,apple,10\r\n2,pear,25\r\n4,fig,40\r\n5,kiwi,50\r\n");
        form = std::make_unique<TForm1>(dir.Path());
        {
            DialogScript script;
            ASSERT_TRUE(form->FormCreate());
        }
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kSettleMs));
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RemoveWindowLanguage();
    }
    // The program directory's name is Chinese on purpose (a path is file data): it is left out.
    QString WithoutPaths(QString text) const { return text.remove(QString::fromStdString(dir.Path())); }
    void ExpectEnglish(const QString& where, const QString& text) const {
        EXPECT_FALSE(WithoutPaths(text).contains(Chinese()))
            << where.toStdString() << ": " << text.toStdString();
    }
    // Every text a visible widget of the window shows, the panes' cells aside.
    void ExpectWindowEnglish(QWidget* window) const {
        ExpectEnglish(QStringLiteral("title"), window->windowTitle());
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            const QString name = QString::fromLatin1(w->metaObject()->className());
            if (auto* label = qobject_cast<QLabel*>(w))
                ExpectEnglish(name, label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                ExpectEnglish(name, button->text());
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                ExpectEnglish(name, edit->text());
                ExpectEnglish(name, edit->placeholderText());
            }
            if (auto* list = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < list->count(); ++i)
                    ExpectEnglish(name, list->itemText(i));
        }
    }
    // The list editor of a settings cell opened by a click on its arrow, once its popup shows.
    QComboBox* OpenList(int col, int row) {
        TZcGridView* view = form->Grid_set;
        view->ScrollToCell(col, row);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->DropDownButton(col, row).center());
        QComboBox* list = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                list = qobject_cast<QComboBox*>(view->Editor());
                QWidget* popup = QApplication::activePopupWidget();
                return list && list->view()->isVisible() && popup && popup->windowHandle() &&
                       popup->windowHandle()->isExposed();
            },
            kSettleMs);
        return shown ? list : nullptr;
    }
    Workbench& Wb() { return form->Bench(); }

    ProgramDir dir;
    std::string file1 = dir.File("before.csv"), file2 = dir.File("after.csv");
    std::unique_ptr<TForm1> form;
};

TEST_F(DesktopEnglishWindow, NoChineseOutsideFileDataAndTheSheetStoresItsOwnValues) {
    {
        DialogScript script({QString::fromStdString(file1), QString::fromStdString(file2)});
        script.clicks = {DialogScript::kEnter, DialogScript::kEnter, DialogScript::kEnter};
        QTest::mouseClick(form->QuickSetup->QuickCompare, Qt::LeftButton);
        for (const QString& question : script.questions)
            ExpectEnglish(QStringLiteral("question"), question);
        for (const QString& message : script.messages)
            ExpectEnglish(QStringLiteral("message"), message);
    }
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->RunResults->SummaryDialog->isVisible(); }, kSettleMs));

    // The main window and the summary; the quick set-up's name is the program's, shown in English.
    ExpectWindowEnglish(form.get());
    EXPECT_EQ(form->Edit_CON_NAME->text(), U("Quick compare"));
    EXPECT_EQ(Wb().State().ConfigName, "快速比较");
    ExpectWindowEnglish(form->RunResults->SummaryDialog);
    EXPECT_TRUE(form->RunResults->SummaryLabel->text().contains(U("Compare mode: Keyed compare")))
        << form->RunResults->SummaryLabel->text().toStdString();

    // The settings sheet: every shown cell in English; the sheet itself keeps its Chinese.
    TDezeDataGrid& set = Wb().SettingsGrid();
    for (int row = 1; row < set.RowCount(); ++row) {
        if (!set.Rows(row).Visible())
            continue;
        for (int col = 1; col <= kSetColLast; ++col)
            ExpectEnglish(QStringLiteral("settings cell %1,%2").arg(col).arg(row),
                          form->Grid_set->ShownText(col, row));
    }
    EXPECT_EQ(form->Grid_set->ShownText(kSetColFirst, kSetRowMode), U("Keyed compare"));
    EXPECT_EQ(form->Grid_set->ShownText(kSetColFirst, kSetRowRangeHeadings), U("First"));
    EXPECT_EQ(set.Cells(kSetColFirst, kSetRowMode).AsString(), u"列式比较");
    ASSERT_GT(set.RowCount(), kSetFirstPairRow);

    // A pair action chosen by its English name stores the Chinese one.
    QComboBox* list = OpenList(kPairColAction, kSetFirstPairRow);
    ASSERT_NE(list, nullptr);
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    EXPECT_EQ(items, QStringList({U("Update file 1"), U("Update file 2"), U("Mark file 1"), U("Mark file 2"),
                                  U("Annotate file 1"), U("Annotate file 2")}));
    const int update2 = list->findText(U("Update file 2"));
    QAbstractItemView* view = list->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(update2, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Grid_set->Editor() == nullptr; }, kSettleMs));
    EXPECT_EQ(set.Cells(kPairColAction, kSetFirstPairRow).AsString(), u"更新文件2");
    EXPECT_EQ(form->Grid_set->ShownText(kPairColAction, kSetFirstPairRow), U("Update file 2"));

    // The HTML report, under an English name; plural forms follow the counts.
    const QString report = QString::fromStdString(dir.File("report.html"));
    {
        DialogScript script({report});
        form->RunResults->ExportReport->trigger();
        ASSERT_EQ(script.presetFiles.size(), 1u);
        EXPECT_TRUE(script.presetFiles[0].endsWith(U("/before_difference_report.html")))
            << script.presetFiles[0].toStdString();
        for (const QString& message : script.messages)
            ExpectEnglish(QStringLiteral("message"), message);
    }
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    ExpectEnglish(QStringLiteral("report"), html);
    EXPECT_TRUE(html.contains(U("<html lang=\"en\">")));
    EXPECT_TRUE(html.contains(U("<h1>Difference report</h1>")));
    // One changed amount, one row only in file 1, two only in file 2.
    EXPECT_TRUE(html.contains(U("amount(C): 1 difference</summary>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(U(": 1 row</summary>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(U(": 2 rows</summary>"))) << html.toStdString();

    // "按标题配对" offers the pair actions by their English names; the one clicked is stored in Chinese.
    {
        DialogScript script;
        script.clicks = {U("Mark file 2")};
        QTest::mouseClick(form->QuickSetup->PairByTitles, Qt::LeftButton);
        ASSERT_EQ(script.questions.size(), 1u);
        ExpectEnglish(QStringLiteral("question"), script.questions[0]);
        for (const QString& message : script.messages)
            ExpectEnglish(QStringLiteral("message"), message);
    }
    EXPECT_EQ(set.Cells(kPairColAction, kSetFirstPairRow).AsString(), u"文件2设置颜色");
}

// A file that a reader finds damaged is told wholly in English: the kind's words and the reader's own
// message, only the file's name as it is. A search for a text that is a Chinese word ("无", also a word
// the translation knows) says the text as typed.
TEST_F(DesktopEnglishWindow, AReadersFailureAndAFailedSearchAreToldInEnglish) {
    const std::string damaged = dir.File("损坏.xlsx");
    {
        std::ifstream in(std::string(PELSORA_TEST_DATA) + "/xlsx/faults/string_index_past_table.xlsx",
                         std::ios::binary);
        std::ofstream(damaged, std::ios::binary) << in.rdbuf();
    }
    {
        DialogScript script({QString::fromStdString(file1), QString::fromStdString(damaged)});
        script.clicks = {DialogScript::kEnter, DialogScript::kEnter, DialogScript::kEnter};
        QTest::mouseClick(form->QuickSetup->QuickCompare, Qt::LeftButton);
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_EQ(script.icons.at(0), QMessageBox::Critical);
        const QString message = script.messages[0];
        EXPECT_TRUE(
            message.startsWith(U("Could not open the file! ") + QString::fromStdString(damaged) + U("\n")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(
            U("The file is damaged and cannot be read: The cell B1 of the sheet \"Sheet1\" refers to shared "
              "string number 5 (counting from 0), but the shared string table has only 2")))
            << message.toStdString();
        // The file's name is file data: "损坏" stays.
        ExpectEnglish(QStringLiteral("message"), QString(message).remove(QString::fromStdString(damaged)));
    }
    {
        DialogScript script;
        script.textAnswers = {QString::fromUtf8("无")};
        form->Excel1->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Excel1->hasFocus(); }, kSettleMs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script.messages.empty(); }, kSettleMs));
        EXPECT_EQ(script.messages[0], QString::fromUtf8("\"无\" was not found in the pane."));
    }
}

// "比较" of a new configuration with nothing set up: the validation report names what is missing, in English
// line by line.
TEST_F(DesktopEnglishWindow, TheValidationReportIsToldInEnglish) {
    DialogScript script;
    script.clicks = {DialogScript::kEnter, DialogScript::kEnter};
    form->PopupMenu_dzwjcon->actions().front()->trigger();  // "增加比较配置"
    QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.messages.empty(); }, kSettleMs));
    for (const QString& message : script.messages)
        ExpectEnglish(QStringLiteral("message"), message);
    EXPECT_TRUE(script.messages.back().contains(U("File 1 is not set")))
        << script.messages.back().toStdString();
}

// "比较整个工作簿" of two text files of one name in two folders: the pair list beside the panes says its
// line in English, the sheets' names (the files') as they are.
TEST_F(DesktopEnglishWindow, TheWholeWorkbooksPairListIsInEnglish) {
    std::filesystem::create_directories(dir.File("old"));
    std::filesystem::create_directories(dir.File("new"));
    const std::string old = dir.File("old/data.csv"), now = dir.File("new/data.csv");
    std::filesystem::copy_file(file1, old);
    std::filesystem::copy_file(file2, now);
    Wb().SetFileName(Pane::File1, old);
    Wb().SetFileName(Pane::File2, now);
    ASSERT_TRUE(Wb().Panes().LoadWorkbook(Pane::File1, old, 0));
    ASSERT_TRUE(Wb().Panes().LoadWorkbook(Pane::File2, now, 0));
    form->StateChanged();
    DialogScript script;
    QListWidget* list = form->Workbooks->PairList;
    QTest::mouseClick(form->Workbooks->CompareWorkbooks, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && list->count() > 0; }, kSettleMs));
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith(U("data.csv = data.csv: ")) &&
                list->item(0)->text().endsWith(U(" differences")))
        << list->item(0)->text().toStdString();
    ExpectEnglish(QStringLiteral("pair list"), list->item(0)->text());
}

// The demo's configuration, named by the program, is listed and shown in English and stays stored as
// it was named; loading it shows its settings in English.
class EnglishDemoWindow : public DemoWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(InstallWindowLanguage(TUiLanguage::English));
        DemoWindowTest::SetUp();
    }
    void TearDown() override {
        DemoWindowTest::TearDown();
        RemoveWindowLanguage();
    }
};

TEST_F(EnglishDemoWindow, TheDemoConfigurationsNameIsShownInEnglishAndStoredAsNamed) {
#ifndef PELSORA_MAKE_DEMO_DB
    GTEST_SKIP() << "the build makes no demo database";
#endif
    QAction* demo = ConfigMenuAction(*form, "000001");
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->text(), U("Sample configuration[000001]"));
    {
        DialogScript script;
        demo->trigger();
    }
    EXPECT_EQ(form->Edit_CON_NAME->text(), U("Sample configuration"));
    EXPECT_EQ(form->Bench().State().ConfigName, "示例配置");
    EXPECT_EQ(form->Grid_set->ShownText(kSetColLabel, kSetRowFile1Cols), U("File 1 key columns"));
    EXPECT_EQ(form->Bench().SettingsGrid().Cells(kSetColLabel, kSetRowFile1Cols).AsString(),
              u"文件1关键字段列");
}

// A status text too long for its panel is cut after a whole word, never inside one.
TEST(StatusPanelText, ACutTextEndsWithAWholeWord) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    const QString text = U("Differing cells 4, Unmatched 1 / 2, 7 in all, took 0.25 s");
    EXPECT_EQ(FitAtWord(text, metrics, metrics.horizontalAdvance(text)), text);
    for (int width = metrics.horizontalAdvance(U("Differing…")); width < metrics.horizontalAdvance(text);
         width += 7) {
        const QString shown = FitAtWord(text, metrics, width);
        SCOPED_TRACE(shown.toStdString());
        ASSERT_TRUE(shown.endsWith(U("…")));
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
        const QString kept = shown.chopped(1);
        // What is kept ends where a word of the text ends.
        EXPECT_TRUE(text.startsWith(kept));
        const QChar next = text[kept.size()];
        EXPECT_TRUE(next.isSpace() || next == ',') << "cut inside a word";
    }
    // Chinese has no blanks: it is cut after a character.
    const QString chinese = U("此单元格不能直接输入：请在文件1或文件2窗格上点击右键菜单设置");
    const QString shown = FitAtWord(chinese, metrics, metrics.horizontalAdvance(chinese) / 2);
    EXPECT_TRUE(chinese.startsWith(shown.chopped(1)));
    EXPECT_GT(shown.size(), 5);
}

}  // namespace
namespace {

// The English captions are longer than the Chinese ones: the window still fits a 1024-wide screen, its
// buttons whole.
TEST_F(DesktopEnglishWindow, TheWindowFitsA1024WideScreen) {
    EXPECT_LE(form->minimumSizeHint().width(), 1024);
    form->resize(1024, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->width() == 1024; }, kSettleMs));
    for (auto* button : form->Panel_Top->findChildren<QAbstractButton*>()) {
        if (button->isVisible())
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
}

}  // namespace
