#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compare/run_record.h"
#include "platform/message_text.h"

namespace pelsora {

// The summary of a run as caption and value lines (UTF-8), in the order the window, the report and
// the command line show them. Lines that do not apply to the run's mode are left out.
std::vector<std::pair<std::string, std::string>> SummaryLines(const TRunRecord& record);
// The same lines as message values, said in a language by the window and the HTML report: the
// captions and the program's own values are forms, file names, titles and numbers parts.
using TReportLines = std::vector<std::pair<TText, TText>>;
TReportLines SummaryLineTexts(const TRunRecord& record);
// The caption of the options' line; a column pair's caption starts with kPairCaptionIndent.
inline constexpr const char* kCaptionOptions = TR_FORM("Engine", "比较选项");
inline constexpr const char* kPairCaptionIndent = "  ";

// What a report names at its top besides the run's options (from the record): the two files and their
// sheets, the configuration, and when the run was made. Texts are UTF-8.
struct TReportHeading {
    std::string File1, Sheet1, File2, Sheet2;
    std::string ConfigName, ConfigId;
    std::string Date;  // "2026-06-01 09:30:00"
};

// The heading as caption and value lines: "文件1", "文件1工作表", "文件2", "文件2工作表", "配置",
// "比较选项" ("无" when none is on) and "比较时间".
std::vector<std::pair<std::string, std::string>> HeadingLines(const TReportHeading& heading,
                                                              const TRunRecord& record);
TReportLines HeadingLineTexts(const TReportHeading& heading, const TRunRecord& record);

// The report's kinds and their names in the CSV and JSON reports.
std::string_view DiffKindName(TDiffKind kind);

// Column letters of a column number ("C" for 3), the number itself where it has none.
std::string ReportColumnName(int32_t col);

// text with &, <, >, " and ' as character references: the one place where report text meets HTML.
std::string HtmlEscape(std::string_view text);

// Every report begins with the heading when one is given.

// The record as CSV: UTF-8 with a byte order mark; with a heading, its lines and "差异处数" (the
// summary's Stops) as caption,value records and an empty line first; then the header
// kind,row1,row2,key1,key2,col1,col2,text1,text2 (then the columns report_fields.h adds) and one line per
// difference in the order of the run; CRLF line ends, fields quoted where they hold a comma, a quote or a
// line break.
std::string ReportCsv(const TRunRecord& record, const TReportHeading* heading = nullptr);

// {"heading": {"file1", "sheet1", "file2", "sheet2", "configName", "configId", "options", "date"},
// "summary": {..., "stops": the summary's Stops, ...}, "differences": [{"kind", "row1", "row2", "key1",
// "key2", "col1", "col2", "text1", "text2"}, ...]} with null where a field does not apply; "heading" only
// when one is given; with the fields report_fields.h adds (docs/report.schema.json).
std::string ReportJson(const TRunRecord& record, const TReportHeading* heading = nullptr);

// One self-contained page: the heading, the summary, then a table per kind of difference; changed
// cells grouped by column pair, the first group open and a button "展开全部" that opens every one.
// Each table shows its first rows as HTML and keeps the rest as data that a small script of the page
// shows page by page, so that a report of 100 000 differences opens at once.
std::string ReportHtml(const TRunRecord& record, const TReportHeading* heading = nullptr);

enum class TReportFormat { Html, Csv, Json };

// The format a file name asks for by its extension (.html/.htm, .csv, .json, any case).
std::optional<TReportFormat> ReportFormatOf(const std::string& path);

// Writes the report in the format of the file's extension, replacing the file only when the report
// is complete. Throws EFileError for an unknown extension ("差异报告只能保存为 .html、.csv 或 .json
// 文件") or a failed write.
void WriteReport(const TRunRecord& record, const std::string& path, const TReportHeading* heading = nullptr);

// A workbook run's report: one sheet pair each, the pair's heading naming its two sheets.
struct TSheetReport {
    const TRunRecord* Record = nullptr;  // null when the pair was not compared
    TReportHeading Heading;
    TText Message;  // why the pair was not compared
};

struct TWorkbookReport {
    std::vector<TSheetReport> Sheets;
    std::vector<std::string> OnlyIn1, OnlyIn2;  // the sheet names without a partner (UTF-8)
};

// {"sheets": [the single-sheet report of each pair, heading included (a pair not compared: its heading
// and "message")], "sheetsOnlyIn1": [names], "sheetsOnlyIn2": [names]}.
std::string WorkbookReportJson(const TWorkbookReport& report);
// One page: a contents table (the pairs with their counts, the sheets without a partner), then each
// pair's heading, summary and tables as the single-sheet page has them.
std::string WorkbookReportHtml(const TWorkbookReport& report);
// The single-sheet CSV with a first column "sheet" ("名称1", or "名称1=名称2" for sheets of other names);
// the heading lines of the files, then the sheets without a partner, before the header.
std::string WorkbookReportCsv(const TWorkbookReport& report);
// As WriteReport, for a workbook run.
void WriteWorkbookReport(const TWorkbookReport& report, const std::string& path);

}  // namespace pelsora
