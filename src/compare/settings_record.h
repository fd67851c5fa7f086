#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "compare/compare_setup.h"
#include "compare/settings_cells.h"
#include "grid/grid.h"
#include "grid/settings_layout.h"

namespace pelsora {

// The label under which a number cell of the settings sheet is reported when it holds no whole
// number: the rows of (2,4) to (3,5), the columns of (2,6) to (3,7) (key columns, or in region
// comparison the region's first and last column) and the sheet numbers that settings files keep in
// (2,11) and (3,11). UTF-8.
TText SettingsNumberLabel(int col, int row, bool region);

// The whole number of such a cell; a cell that holds none reads 0 and is reported through numbers.
int32_t ReadSettingsNumber(TDezeDataGrid& settings, int col, int row, TNumberReader& numbers);

// The comparison options the settings sheet keeps; all off where it keeps none. Damaged values (a
// negative or unreadable tolerance) read 0.
TCompareOptions ReadCompareOptions(TDezeDataGrid& settings);
void WriteCompareOptions(TDezeDataGrid& settings, const TCompareOptions& options);
// Rows without a partner are marked only, never appended to the other file: the word
// "unmatched-marked-only" among the option names of (1,0). False where the sheet keeps no such word.
// WriteCompareOptions keeps the word as it is.
bool ReadUnmatchedMarkedOnly(const TDezeDataGrid& settings);
void WriteUnmatchedMarkedOnly(TDezeDataGrid& settings, bool markedOnly);
// The mark colour of formula differences: the word "formula-color=N" among the option names of (1,0);
// kDefaultFormulaColor where the sheet keeps none (or a damaged one).
TColor ReadFormulaColor(const TDezeDataGrid& settings);
void WriteFormulaColor(TDezeDataGrid& settings, TColor color);
// The region alignments the settings sheet keeps; both off where it keeps none.
TRegionAlignment ReadRegionAlignment(const TDezeDataGrid& settings);
void WriteRegionAlignment(TDezeDataGrid& settings, const TRegionAlignment& alignment);
// The own tolerance of pair row `row`; nullopt when it has none.
std::optional<TTolerance> ReadPairTolerance(TDezeDataGrid& settings, int row);
void WritePairTolerance(TDezeDataGrid& settings, int row, const std::optional<TTolerance>& tolerance);

// The one reader and the one writer of the settings sheet; the functions above are their parts.
//
// The set-up the settings sheet shows: the mode, the region action, rows 4 to 7 as typed, the colours,
// the pair rows (13 .. RowCount-1) with their column references read, the options and the alignment.
// File names, sheets and regions are not on the sheet: the caller sets them.
TCompareSetup ReadCompareSetup(TDezeDataGrid& settings);

// Writes the set-up into the settings sheet: the mode, the region action, rows 4 to 7 (a whole
// number as a number, an empty or any other text as it is), the three colours, then one pair row per pair,
// each added by addPairRow (which appends a row to the sheet) and filled with the pair's three texts and its
// tolerance, then the options and the alignment.
void WriteCompareSetup(TDezeDataGrid& settings, const TCompareSetup& setup,
                       const std::function<void()>& addPairRow);

// The set-up as a stored configuration keeps it (TCompareSetup::Stored). Number cells that hold no
// whole number read 0 and are reported through numbers, in sheet order; pair rows are kept as texts.
TCompareSetup ReadStoredSetup(TDezeDataGrid& settings, TNumberReader& numbers);

// The marking colours: the backgrounds of (2,8), (2,9) and (2,10).
TMarkColors ReadMarkColors(TDezeDataGrid& settings);

// Single values of the set-up, read and put where the sheet shows them, for the commands that set one
// value (a pane menu item, a step of the quick set-up, a new configuration): the cells they write are
// the ones ReadCompareSetup reads. file is &TCompareSetup::File1 or &TCompareSetup::File2.
using TSetupSide = TSetupFile TCompareSetup::*;
// A row or column number of a file (FirstRow, LastRow, Key1, Key2), written as a whole number.
void WriteSetupNumber(TDezeDataGrid& settings, TSetupSide file, TSetupNumber TSetupFile::*field,
                      int32_t value);
// A key column (Key1, Key2) as a key: the column's number when key > 0, else the cell emptied (no key).
void WriteSetupKey(TDezeDataGrid& settings, TSetupSide file, TSetupNumber TSetupFile::*field, int32_t key);
// The mode and the region action; empty where the sheet has no such row.
std::u16string ReadSetupMode(TDezeDataGrid& settings);
void WriteSetupMode(TDezeDataGrid& settings, std::u16string_view mode);
std::u16string ReadRegionAction(TDezeDataGrid& settings);
void WriteRegionAction(TDezeDataGrid& settings, std::u16string_view action);
// One marking colour.
void WriteMarkColor(TDezeDataGrid& settings, TColor TMarkColors::*color, TColor value);
// Pair row `row` (13 on): its two column references and its action.
TSetupPair ReadSetupPair(TDezeDataGrid& settings, int row);
void WritePairColumn(TDezeDataGrid& settings, int row, TSetupSide file, int32_t col);
void WritePairAction(TDezeDataGrid& settings, int row, std::u16string_view action);

}  // namespace pelsora
