#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace pelsora {

// Workbooks of Excel 2.1 to 95 (BIFF2, BIFF3, BIFF4 and BIFF5/7) are read by rewriting their record
// stream as the BIFF8 stream that holds the same sheets, cells and formats; the BIFF8 reader then
// reads that. What the rewrite keeps: worksheets and their names, cell values (a formula as its cached
// result: the older token formats are not read), 8-bit texts in the workbook's code page (its CODEPAGE
// record, else the user's), fonts, number formats, XFs (alignment, borders, fill), rows, column
// widths, panes, protection and the 1904 date system. Records it does not know are left out.

// The BIFF version of a record stream by its first record: 2, 3, 4, 5 or 8; 0 when it does not
// start with a BOF record.
int BiffVersionOf(std::span<const uint8_t> stream);

// True for a stream of Excel 2.1 to 95, which UpgradeToBiff8 reads.
inline bool IsOlderBiff(std::span<const uint8_t> stream) {
    int version = BiffVersionOf(stream);
    return version >= 2 && version <= 5;
}

// The BIFF8 stream of an older one (IsOlderBiff). An encrypted workbook fails as encrypted, an Excel
// 4.0 workbook (BIFF4W, several sheets each with formats of its own) as a format not read, a record
// shorter than its kind as damaged. The result grows at most linearly with the input: each record
// gives at most one, texts twice their bytes, plus one XF per distinct cell attribute of BIFF2.
std::vector<uint8_t> UpgradeToBiff8(std::span<const uint8_t> stream);

}  // namespace pelsora
