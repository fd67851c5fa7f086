// The workbench's messages, values with parts, as the window shows them: in English through the
// translation, parts of their own (file names, counts) kept; unchanged in Chinese.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>
#include <string>

#include "app/messages.h"
#include "app/noise_hint.h"
#include "app/qt/translations.h"
#include "app/setup_guard.h"
#include "compare/compare_options.h"
#include "compare/compare_setup.h"
#include "platform/file_error.h"
#include "support/test_files.h"
#include "xlsio/grid_entry.h"
#include "xlsx/formula_cells.h"
#include "xlsx/grid_entry.h"

using namespace pelsora;

namespace {

// One row of a table: the label SCOPED_TRACE shows on a failure, the text as composed, and the
// exact English the window must show; the Chinese expectation is not stored here but taken from
// the text itself.
struct EngineCase {
    const char* name;
    TText text;  // as the workbench composes it
    const char* english;
};

// A summary in which file 1 compared no data rows and file 2 only one, so a single warning has to
// word both cases, "no data rows" and "only 1 row", as the expected English shows.
TRunSummary FewRows() {
    TRunSummary s;
    s.Rows1 = 0;
    s.Rows2 = 1;
    return s;
}

// Ten differing cells, eight of which differ only by options; the option names are given as the
// Chinese forms, and the English expectation lists them translated, one per line with their counts
// 5 and 3.
TNoise Noise() {
    TNoise n;
    n.DifferentCells = 10;
    n.AllOptions = 8;
    n.ByOption = {{"忽略大小写", 5}, {"按数值比较", 3}};
    return n;
}

// A keyed setup with both keys and one pair filled in but no files and no row bounds; the report
// joins each lack with '\r', and its pair line names row 13 in the expected English.
TText SettingsLacking() {
    TCompareSetup setup;
    setup.Mode = kModeKeyed;
    setup.File1.Key1.Text = u"A";
    setup.File2.Key1.Text = u"A";
    setup.Pairs.resize(1);
    setup.Pairs[0].File1.Text = u"B";
    setup.Pairs[0].File2.Text = u"B";
    return CompareReport(setup);
}

// 70000 is past the 16384 columns a sheet has, so CheckColumn records a problem naming the
// translated label and the value; Problems hands it back as a text.
TText KeyColumnBeyondTheSheet() {
    TNumberReader numbers;
    numbers.CheckColumn(70000, TR_FORM("Engine", "文件1的关键列"));
    return numbers.Problems();
}

// Two options on, an absolute tolerance of 0.01 and the relative one left at 0; both tolerances
// appear in parentheses after "Compare by value".
TCompareOptions CaseAndValue() {
    TCompareOptions o;
    o.IgnoreCase = true;
    o.ByValue = true;
    o.Tolerance.Abs = 0.01;
    return o;
}

// Each entry carries its parts a different way: none, a path shown only by its file name, a reason
// on a second line, a path that itself holds "%1" and must come out literally, translated forms
// inside forms, counts, joined status parts, and an AsIs text that is never translated.
const EngineCase kCases[] = {
    {"a message without parts", kMsgNoRun, "There are no comparison results yet; run a comparison first!"},
    {"file name inside", DatabaseMissingMessage("/home/李/数据/Pelsora.con"),
     "The system file Pelsora.con does not exist!"},
    {"file name and a reason on the next line",
     OpenFileFailedText("/tmp/月报 1.xls", EFileError("x", TFileErrorKind::Missing)),
     "Could not open the file! /tmp/月报 1.xls\nThe file does not exist."},
    {"two lines, a name holding %1 in the first", RecentFileMissingMessage("/tmp/a%1b.xlsx"),
     "The file no longer exists: /tmp/a%1b.xlsx\nIt was removed from the recent files."},
    {"translated parts inside a form", AskPruneRowsMessage(true, false),
     "All rows without a marking colour will be deleted from the compared row range of the compare file "
     "(file 1) pane (Undo restores them). Delete them?"},
    {"counts", TText(kStatusDifferenceAt, {3, 17}), "Difference 3 / 17"},
    {"status parts one after another",
     CommaJoined(TText(TR_FORM("Engine", "差异单元格 %1"), {4}),
                 TText(TR_FORM("Engine", "用时 %1 秒"), {"0.25"})),
     "Differing cells 4, took 0.25 s"},
    {"what the settings lack, one after another, a row number inside", SettingsLacking(),
     "File 1 is not set\rFile 2 is not set\rThe first row of file 1 is not set\rThe last row of file 1 is "
     "not set\rThe "
     "first row of file 2 is not set\rThe last row of file 2 is not set\rRow 13: the action is not set"},
    {"an error kind's words then the database's own message",
     FileErrorReasonText(EFileError(TText::AsIs("database is locked (5)"), TFileErrorKind::DatabaseBusy)),
     "The configuration database is in use by another program; try again later: database is locked (5)"},
    {"an error kind's words alone", FileErrorReasonText(EFileError("x", TFileErrorKind::OpenDocument)),
     "This is an OpenDocument spreadsheet (.ods) and cannot be opened directly; open it in LibreOffice "
     "Calc or Excel, save it as an .xlsx workbook, then open that."},
    {"too few rows compared", FewRowsWarning(FewRows()),
     "Note: file 1 compared no data rows, file 2 compared only 1 row. Check the first and last rows of "
     "\"File 1 rows\" and \"File 2 rows\" in the settings sheet (the row after the title row to the last "
     "row)."},
    {"the noise hint, an option per line", NoiseHint(Noise(), TRunSetup{}),
     "Hint: 8 of the 10 differing cells differ only in how they are written; \"Compare options\" can "
     "leave them out:\n  Ignore case: 5\n  Compare by value: 3\n"},
    {"a stored end row short of the data, one line per file",
     ShortRowsQuestion({{1, 21, 59}, {2, 21, 60}}).Question,
     "The data of file 1 go down to row 59, the settings compare only up to row 21.\nThe data of file 2 go "
     "down to row 60, the settings compare only up to row 21.\nCompare down to the last row of the data?"},
    {"the short rows' answer", ShortRowsQuestion({{1, 21, 59}}).AnswerAsSet, "Only up to row 21"},
    {"regions of different sizes, the remedy on its own line", RegionSizesQuestion(4, 3, 5, 3).Question,
     "The two comparison regions differ in size: file 1 has 4 rows × 3 columns, file 2 has 5 rows × 3 "
     "columns.\nThe comparison takes the size of file 1's region, starting at the top-left cell of file 2's "
     "region: extra rows and columns of file 2's region are not compared, missing ones are compared with the "
     "cells outside the region.\nIf rows were inserted or deleted in file 2, turn on Align Rows: it pairs "
     "the "
     "rows of the two regions by their content.\nCompare anyway?"},
    {"a number of the settings sheet", KeyColumnBeyondTheSheet(),
     "file 1 key column \"70000\" is beyond the last column of a sheet (16384)"},
    {"options, one of them with parts of its own", DescribeOptionsText(CaseAndValue()),
     "Ignore case, Compare by value (absolute tolerance 0.01, relative tolerance 0)"},
    {"a text said as it is", TText::AsIs("文件1中的某个说明"), "文件1中的某个说明"},
};

class EngineTexts : public ::testing::Test {
  protected:
    // TearDown runs even when an ASSERT ends a test early, so no installed language is left behind
    // for the next test.
    void TearDown() override { RemoveWindowLanguage(); }
};

// Both loops walk the same table: in English each text must match its literal string, then with
// Chinese installed EngineText must return exactly what the text composes by itself.
TEST_F(EngineTexts, EnglishKeepsTheMessagesOwnPartsAndChineseStaysAsComposed) {
    // Asserted, so that without a translation the English loop does not run and flood the log with
    // Chinese-against-English failures.
    ASSERT_TRUE(InstallWindowLanguage(TUiLanguage::English));
    for (const EngineCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineText(c.text).toStdString(), c.english);
    }
    InstallWindowLanguage(TUiLanguage::Chinese);
    for (const EngineCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineText(c.text).toStdString(), c.text.Chinese());
    }
}

// A message value: its forms in English, its parts as given. The search for "无" (a word the
// translation knows) says "无", and a reader's reason is English as a whole, down to its own parts.
TEST_F(EngineTexts, AMessageValueTranslatesItsFormsAndNeverItsParts) {
    // A reader's reason that is itself a form with a part; the English must translate the words
    // and keep the 5.
    const EFileError damaged(TR_FORM("Engine", "字符串索引越界 (%1)"), {5}, TFileErrorKind::Damaged);
    // A form whose second part is another translated form with its own row number; the sheet name
    // "一月" is a plain part and stays Chinese even in the English message.
    const EFileError tooLarge(TR_FORM("Engine", "工作表 \"%1\" 的%2超出范围 (最多 1048576 行, 16384 列)"),
                              {"一月", TText(TR_FORM("Engine", "第 %1 行"), {1048577})},
                              TFileErrorKind::TooLarge);
    struct Case {
        const char* name;
        TText text;
        const char* english;
    };
    // "无" is a word the translation knows, yet as a part of NotFoundText it is shown as typed.
    const Case cases[] = {
        {"the text searched for", NotFoundText("无"), "\"无\" was not found in the pane."},
        {"a damaged file", OpenFileFailedText("/tmp/月报.xls", damaged),
         "Could not open the file! /tmp/月报.xls\nThe file is damaged and cannot be read: String index out "
         "of "
         "range (5)"},
        {"a part that is a text of its own", OpenFailureReasonText(tooLarge),
         "The file is larger than a sheet can hold: In the sheet \"一月\", row 1048577 is beyond the limits "
         "(at most 1048576 rows, 16384 columns)"},
        // A message value as the reason of another: its forms translated too.
        {"a message within the words of its kind",
         FailureMessageText(
             EFileError(DatabaseDamagedMessage("/tmp/配置.con"), TFileErrorKind::DatabaseDamaged)),
         "The configuration database is damaged or is not a configuration database: The system file 配置.con "
         "is "
         "damaged!"},
    };
    ASSERT_TRUE(InstallWindowLanguage(TUiLanguage::English));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineText(c.text).toStdString(), c.english);
    }
    InstallWindowLanguage(TUiLanguage::Chinese);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineText(c.text).toStdString(), c.text.Chinese());
    }
}

// A text with a count: English for one and for more, the count in plain digits; Chinese as composed.
TEST_F(EngineTexts, ACountTakesItsEnglishForOneOrMore) {
    struct CountCase {
        const char* form;
        int n;
        const char* english;
        const char* chinese;
    };
    // The English form is singular only for 1; 0 and 12345 take the plural, and 12345 keeps plain
    // digits with no grouping separator.
    const CountCase cases[] = {
        {"%n 行", 1, "1 row", "1 行"},
        {"%n 行", 0, "0 rows", "0 行"},
        {"%n 个单元格", 12345, "12345 cells", "12345 个单元格"},
        {"%n 对工作表", 1, "1 sheet pair", "1 对工作表"},
    };
    ASSERT_TRUE(InstallWindowLanguage(TUiLanguage::English));
    for (const CountCase& c : cases)
        EXPECT_EQ(EngineCountText(c.form, c.n).toStdString(), c.english) << c.form << " " << c.n;
    InstallWindowLanguage(TUiLanguage::Chinese);
    for (const CountCase& c : cases)
        EXPECT_EQ(EngineCountText(c.form, c.n).toStdString(), c.chinese) << c.form << " " << c.n;
}

// What a save left out, as the status bar says it: the cells named, counted past ten, by sheet in a
// whole workbook, in English; in Chinese as the writers compose it.
TEST_F(EngineTexts, WhatASaveLeftOutIsToldInTheWindowsLanguage) {
    // Formulas naming a name that no sheet defines: an .xls file does not keep them.
    auto formulas = [](TDezeDataGrid& g, int rows) {
        // Column 1 gets a formula in each row from 1 to rows; each formula names Total, which no
        // sheet defines, so an .xls writer stores the value and lists the cell instead.
        g.SetRowCount(rows + 1);
        g.SetColCount(2);
        for (int r = 1; r <= rows; ++r)
            g.Cells(1, r).SetValue(TZcValue::FromFormula(u"=ROW()+Total"));
    };
    // One, two and twelve formula cells: twelve is past the ten cells a note names, so it says "12
    // cells" and lists A1 to A10 followed by "…".
    TDezeDataGrid one, two, many;
    formulas(one, 1);
    formulas(two, 2);
    formulas(many, 12);
    // A formula longer than a sheet takes: an .xlsx file does not keep it either.
    TZcFormula tooLong;
    // One character longer than an .xlsx cell takes; set on two cells of grid two, which is why
    // the .xlsx note names "cells A1, A2".
    tooLong.Text = u"=" + std::u16string(kMaxXlsxFormulaLength + 1, u'1');
    two.SetCellFormula(1, 1, tooLong);
    two.SetCellFormula(1, 2, tooLong);
    // Holds the saved files for the length of the test.
    test::TempDir dir;
    struct Case {
        const char* name;
        TText note;
        const char* english;
    };
    // Each save returns what it left out as a text; the workbook save puts each sheet's name
    // before its own note and joins the notes with "; ".
    const Case cases[] = {
        {"one cell, .xls", SaveToXls(one, dir.File("one.xls"), u"S"),
         "Saved as values, as an .xls file cannot hold their formulas: cell A1"},
        {"a whole workbook, .xls", SaveSheetsToXls({{&one, u"甲"}, {&many, u"乙"}}, dir.File("two.xls")),
         "甲: Saved as values, as an .xls file cannot hold their formulas: cell A1; 乙: Saved as values, as "
         "an "
         ".xls file cannot hold their formulas: 12 cells (A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, …)"},
        {"two cells, .xlsx", SaveToXlsx(two, dir.File("two.xlsx"), u"S"),
         "Saved as values, as an .xlsx file cannot hold their formulas: cells A1, A2"},
    };
    ASSERT_TRUE(InstallWindowLanguage(TUiLanguage::English));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineText(c.note).toStdString(), c.english);
    }
    InstallWindowLanguage(TUiLanguage::Chinese);
    // Only the workbook note is checked in Chinese; its cells are joined with "、" and the count
    // comes last, "等 12 个单元格".
    EXPECT_EQ(EngineText(cases[1].note).toStdString(),
              "甲：单元格 A1 的公式无法存入 .xls 文件，已存为其值；乙：单元格 "
              "A1、A2、A3、A4、A5、A6、A7、A8、A9、A10 等 "
              "12 个单元格 的公式无法存入 .xls 文件，已存为其值");
}

// Every text of the translation has its English (a text still waiting would show in Chinese in an
// English window), and keeps the parts (%1, %2...) its source puts in; a text with a count (%n) has its
// English for one and for more, each with the count where the source has it.
TEST(Translation, EveryTextIsFinishedAndKeepsItsParts) {
    // Reads the translation file itself, whose path the build supplies, rather than asking an
    // installed translator.
    QFile file(QStringLiteral(PELSORA_TRANSLATION));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Matches %1 to %9, one digit each; %n is checked on its own below.
    static const QRegularExpression part(QStringLiteral("%\\d"));
    // Sorted, so a translation may put its parts in a different order than the source, but it must
    // not lose any or add any.
    auto parts = [](const QString& text) {
        QStringList found;
        for (auto it = part.globalMatch(text); it.hasNext();)
            found << it.next().captured(0);
        found.sort();
        return found;
    };
    // Counts every translation read; requiring more than 100 keeps a wrong or almost empty file
    // from passing with nothing checked.
    int texts = 0;
    QString source;
    // Set at each message element; a message's source comes before its translation, so both belong
    // to the current message when the translation is reached.
    bool numerus = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QStringLiteral("message")) {
            numerus = xml.attributes().value(QStringLiteral("numerus")) == QStringLiteral("yes");
        } else if (xml.name() == QStringLiteral("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QStringLiteral("translation")) {
            const bool unfinished =
                xml.attributes().value(QStringLiteral("type")) == QStringLiteral("unfinished");
            ++texts;
            EXPECT_FALSE(unfinished) << source.toStdString();
            // A plain text must have English that is not empty and has the same parts; continue
            // skips the count handling below.
            if (!numerus) {
                const QString english = xml.readElementText();
                EXPECT_FALSE(english.isEmpty()) << source.toStdString();
                EXPECT_EQ(parts(english), parts(source)) << source.toStdString();
                continue;
            }
            QStringList forms;
            // Reads the numerusform children until the end of the translation element; English
            // needs exactly two, one for a single item and one for more.
            while (xml.readNextStartElement()) {
                EXPECT_EQ(xml.name(), QStringLiteral("numerusform"));
                forms << xml.readElementText();
            }
            EXPECT_EQ(forms.size(), 2) << source.toStdString();
            for (const QString& form : forms) {
                // Each form has %n exactly when the source has it, so the count shows where the
                // source puts it.
                EXPECT_EQ(form.contains(QStringLiteral("%n")), source.contains(QStringLiteral("%n")))
                    << source.toStdString();
                EXPECT_EQ(parts(form), parts(source)) << source.toStdString();
            }
        }
    }
    // A parse error ends the loop early, which would pass silently without this check.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(texts, 100);
}

}  // namespace
