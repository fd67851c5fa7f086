#pragma once
#include <string>
#include <utility>
#include <vector>

#include "compare/run_report.h"

namespace pelsora {

// What the reports carry for scripts beyond a line's kind, rows, keys, columns and texts, and where a
// report can go besides a file.
//
// CSV: after text2 the columns title1,title2 (a changed cell's column titles) and one column per
// compared column pair, headed by its PairHeading, under which a row without a partner shows its kept
// texts; a workbook report's pair columns are those of every sheet, a heading two sheets share being one
// column. Last come shown1,shown2: a changed cell's texts as the panes show them (TDifference::Shown1,
// Shown2), where text1,text2 hold the values. JSON: a first field "version" (kReportVersion); each
// difference gains "title1", "title2" (a changed cell's titles, else null), "values" (a row without a
// partner: [{"col", "title", "text"}], else null), "shown1", "shown2" (a changed cell's shown texts, else
// null) and "shownValues" (a row without a partner: the texts its "values" show, in their order, else
// null); the summary gains "noise" (CountNoise: {"differentCells", "allOptions", "byOption": [{"option",
// "flag", "cells"}], "byPair": [{"col1", "col2", "title1", "title2", "option", "flag", "kind", "cells",
// "pairCells"}]}). docs/report.schema.json describes the JSON. Names that exist stay.

// The layout of the JSON report, its "version". Fields are only ever added; the number goes up when
// one is, so that a script can tell which it may expect.
constexpr int kReportVersion = 4;

// A compared column of a row without a partner: its column letters, its title, its text and the text it
// shows (UTF-8).
struct TRowValue {
    std::string Col, Title, Text, Shown;
};
// The kept texts of difference i (a row only in file 1 or only in file 2) with their columns of that
// file and their titles; empty for any other line, or when the run kept none
// (TRunRecord::KeepUnmatchedRowTexts).
std::vector<TRowValue> UnmatchedRowValues(const TRunRecord& record, size_t i);

// The titles of the two columns of a difference's column pair (UTF-8); empty for a line without one.
std::pair<std::string, std::string> ChangedTitles(const TRunRecord& record, const TDifference& d);

// A column pair as one heading: its title, or both titles "文件1标题 / 文件2标题" where they differ.
std::string PairHeading(const TRunSetup& setup, size_t pair);

// Writes the report to an open file (standard output, for `--report -`) piece by piece; false when a
// write failed.
bool WriteReportToFd(const TRunRecord& record, TReportFormat format, int fd,
                     const TReportHeading* heading = nullptr);
// As WriteReportToFd, for a workbook run.
bool WriteWorkbookReportToFd(const TWorkbookReport& report, TReportFormat format, int fd);

}  // namespace pelsora
