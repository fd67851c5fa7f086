#pragma once
#include <string>

#include "compare/run_record.h"
#include "grid/grid.h"

namespace pelsora {

// Rows that a region run by position (without "行对齐") found different only because rows were inserted
// or deleted in one file, so that the rows after them stand a few rows apart: such a differing row of
// file 1 holds, in every compared column, the texts of exactly one file 2 row at most kMaxRowShift rows
// away from its partner. One such row alone is no sign; a shift makes most differing rows so.
inline constexpr int kMaxRowShift = 20;

// How many of the differing rows looked at were found shifted, out of how many (the first
// kShiftSampleRows differing rows at most). excel1 and excel2 are the panes as the run left them: the
// run changes only file 1's differing cells, whose texts before it the record keeps.
struct TRowShift {
    int Shifted = 0;
    int Looked = 0;
};
inline constexpr int kShiftSampleRows = 1000;
TRowShift FindRowShift(const TRunRecord& record, const TDezeDataGrid& excel1, const TDezeDataGrid& excel2);

// Said in the summary of a region run without "行对齐" when at least three of its differing rows, and
// three in four of those looked at, are shifted rows: that "行对齐" pairs them. Empty otherwise. UTF-8.
inline constexpr const char* kMsgRowShiftHint =
    TR_FORM("Engine", "多数差异行在文件2中错开几行就有相同的内容：可能插入或删除了行，请试试行对齐。");
TText RowShiftHint(const TRunRecord& record, const TDezeDataGrid& excel1, const TDezeDataGrid& excel2);

}  // namespace pelsora
