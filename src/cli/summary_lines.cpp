/*
 * Builds the summary lines that compare and diff print. Each function passes a composed form
 * through Said for the current language and fills its %1, %2… parts with FillForm. Counts go
 * through SaidCount so the translation can pick a form for n, bare numbers are plain digits, and
 * times have one decimal. Sheet names, IDs and prebuilt count texts go in untranslated, while
 * reasons, modes and program-owned names are said.
 */
#include "cli/summary_lines.h"

#include "cli/diff_text.h"
#include "cli/said.h"
#include "platform/message_text.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

// The words, composed in Chinese and translated as the window's messages are (context "Engine" of the
// translation). A form with "%n" names a count: the translation has a form for one and for more.
constexpr const char* kCountCells = TR_COUNT_FORM("Engine", "%n 个单元格");
constexpr const char* kCountRows = TR_COUNT_FORM("Engine", "%n 行");
constexpr const char* kCountMarkedCells = TR_COUNT_FORM("Engine", "%n 个标示的单元格");
constexpr const char* kCountSheetPairs = TR_COUNT_FORM("Engine", "%n 对工作表");
constexpr const char* kCountSheetsWithoutPartner = TR_COUNT_FORM("Engine", "%n 个工作表无对应");
constexpr const char* kLineCounts =
    TR_FORM("Engine", "差异：%1（%2），文件1中无对应 %3 行，文件2中无对应 %4 行");
constexpr const char* kLineAppended = TR_FORM("Engine", "%1，追加到文件1 %2 行，追加到文件2 %3 行");
constexpr const char* kLineTotal = TR_FORM("Engine", "合计：%1，%2；%3");
constexpr const char* kLineTotalTimes = TR_FORM("Engine", "合计：%1，%2；%3；%4");
constexpr const char* kLineSheetPair = TR_FORM("Engine", "工作表 %1 = %2：%3");
constexpr const char* kLineNotCompared = TR_FORM("Engine", "未比较：%1");
constexpr const char* kLineSheetsOnly1 = TR_FORM("Engine", "只在文件1中的工作表：%1");
constexpr const char* kLineSheetsOnly2 = TR_FORM("Engine", "只在文件2中的工作表：%1");
constexpr const char* kLineNoSheets = TR_FORM("Engine", "（无）");
constexpr const char* kLineNotComparable1 = TR_FORM("Engine", "文件1中不可比较的工作表：%1：%2");
constexpr const char* kLineNotComparable2 = TR_FORM("Engine", "文件2中不可比较的工作表：%1：%2");
constexpr const char* kLineList = TR_FORM("Engine", "%1，%2");
constexpr const char* kLineRun = TR_FORM("Engine", "%1 %2 %3：文件1 %4 %5，文件2 %6 %7；%8；%9");
constexpr const char* kLineTimes = TR_FORM("Engine", "打开 %1 毫秒，比较 %2 毫秒，保存 %3 毫秒");
constexpr const char* kLineWorkbookTimes = TR_FORM("Engine", "打开并比较 %1 毫秒，保存 %2 毫秒");

// Plain digits with no grouping, for numbers that sit inside a line's form rather than having a
// count form of their own.
std::string Number(int n) {
    return std::to_string(n);
}

// Milliseconds with one decimal, the text RunTimes and WorkbookRunTimes put in.
std::string Ms(double ms) {
    return FixedText(ms, 1);
}

}  // namespace

// Parts in form order: the different cells and rows as count forms, then the rows with no partner
// in file 1 and in file 2 as bare digits.
std::string DifferenceCounts(const TRunSummary& s) {
    return FillForm(Said(kLineCounts),
                    {SaidCount(kCountCells, s.DifferentCells), SaidCount(kCountRows, s.RowsWithDifferences),
                     Number(s.OnlyIn1), Number(s.OnlyIn2)});
}

std::string CompareCounts(const TRunSummary& s) {
    // The whole difference line becomes %1, so the appended counts follow it inside one form.
    return FillForm(Said(kLineAppended), {DifferenceCounts(s), Number(s.AppendedTo1), Number(s.AppendedTo2)});
}

std::string RowCount(int rows) {
    return SaidCount(kCountRows, rows);
}

std::string TotalLine(int pairs, int sheetsWithoutPartner, const std::string& counts,
                      const std::string& times) {
    std::vector<std::string> parts = {SaidCount(kCountSheetPairs, pairs),
                                      SaidCount(kCountSheetsWithoutPartner, sheetsWithoutPartner), counts};
    // An empty times text selects the three-part form, so no trailing separator is left.
    if (times.empty())
        return FillForm(Said(kLineTotal), parts);
    parts.push_back(times);
    return FillForm(Said(kLineTotalTimes), parts);
}

std::string SheetPairLine(const std::string& sheet1, const std::string& sheet2, const std::string& text) {
    return FillForm(Said(kLineSheetPair), {sheet1, sheet2, text});
}

std::string NotComparedText(const TText& why) {
    return FillForm(Said(kLineNotCompared), {Said(why)});
}

// Folds the texts left to right through the list form. {A, B, C} gives form(form(A, B), C), which
// is "A，B，C" in Chinese. One text comes back as it is, and none gives an empty text.
std::string ListText(const std::vector<std::string>& texts) {
    if (texts.empty())
        return {};
    // Said once, outside the loop, since every step uses the same form.
    const std::string list = Said(kLineList);
    std::string text = texts.front();
    for (size_t i = 1; i < texts.size(); ++i)
        text = FillForm(list, {text, texts[i]});
    return text;
}

std::string SheetsOnlyLine(int file, const std::vector<std::string>& names) {
    // Any file number other than 1 takes the file-2 form.
    return FillForm(Said(file == 1 ? kLineSheetsOnly1 : kLineSheetsOnly2),
                    {names.empty() ? Said(kLineNoSheets) : ListText(names)});
}

std::string NotComparableLine(int file, const std::string& sheet, const TText& why) {
    return FillForm(Said(file == 1 ? kLineNotComparable1 : kLineNotComparable2), {sheet, Said(why)});
}

std::string RunLine(const TRunLine& l) {
    // The configuration name is said only when SayName marks it as the program's own; a stored
    // name is printed as typed.
    return FillForm(Said(kLineRun), {l.ConfigId, l.SayName ? Said(l.ConfigName) : l.ConfigName, Said(l.Mode),
                                     SaidCount(kCountRows, l.Rows1), SaidCount(kCountMarkedCells, l.Marked1),
                                     SaidCount(kCountRows, l.Rows2), SaidCount(kCountMarkedCells, l.Marked2),
                                     l.Counts, l.Times});
}

std::string RunTimes(double open, double compare, double save) {
    return FillForm(Said(kLineTimes), {Ms(open), Ms(compare), Ms(save)});
}

std::string WorkbookRunTimes(double openAndCompare, double save) {
    return FillForm(Said(kLineWorkbookTimes), {Ms(openAndCompare), Ms(save)});
}

}  // namespace pelsora
