#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "grid/grid.h"
#include "grid/settings_layout.h"
#include "setup/column_reference.h"
#include "setup/compare_setup.h"

namespace pelsora {

// Texts the comparisons compare as whole, exact texts (the modes beside the set-up).
inline constexpr std::u16string_view kRegionMark = u"颜色标示";
inline constexpr std::u16string_view kRegionReplace = u"直接更改";
inline constexpr std::u16string_view kRegionReplaceAndMark = u"更改并标色";
inline constexpr std::u16string_view kRegionAnnotate = u"比对并标色";

inline constexpr std::u16string_view kActionUpdate1 = u"更新文件1";
inline constexpr std::u16string_view kActionUpdate2 = u"更新文件2";
inline constexpr std::u16string_view kActionColor1 = u"文件1设置颜色";
inline constexpr std::u16string_view kActionColor2 = u"文件2设置颜色";
inline constexpr std::u16string_view kActionAnnotate1 = u"文件1比对并设置颜色";
inline constexpr std::u16string_view kActionAnnotate2 = u"文件2比对并设置颜色";
// In the order of the action drop-down list.
inline constexpr std::u16string_view kPairActions[6] = {kActionUpdate1, kActionUpdate2,   kActionColor1,
                                                        kActionColor2,  kActionAnnotate1, kActionAnnotate2};
// An action belongs to a file's group when its text occurs inside the group text (two blanks apart).
inline constexpr std::u16string_view kGroupFile1 = u"更新文件1  文件1设置颜色  文件1比对并设置颜色";
inline constexpr std::u16string_view kGroupFile2 = u"更新文件2  文件2设置颜色  文件2比对并设置颜色";

// An end row (3,4) or (3,5) that stands for the last used row of the pane, however far a later file
// reaches: the last row of a sheet. Configurations and settings files keep it as that number, which
// earlier versions read as a row beyond the data and clip to the pane, so that they compare the same
// rows. The settings sheet shows it as "最后一行" (kLastRowFormat on the cell).
inline constexpr int32_t kLastUsedRow = kMaxGridRows;
inline constexpr std::u16string_view kLastRowFormat = u"[=1048576]\"最后一行\";General";

// The cell's AsInteger; nullopt when its text is not a whole number.
std::optional<int32_t> WholeNumber(const TZcCellRef& cell);

// The columns a pane holds (an .xlsx sheet's 16 384). A column number beyond them would make every
// compared row reach that far.
inline constexpr int32_t kPaneColumnLimit = kMaxGridCols;

// Reads whole numbers from settings cells and collects one message per cell that holds none, so that a
// command can report every bad cell before it changes anything. Messages are UTF-8, joined by carriage
// returns as the compare command joins its report.
class TNumberReader {
  public:
    // A bad cell reads 0 and adds "<label>“<text>”不是整数".
    int32_t Read(TZcCellRef cell, const TText& label);
    // The same for a number already read: value is empty when text is no whole number.
    int32_t Read(std::optional<int32_t> value, std::u16string_view text, const TText& label);
    // Adds "<label>“<column>”超过表格的最大列数16384" for a column beyond kPaneColumnLimit.
    void CheckColumn(int64_t column, const TText& label);
    // A bad reference reads 0 and adds "<row>行 <side>的列“<text>”的列号不是整数"; one beyond
    // kPaneColumnLimit "<row>行 <side>的列“<text>”的列号超过表格的最大列数16384".
    int32_t ReadColumn(TZcCellRef cell, const TText& side);
    // The same for a reference already read (col = ColumnNumber(text)) from settings row `row`.
    int32_t ReadColumn(std::optional<int32_t> col, std::u16string_view text, int row, const TText& side);
    // The problems one after another, parted by carriage returns.
    TText Problems() const { return TText::JoinedWith(problems_, "\r"); }
    bool Ok() const { return problems_.empty(); }

  private:
    void Add(const TText& message);
    std::vector<TTextPart> problems_;
};

// White or black once system colours are turned into RGB.
bool IsWhiteOrBlack(TColor c);

// The cell's AsString without building a string for text cells. The view lives until the cell changes;
// scratch holds the text of number cells. A null cell reads empty.
std::u16string_view CellText(const TZcCell* cell, std::u16string& scratch);
inline std::u16string_view CellText(const TDezeDataGrid& grid, int col, int row, std::u16string& scratch) {
    return CellText(grid.CellAt(col, row), scratch);
}

// Sets cell backgrounds exactly as TZcCellRef::SetColor does, remembering the style id that each
// (style id, colour) pair gives: marking thousands of cells then costs no style interning.
class TCellPainter {
  public:
    explicit TCellPainter(TDezeDataGrid& grid) : grid_(grid) {}
    void Paint(int col, int row, TColor color);

  private:
    TDezeDataGrid& grid_;
    std::unordered_map<uint64_t, uint32_t> styles_;
};

// True when both cells hold numbers of equal value: their texts are then equal too, and formatting
// the numbers is the costly part of comparing them. False says nothing; compare the texts.
inline bool SameNumber(const TZcCell* a, const TZcCell* b) {
    auto numeric = [](const TZcCell* c) {
        return c && (c->ValueType() == zvtNumber || c->ValueType() == zvtInteger);
    };
    return numeric(a) && numeric(b) && a->AsFloat() == b->AsFloat();
}

// Comparisons never write into the fixed row and column.
inline bool IsDataCell(int col, int row) {
    return col >= 1 && row >= 1;
}

}  // namespace pelsora
