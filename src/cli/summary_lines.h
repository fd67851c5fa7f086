#pragma once
#include <string>
#include <vector>

#include "compare/run_record.h"

namespace pelsora {

// The lines of counts that compare and diff print, in the program's language (Said, SaidCount): each
// is composed from a Chinese form whose parts are put in as they are, numbers in plain digits.

// "差异：3 个单元格（2 行），文件1中无对应 1 行，文件2中无对应 1 行" (diff).
std::string DifferenceCounts(const TRunSummary& summary);
// The same and the rows appended to each file (compare).
std::string CompareCounts(const TRunSummary& summary);

// "3 行".
std::string RowCount(int rows);

// "合计：2 对工作表，1 个工作表无对应；" and the counts of all pairs, then "；" and the times when given.
std::string TotalLine(int pairs, int sheetsWithoutPartner, const std::string& counts,
                      const std::string& times = {});
// "工作表 旧 = 新：" and text.
std::string SheetPairLine(const std::string& sheet1, const std::string& sheet2, const std::string& text);
// "未比较：" and why, said.
std::string NotComparedText(const TText& why);
// "只在文件1中的工作表：A，B" for file 1 or 2; "（无）" for no names.
std::string SheetsOnlyLine(int file, const std::vector<std::string>& names);
// "文件1中不可比较的工作表：图表1：" and why, said.
std::string NotComparableLine(int file, const std::string& sheet, const TText& why);
// The texts joined by "，".
std::string ListText(const std::vector<std::string>& texts);

// A one-sheet compare: "000001 示例配置 列式比较：文件1 34 行 170 个标示的单元格，文件2 …；" the counts
// and "；" the times. The mode is said; so is the name when it is the program's own.
struct TRunLine {
    std::string ConfigId, ConfigName, Mode;
    bool SayName = false;  // a one-line compare's name, not a stored configuration's
    int Rows1 = 0, Marked1 = 0, Rows2 = 0, Marked2 = 0;
    std::string Counts, Times;
};
std::string RunLine(const TRunLine& line);
// "打开 1.0 毫秒，比较 2.5 毫秒，保存 0.0 毫秒": milliseconds with one decimal and a ".".
std::string RunTimes(double open, double compare, double save);
// "打开并比较 1.0 毫秒，保存 0.0 毫秒" (a whole-workbook run).
std::string WorkbookRunTimes(double openAndCompare, double save);

}  // namespace pelsora
