// Delimited text in the panes: opened by content, named after the file, saved back as it came or as
// the person chooses, stored in configurations and compared against workbooks.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/workbench.h"
#include "app/workbook_files.h"
#include "app_env.h"
#include "cli/compare_cli.h"
#include "csv/grid_entry.h"
#include "scripted_ui.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// The bytes of a small pane in a format.
std::string StatementBytes(const TCsvFormat& format) {
    // Every call builds the same pane, so two calls with the same format give the same bytes, and
    // a saved file can be compared with StatementBytes of the format it should have.
    TDezeDataGrid grid;
    grid.SetFixedRowCount(1);
    grid.SetFixedColCount(1);
    grid.Cells(1, 1).SetAsString(u"户名");
    grid.Cells(2, 1).SetAsString(u"金额");
    grid.Cells(1, 2).SetAsString(u"张三");
    // A number cell, not text, so the bytes show how the format writes a negative decimal.
    grid.EnsureCell(2, 2).SetNumber(-12.5);
    return CsvBytesFromGrid(grid, format);
}

std::string Write(const TempDir& dir, const std::string& name, const std::string& bytes) {
    // Binary mode writes the bytes unchanged, with no line-end translation.
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    return dir.File(name);
}

class DelimitedText : public ::testing::Test {
  protected:
    void SetUp() override { wb.Settings().ResetSettings(); }
    ScriptedUi ui;
    Workbench wb{ui, TemplateDir()};
    TempDir dir;
};

TEST_F(DelimitedText, APaneOpensTextByContentNamesItsSheetAfterTheFileAndShowsTheGridsOwnLook) {
    // GBK with semicolons, not the default TCsvFormat, so a correct read shows the encoding and
    // separator were found from the content.
    const TCsvFormat gbk{TCsvEncoding::Gb18030, u';'};
    // Text under a workbook's name is read as text too: the first bytes decide.
    for (const char* name : {"bank.csv", "bank.xls"}) {
        SCOPED_TRACE(name);
        // The queued path answers the file dialog that OpenFile shows.
        ui.FileAnswers.push_back(Write(dir, name, StatementBytes(gbk)));
        wb.Panes().OpenFile(Pane::File1);
        EXPECT_TRUE(ui.Errors.empty()) << ui.Errors[0];
        EXPECT_EQ(wb.State().SheetNames[0], std::vector<std::string>{name});
        EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 2).AsString(), u"张三");
        EXPECT_EQ(wb.Grid(Pane::File1).Cells(2, 2).ValueType(), zvtNumber);
        // Style id 0 and a white grid: a text file brings no styles of its own.
        EXPECT_EQ(wb.Grid(Pane::File1).CellAt(1, 1)->StyleId(), 0u) << "no styles";
        EXPECT_EQ(wb.Grid(Pane::File1).Color(), kColorWhite);
    }
    // A text file has one sheet.
    ui.FileAnswers.push_back(dir.File("bank.csv"));
    wb.Panes().OpenFile(Pane::File1);
    // Sheet 1 does not exist in a text file, so choosing it gives the missing-sheet error.
    wb.Panes().ChooseSheet(Pane::File1, 1);
    EXPECT_EQ(ui.Errors, std::vector<std::string>{"打开文件错误！" + dir.File("bank.csv") +
                                                  "\n工作簿中没有这个 Sheet 编号的工作表。"});
    EXPECT_EQ(wb.State().SheetNames[0], std::vector<std::string>{"bank.csv"})
        << "the chooser still offers sheet 0";
}

TEST_F(DelimitedText, BadTextSaysWhyUnderATextNameAndIsNoWorkbookUnderAWorkbooksName) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string why;
    };
    // Binary bytes, bytes that are valid in none of UTF-8, UTF-16 and GB18030, a 40000-character
    // field over the 32767-character cell limit, and binary bytes under a workbook's name, which
    // get the workbook message instead of a text one.
    const Case cases[] = {
        {"binary.csv", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
         "这个文件不是能读取的文本文件：文件不是文本文件 (含有二进制数据)，无法作为 CSV 打开: \"" +
             dir.File("binary.csv") + "\""},
        {"latin.txt", "caf\xE9,na\xEFve\xFF\n",
         "这个文件不是能读取的文本文件：文件的编码无法识别 (不是有效的 UTF-8、UTF-16 或 GB18030 "
         "文本)，无法作为 CSV 打开: \"" +
             dir.File("latin.txt") + "\""},
        {"long.csv", "a,\"" + std::string(40000, 'x') + "\"\n",
         "文件超出了表格的范围：文件第 1 行第 2 列的字段有 40000 个字符，超过单元格的上限 32767 个字符: \"" +
             dir.File("long.csv") + "\""},
        {"binary.xls", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "这个文件不是 Excel 工作簿。"},
    };
    // The pane keeps what it showed.
    const int shownRows = wb.Grid(Pane::File2).RowCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Errors.clear();
        ui.FileAnswers.push_back(Write(dir, c.name, c.bytes));
        wb.Panes().OpenFile(Pane::File2);
        EXPECT_EQ(ui.Errors, std::vector<std::string>{"打开文件错误！" + dir.File(c.name) + "\n" + c.why});
        // The failed open leaves the rows the pane showed before.
        EXPECT_EQ(wb.Grid(Pane::File2).RowCount(), shownRows);
    }
}

TEST_F(DelimitedText, SavingBackToTheSameKindOfNameOffersTheFilesOwnFormat) {
    const TCsvFormat gbk{TCsvEncoding::Gb18030, u';'};
    const std::string ours = StatementBytes(TCsvFormat{});
    struct Case {
        const char* name;
        const char* target;
        std::optional<int> answer;         // to the question; none when none is asked
        std::optional<std::string> bytes;  // none: nothing saved
    };
    // Answer 0 keeps the file's GBK and semicolons, 1 writes UTF-8 with BOM and commas, 2 cancels;
    // a .tsv target is not the file's kind of name, so no question is asked and it is written as
    // UTF-8 with BOM and tabs.
    const Case cases[] = {
        {"kept as it came", "kept.csv", 0, StatementBytes(gbk)},
        {"ours chosen", "ours.csv", 1, ours},
        {"cancelled", "none.csv", 2, std::nullopt},
        {"another kind of name: ours, unasked", "other.tsv", std::nullopt,
         StatementBytes({TCsvEncoding::Utf8Bom, u'\t'})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source file is rewritten in GBK each case, so every case starts from the same pane.
        ui.FileAnswers.push_back(Write(dir, "bank.csv", StatementBytes(gbk)));
        wb.Panes().OpenFile(Pane::File1);
        wb.Grid(Pane::File1).Cells(1, 2).SetAsString(u"张三");
        ui.Questions.clear();
        if (c.answer)
            ui.Answers.push_back(*c.answer);
        ui.FileAnswers.push_back(dir.File(c.target));
        wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
        if (c.answer) {
            ASSERT_EQ(ui.Questions.size(), 1u);
            EXPECT_EQ(ui.Questions[0],
                      "原文件为 GB18030 (GBK) 编码、分号分隔。\n按原文件的格式保存，还是存为 UTF-8 "
                      "(带 BOM)、逗号分隔？");
        } else {
            EXPECT_TRUE(ui.Questions.empty());
        }
        EXPECT_EQ(Exists(dir.File(c.target)), c.bytes.has_value());
        if (c.bytes) {
            EXPECT_EQ(ReadAll(dir.File(c.target)), *c.bytes);
        }
    }
    // A pane that came in our own format is saved so without a question; a workbook pane as ours.
    ui.FileAnswers.push_back(Write(dir, "plain.csv", ours));
    wb.Panes().OpenFile(Pane::File2);
    ui.FileAnswers.push_back(dir.File("plain2.csv"));
    wb.Panes().RunPaneItem(Pane::File2, PaneItem::SaveFile);
    ui.FileAnswers.push_back(DataFile("app/stock_end.xls"));
    wb.Panes().OpenFile(Pane::File1);
    ui.FileAnswers.push_back(dir.File("stock.csv"));
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
    EXPECT_TRUE(ui.Questions.empty());
    EXPECT_EQ(ReadAll(dir.File("plain2.csv")), ours);
    // A workbook pane saved as text starts with the UTF-8 BOM, and a comma follows the first
    // header cell.
    EXPECT_EQ(ReadAll(dir.File("stock.csv")).rfind("\xEF\xBB\xBF编号,", 0), 0u);
}

TEST_F(DelimitedText, TheCommandLineRoundTripKeepsTheFormatForTheSameKindOfName) {
    const TCsvFormat utf16{TCsvEncoding::Utf16Le, u'\t'};
    const std::string in = Write(dir, "unicode.txt", StatementBytes(utf16));
    TDezeDataGrid grid;
    TPaneSource source;
    // TPaneSource records the opened file's name and format; SaveWorkbookFromPane uses it to
    // choose the format to write.
    OpenWorkbookAsPane(grid, in, 0, nullptr, &source);
    EXPECT_EQ(source.FileName, in);
    EXPECT_EQ(source.Csv, utf16);
    // The extension is matched without regard to case: "same.TXT" gets the UTF-16 tab format of
    // unicode.txt, while "other.csv" gets the default format.
    SaveWorkbookFromPane(grid, dir.File("same.TXT"), u"文件变更0", &source);
    SaveWorkbookFromPane(grid, dir.File("other.csv"), u"文件变更0", &source);
    EXPECT_EQ(ReadAll(dir.File("same.TXT")), StatementBytes(utf16));
    EXPECT_EQ(ReadAll(dir.File("other.csv")), StatementBytes(TCsvFormat{}));
}

// The summary line of a run without its times.
std::string Summary(const std::string& line) {
    // Drops the text from the first "；打开 " to the end of that line, where the run's times are, so
    // two runs can be compared.
    return std::regex_replace(line, std::regex("；打开 .*"), "");
}

TEST_F(DelimitedText, AStoredConfigurationComparesACsvAgainstAWorkbookAsTheWorkbookItself) {
    // stock_end.xls as a GBK, semicolon text export, in the program directory, where the demo database
    // names its files.
    TDezeDataGrid end;
    OpenWorkbookAsPane(end, DataFile("app/stock_end.xls"), 0);
    // Written into the program directory so the demo database built below can name it.
    const std::string csv = TemplateDir() + "/stock_end_gbk.csv";
    SaveToCsv(end, csv, {TCsvEncoding::Gb18030, u';'});
    std::string summaries[2];
    const std::string seconds[2] = {DataFile("app/stock_end.xls"), csv};
    for (int i = 0; i < 2; ++i) {
        const std::string db = dir.File("Pelsora" + std::to_string(i) + ".con");
        const std::string command = std::string("\"") + PELSORA_MAKE_DEMO_DB + "\" \"" + db + "\" \"" +
                                    DataFile("app/stock_begin.xls") + "\" \"" + seconds[i] + "\" > /dev/null";
        // PELSORA_MAKE_DEMO_DB builds a database whose configuration 000001 compares
        // stock_begin.xls with the given second file; the xls in the first run, the CSV in the
        // second.
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ostringstream out, err;
        const std::string dump = dir.File("2_" + std::to_string(i) + ".json");
        EXPECT_EQ(RunCompareCli({"--db", db, "--config", "000001", "--dump2", dump}, TemplateDir(), out, err),
                  0)
            << err.str();
        summaries[i] = Summary(out.str());
    }
    EXPECT_NE(summaries[0].find("差异：7 个单元格（7 行）"), std::string::npos) << summaries[0];
    // The same summary, 7 differing cells in 7 rows, whether the second file is the workbook or
    // its CSV export.
    EXPECT_EQ(summaries[1], summaries[0]);
}

TEST_F(DelimitedText, AnEmptyFileSaysItIsEmptyInTheOneLineCompare) {
    const std::string empty = Write(dir, "empty.csv", "");
    const std::string other = Write(dir, "other.csv", StatementBytes(TCsvFormat{}));
    // The empty file is tried as either of the two files.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{empty, other}, std::vector<std::string>{other, empty}}) {
        std::ostringstream out, err;
        EXPECT_NE(RunCompareCli(args, dir.Path(), out, err), 0);
        EXPECT_NE(err.str().find("文件是空的"), std::string::npos) << err.str();
    }
}

// A pane opened from a text export saves its numbers back as the file had them; the comparison sees
// the numbers.
TEST_F(DelimitedText, NumbersSavedBackKeepTheirTrailingZeros) {
    // The amounts end in zeros that a number drops: the pane shows 4181.3, yet saving back must
    // give the original bytes.
    const std::string path = Write(dir, "bank.csv", "日期,金额\r\n2024-01-02,4181.30\r\n2024-01-03,3.80\r\n");
    TDezeDataGrid pane;
    TPaneSource source;
    OpenWorkbookAsPane(pane, path, 0, nullptr, &source);
    EXPECT_EQ(pane.Cells(2, 2).AsString(), u"4181.3");
    SaveWorkbookFromPane(pane, dir.File("back.csv"), u"bank", &source);
    EXPECT_EQ(ReadAll(dir.File("back.csv")), ReadAll(path));
    // Saved in our format instead of the file's, the numbers are still written as the file had them.
    ui.FileAnswers.push_back(path);
    wb.Panes().OpenFile(Pane::File1);
    // Answer 1 chooses our own format.
    ui.Answers.push_back(1);
    ui.FileAnswers.push_back(dir.File("ours.csv"));
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
    ASSERT_EQ(ui.Questions.size(), 1u);
    // The only difference from the source file is the BOM at the front; the numbers keep their
    // trailing zeros and the lines keep their CRLF ends.
    EXPECT_EQ(ReadAll(dir.File("ours.csv")), "\xEF\xBB\xBF" + ReadAll(path));
}

}  // namespace
