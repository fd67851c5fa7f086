#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compare/run_record.h"

namespace pelsora {

// The summary of a run as caption and value lines (UTF-8), in the order the window, the report and
// the command line show them. Lines that do not apply to the run's mode are left out.
std::vector<std::pair<std::string, std::string>> SummaryLines(const TRunRecord& record);

// The report's kinds and their names in the CSV and JSON reports.
std::string_view DiffKindName(TDiffKind kind);

// Column letters of a column number ("C" for 3), the number itself where it has none.
std::string ReportColumnName(int32_t col);

// text with &, <, >, " and ' as character references: the one place where report text meets HTML.
std::string HtmlEscape(std::string_view text);

// The record as CSV: UTF-8 with a byte order mark, the header kind,row1,row2,key1,key2,col1,col2,text1,
// text2 and one line per difference in the order of the run; CRLF line ends, fields quoted where
// they hold a comma, a quote or a line break.
std::string ReportCsv(const TRunRecord& record);

// {"summary": {...}, "differences": [{"kind", "row1", "row2", "key1", "key2", "col1", "col2", "text1",
// "text2"}, ...]} with null where a field does not apply.
std::string ReportJson(const TRunRecord& record);

// One self-contained page: the summary, then a table per kind of difference; changed cells grouped
// by column pair. Each table shows its first rows as HTML and keeps the rest as data that a small
// script of the page shows page by page, so that a report of 100 000 differences opens at once.
std::string ReportHtml(const TRunRecord& record);

enum class TReportFormat { Html, Csv, Json };

// The format a file name asks for by its extension (.html/.htm, .csv, .json, any case).
std::optional<TReportFormat> ReportFormatOf(const std::string& path);

// Writes the report in the format of the file's extension, replacing the file only when the report
// is complete. Throws EFileError for an unknown extension ("差异报告只能保存为 .html、.csv 或 .json
// 文件") or a failed write.
void WriteReport(const TRunRecord& record, const std::string& path);

}  // namespace pelsora
