/*
 * Loads one binary worksheet record stream into the grid, placing sheet cell (0,0) at the grid's
 * first non-fixed row and column. ImportXlsbSheet builds a short-lived TSheetReader and runs Read
 * once, which hands each record in stream order to Record and from there to the row, cell, merge
 * or column handler. The current row and column are shared state: a row header sets the row and
 * resets the column, and short cell records, which carry no column, take the column after the
 * previous cell. Column records are only collected during the pass and applied afterwards, because
 * how far they reach depends on the widest cell column seen. Only then does the grid grow to fit
 * the largest row and column read.
 */
#include "xlsb/sheet_import.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/screen_metrics.h"
#include "xlsb/records.h"
#include "xlsx/package.h"
#include "xlsx/styles.h"

namespace pelsora {

double RkNumber(uint32_t rk) {
    // Trace for the integer case: rk 0x192 has bit 1 set, and 402 shifted right by 2 gives 100; rk
    // 0x193 also has bit 0 set, so it yields 1.0. The arithmetic shift of the signed value keeps
    // negative integers negative. In the double case, the two flag bits are cleared and the 30
    // bits become the high word of a double whose low 32 bits are zero.
    double v = (rk & 0x02) ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                           : std::bit_cast<double>(static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32);
    return (rk & 0x01) ? v / 100 : v;
}

namespace {

// Error codes as BIFF numbers them, which the grid keeps; 0x2B (#GETTING_DATA) has no cell of its own.
bool KnownErrorCode(uint8_t code) {
    // Only the listed codes are kept; Cell turns any other code into an empty string.
    switch (code) {
        case 0x00:
        case 0x07:
        case 0x0F:
        case 0x17:
        case 0x1D:
        case 0x24:
        case 0x2A:
            return true;
        default:
            return false;
    }
}

// Holds references to the caller's part name, sheet name, styles, string table and grid, so it
// must not outlive them; it is used for one Read.
class TSheetReader {
  public:
    // The fixed row and column counts are read once here, so every sheet position is shifted by
    // the same offsets for the whole pass.
    TSheetReader(const std::string& part, const std::u16string& sheetName, const TXlsxStyles& styles,
                 const std::vector<std::u16string>& strings, TDezeDataGrid& grid)
        : part_(part),
          sheetName_(sheetName),
          styles_(styles),
          strings_(strings),
          grid_(grid),
          rowOffset_(grid.FixedRowCount()),
          colOffset_(grid.FixedColCount()),
          formats_(styles, grid) {}

    // The order is needed: ApplyColumns relies on maxCol_, which is known only once every record
    // has been read, and the grid is grown only after that.
    void Read(std::string_view bytes) {
        TXlsbRecordStream stream(bytes, part_);
        uint16_t type = 0;
        std::string_view body;
        while (stream.Next(type, body))
            Record(TXlsbRecord(type, body, part_));
        ApplyColumns();
        // maxCol_ and maxRow_ stay -1 when no cell was read, and the grid is then left at its
        // size. With one fixed column and a highest cell column of 4, the grid gets at least 6
        // columns; it never shrinks.
        if (maxCol_ >= 0)
            grid_.SetColCount(std::max(grid_.ColCount(), colOffset_ + maxCol_ + 1));
        if (maxRow_ >= 0)
            grid_.SetRowCount(std::max(grid_.RowCount(), rowOffset_ + maxRow_ + 1));
    }

  private:
    // The range tests below catch every type up to kBrtShortIsst, so any type in that range that
    // needs its own handler must be tested before them. Long cells hold the column and then the
    // format, so their value starts at byte 8. Short cells hold only the format, so their value
    // starts at byte 4. Short types map to long ones by a fixed distance. Any other record type is
    // ignored.
    void Record(const TXlsbRecord& r) {
        const uint16_t type = r.Type();
        if (type == kBrtRowHdr)
            return Row(r);
        if (type <= kBrtFmlaError)
            return Cell(r, type, r.DWord(0), 8);
        if (type <= kBrtShortIsst)
            return Cell(r, type - (kBrtShortBlank - kBrtCellBlank), static_cast<uint32_t>(col_ + 1), 4);
        if (type == kBrtMergeCell)
            return Merge(r);
        if (type == kBrtColInfo)
            return Column(r);
    }

    // Throws the TooLarge error naming the sheet; what names the offending row or cell.
    [[noreturn]] void Beyond(const TText& what) {
        throw EFileError(TR_FORM("Engine", "工作表 \"%1\" 的%2超出范围 (最多 1048576 行, 16384 列)"),
                         {Utf16ToUtf8(sheetName_), what}, TFileErrorKind::TooLarge);
    }

    void Row(const TXlsbRecord& r) {
        const uint32_t row = r.DWord(0);
        if (row >= static_cast<uint32_t>(kXlsxMaxRows))
            Beyond(TText(TR_FORM("Engine", "第 %1 行"), {static_cast<uint64_t>(row) + 1}));
        // Every later cell, until the next row header, is placed in this row.
        row_ = static_cast<int>(row);
        col_ = -1;
        const uint32_t xf = r.DWord(4);
        const uint16_t twips = r.Word(8);
        const uint8_t flags = r.Byte(11);
        const int g = rowOffset_ + row_;
        // Every row states a height; only one set by hand (fUnsynced) is kept, as .xlsx rows without
        // customHeight take the height of their contents.
        if (flags & 0x20) {
            // The height is capped before conversion and turned into pixels at the current
            // screen's resolution.
            grid_.SetRowHeight(
                g, TwipsToPixels(std::min<int>(twips, 8192), ScreenMetrics::Current().PixelsPerInch()));
            grid_.Rows(g).SetCustomHeight(true);
        }
        // g is the grid row: the sheet row plus the fixed-row offset.
        TZcRowRef ref = grid_.Rows(g);
        if (flags & 0x10)
            ref.SetVisible(false);
        // A row format (fGhostDirty) applies only when the row says so.
        if (flags & 0x40)
            formats_.Apply(xf, ref);
    }

    // A cell of kind type (a long-cell type) in column col, its value at valueOffset.
    void Cell(const TXlsbRecord& r, int type, uint32_t col, size_t valueOffset) {
        // The column is checked before anything is stored, so a cell past the limit fails without
        // creating a grid cell.
        if (col >= static_cast<uint32_t>(kXlsxMaxCols))
            Beyond(
                TText(TR_FORM("Engine", "第 %1 行的第 %2 列"), {row_ + 1, static_cast<uint64_t>(col) + 1}));
        if (row_ < 0)
            row_ = 0;  // a cell before any row header: the format puts it in the first row
        col_ = static_cast<int>(col);
        // The format index takes 24 bits: a word and then a byte, at the 4 bytes before the value.
        // For a long cell that is just after the column field; for a short cell it is at the
        // start. A word of 0x0012 and a byte of 0x01 give 0x10012.
        const uint32_t xf = r.Word(valueOffset - 4) | static_cast<uint32_t>(r.Byte(valueOffset - 2)) << 16;
        TZcCell& cell = grid_.EnsureCell(colOffset_ + col_, rowOffset_ + row_);
        // The format is applied before the value and for every kind of cell, so even a blank
        // record leaves a formatted cell.
        formats_.Apply(xf, cell);
        switch (type) {
            case kBrtCellBlank:
                // A blank cell still gets a value, an empty string, so the cell it creates holds
                // its format.
                cell.SetString(u"");
                break;
            case kBrtCellRk:
                cell.SetNumber(RkNumber(r.DWord(valueOffset)));
                break;
            case kBrtCellError:
            case kBrtFmlaError:
                if (const uint8_t code = r.Byte(valueOffset); KnownErrorCode(code))
                    cell.SetError(code);
                else
                    cell.SetString(u"");
                break;
            case kBrtCellBool:
            case kBrtFmlaBool:
                cell.SetBoolean(r.Byte(valueOffset) != 0);
                break;
            case kBrtCellReal:
            case kBrtFmlaNum:
                cell.SetNumber(r.Double(valueOffset));
                break;
            case kBrtCellSt:
            case kBrtFmlaString: {
                size_t offset = valueOffset;
                cell.SetString(r.WideString(offset));
                break;
            }
            case kBrtCellIsst:
                cell.SetString(SharedString(r.DWord(valueOffset)));
                break;
            default:
                break;
        }
        // Blank and error cells count toward the extent as well, so the grid grows to cover
        // formatted but empty cells.
        maxCol_ = std::max(maxCol_, col_);
        maxRow_ = std::max(maxRow_, row_);
    }

    // An index past the table is an error that says so: the cell would otherwise be read as blank.
    std::u16string_view SharedString(uint32_t index) {
        if (index < strings_.size())
            return strings_[index];
        const std::string cell = Utf16ToUtf8(ColumnRefName(col_ + 1)) + std::to_string(row_ + 1);
        throw EFileError(
            TR_FORM("Engine", "工作表 \"%1\" 的单元格 %2 引用第 %3 个共享字符串 (从 0 起)，%4"),
            {Utf16ToUtf8(sheetName_), cell, index,
             strings_.empty() ? TText(TR_FORM("Engine", "但工作簿没有共享字符串"))
                              : TText(TR_FORM("Engine", "但共享字符串表只有 %1 个"), {strings_.size()})},
            TFileErrorKind::Damaged);
    }

    // rwFirst, rwLast, colFirst, colLast; a range outside the sheet is passed over.
    void Merge(const TXlsbRecord& r) {
        // The corners are 0-based and inclusive. Unlike cells, a reversed range or one past the
        // sheet is dropped without an error.
        const uint32_t r1 = r.DWord(0), r2 = r.DWord(4), c1 = r.DWord(8), c2 = r.DWord(12);
        if (r1 > r2 || c1 > c2 || r2 >= static_cast<uint32_t>(kXlsxMaxRows) ||
            c2 >= static_cast<uint32_t>(kXlsxMaxCols))
            return;
        grid_.MergeCells(colOffset_ + static_cast<int>(c1), rowOffset_ + static_cast<int>(r1),
                         colOffset_ + static_cast<int>(c2), rowOffset_ + static_cast<int>(r2));
    }

    // colFirst, colLast, the width in 1/256 of a character, the format, then flags (bit 0 hidden).
    void Column(const TXlsbRecord& r) {
        // The last column is cut to the sheet's last column. A first column beyond it then makes
        // first > last, and the record is dropped.
        const uint32_t first = r.DWord(0), last = std::min<uint32_t>(r.DWord(4), kXlsxMaxCols - 1);
        if (first > last)
            return;
        // The column is stored rather than applied, because how far it reaches is known only after
        // every cell has been read.
        columns_.push_back({static_cast<int>(first), static_cast<int>(last), r.DWord(8), r.DWord(12),
                            (r.Word(16) & 0x01) != 0});
    }

    // Columns beyond the cells are applied up to the 256 columns of an .xls sheet, as for .xlsx.
    void ApplyColumns() {
        const int charWidth = styles_.CharWidth();
        // With a highest cell column of 10, a record for columns 0 to 16383 is applied to columns
        // 0 to 255; with a highest cell column of 400, to columns 0 to 400.
        const int limit = std::max(maxCol_, 255);
        for (const TColumnInfo& info : columns_) {
            for (int c = info.First; c <= std::min(info.Last, limit); ++c) {
                const int g = colOffset_ + c;
                // The width is capped at 255 characters and widened so that the product cannot
                // overflow. Width 2304 (9 characters) with a character width of 7 gives (16128 +
                // 128) / 256, which is 63 pixels.
                const int64_t raw = std::min<uint32_t>(info.Width, 255 * 256);
                grid_.SetColWidth(g, static_cast<int>((raw * charWidth + 128) / 256));
                TZcColumnRef ref = grid_.Columns(g);
                if (info.Hidden)
                    ref.SetVisible(false);
                formats_.Apply(info.Xf, ref);
            }
        }
    }

    // First and Last are 0-based, inclusive sheet columns; Width is in 1/256 of a character.
    struct TColumnInfo {
        int First, Last;
        uint32_t Width, Xf;
        bool Hidden;
    };

    const std::string& part_;
    const std::u16string& sheetName_;
    const TXlsxStyles& styles_;
    const std::vector<std::u16string>& strings_;
    TDezeDataGrid& grid_;
    int rowOffset_, colOffset_;
    TXlsxFormatIds formats_;
    std::vector<TColumnInfo> columns_;
    // row_ stays -1 until a row header or the first cell, and col_ is the column of the last cell
    // read.
    int row_ = -1, col_ = -1;
    int maxRow_ = -1, maxCol_ = -1;
};

}  // namespace

void ImportXlsbSheet(std::string_view bytes, const std::string& part, const std::u16string& sheetName,
                     const TXlsxStyles& styles, const std::vector<std::u16string>& strings,
                     TDezeDataGrid& grid) {
    TSheetReader(part, sheetName, styles, strings, grid).Read(bytes);
}

}  // namespace pelsora
