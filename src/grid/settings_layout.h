#pragma once
namespace pelsora {

// Where the settings sheet (Grid_set) keeps each value. Cells are (column, row); column 1 holds the
// labels, columns 2 and 3 the values.
constexpr int kSetRowMode = 1;           // (2,1) the mode
constexpr int kSetRowRegionAction = 2;   // (2,2) the region action
constexpr int kSetRowRangeHeadings = 3;  // "起始", "终止" above columns 2 and 3
constexpr int kSetRowFile1Rows = 4;      // first and last row of file 1
constexpr int kSetRowFile2Rows = 5;
constexpr int kSetRowFile1Cols = 6;  // key columns, or the first and last column of the region
constexpr int kSetRowFile2Cols = 7;
constexpr int kSetRowDifferColor = 8;  // the colours are the backgrounds of column 2
constexpr int kSetRowNoPartnerColor = 9;
constexpr int kSetRowSameColor = 10;
constexpr int kSetRowPairTitle = 11;  // settings files keep the sheet numbers in (2,11) and (3,11)
constexpr int kSetRowPairHeadings = 12;
constexpr int kSetFirstPairRow = 13;  // column pair rows: file 1 column, file 2 column, action

constexpr int kSetColLabel = 1;
constexpr int kSetColFirst = 2;  // the mode, first rows, first key columns, the colours
constexpr int kSetColLast = 3;   // last rows, second key columns

// The hidden row 0 keeps the comparison options: (1,0) the names of those that are on ("ignore-width
// ignore-case trim ignore-space by-value"), (2,0) and (3,0) the absolute and relative tolerance. A
// pair row keeps its own tolerance in its fixed cell (0,p) as "abs rel". Sheets without them (settings
// files of earlier versions) compare exactly. The fixed cell (0,0) names the region alignments that
// are on ("align-rows align-columns"); sheets without it align nothing. The word "unmatched-marked-only"
// among the option names keeps rows without a partner where they are (marked, never appended to the
// other file); sheets without it do what the colours and the first pair's action decide. The word
// "formula-color=N" there keeps the mark colour of formula differences (N the colour as a decimal
// 0x00BBGGRR) where it is not kDefaultFormulaColor.
constexpr int kSetRowOptions = 0;
constexpr int kPairColTolerance = 0;
constexpr int kSetColAlignment = 0;

constexpr int kPairColFile1 = 1;  // a column reference such as "3-C"
constexpr int kPairColFile2 = 2;
constexpr int kPairColAction = 3;

}  // namespace pelsora
