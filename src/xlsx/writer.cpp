// The .xlsx writer: a grid's non-fixed area as the one worksheet of a new workbook, through
// libxlsxwriter in its constant-memory mode (each row goes to a temporary file once the next starts,
// so a sheet of a million rows costs a row of memory, not a sheet).
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/builtin_formats.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/screen_metrics.h"
#include "xlsx/grid_entry.h"
#include "xlsx/package.h"
#include "xlsx/workbook_epoch.h"

namespace pelsora {

namespace {

constexpr int kMaxStringLength = 32767;  // the longest text a cell of the format holds

// libxlsxwriter counts colours as 0xRRGGBB.
lxw_color_t ToLxwColor(TColor c) {
    TColor rgb = ColorToRGB(c);
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

class TFormatCache {
  public:
    TFormatCache(lxw_workbook* wb, int ppi) : wb_(wb), ppi_(ppi) {}

    lxw_format* Get(const TZcStyle& style, const TZcFont& font) {
        auto key = std::make_pair(&style, &font);
        auto it = formats_.find(key);
        if (it != formats_.end())
            return it->second;
        lxw_format* f = Make(style, font);
        formats_.emplace(key, f);
        return f;
    }

  private:
    lxw_format* Make(const TZcStyle& s, const TZcFont& font) {
        lxw_format* f = workbook_add_format(wb_);
        std::string name = Utf16ToUtf8(font.Name);
        if (!name.empty())
            format_set_font_name(f, name.c_str());
        // The grid keeps font heights in pixels: the whole point size that gives them back (14 pt is
        // 18.67, shown as 19 pixels at 96 ppi), else the nearest half point.
        int pixels = std::abs(font.Height);
        double points = std::round(pixels * 72.0 / ppi_);
        if (TwipsToPixels(static_cast<int>(points * 20), ppi_) != pixels)
            points = std::round(pixels * 72.0 / ppi_ * 2) / 2;
        if (points > 0)
            format_set_font_size(f, points);
        if (font.Bold())
            format_set_bold(f);
        if (font.Italic())
            format_set_italic(f);
        if (font.Underline())
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (font.StrikeOut())
            format_set_font_strikeout(f);
        if (ColorToRGB(font.Color) != 0)
            format_set_font_color(f, ToLxwColor(font.Color));
        if (!s.FormatString.empty() && s.FormatString != u"General") {
            // The formats every reader knows by number are written by number; the East Asian ones
            // (23 to 36, 50 to 58) as their text, which shows the same everywhere.
            int builtIn = 0;
            for (int id = 1; id <= 49 && !builtIn; ++id)
                if ((id <= 22 || id >= 37) &&
                    BuiltInNumberFormat(static_cast<uint32_t>(id)) == s.FormatString)
                    builtIn = id;
            if (builtIn)
                format_set_num_format_index(f, static_cast<uint8_t>(builtIn));
            else
                format_set_num_format(f, Utf16ToUtf8(s.FormatString).c_str());
        }
        if (s.BgColor != kColorNone && s.BgColor != kColorWindow) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, ToLxwColor(s.BgColor));
        }
        using SetLine = void (*)(lxw_format*, uint8_t);
        using SetLineColor = void (*)(lxw_format*, lxw_color_t);
        static const SetLine kLines[4] = {format_set_left, format_set_top, format_set_right,
                                          format_set_bottom};
        static const SetLineColor kColors[4] = {format_set_left_color, format_set_top_color,
                                                format_set_right_color, format_set_bottom_color};
        for (int side = kLineLeft; side <= kLineBottom; ++side) {
            const TZcLine& line = s.Lines[side];
            if (line.Style == 0 || line.Style > LXW_BORDER_SLANT_DASH_DOT)
                continue;
            kLines[side](f, line.Style);
            if (ColorToRGB(line.Color) != 0)
                kColors[side](f, ToLxwColor(line.Color));
        }
        if (s.HorzAlign > haGeneral && s.HorzAlign <= LXW_ALIGN_DISTRIBUTED)
            format_set_align(f, s.HorzAlign);
        static const uint8_t kVert[] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER, 0,
                                        LXW_ALIGN_VERTICAL_JUSTIFY, LXW_ALIGN_VERTICAL_DISTRIBUTED};
        if (s.VertAlign < std::size(kVert) && kVert[s.VertAlign])
            format_set_align(f, kVert[s.VertAlign]);
        if (s.Options & gcoWrapText)
            format_set_text_wrap(f);
        if (s.Options & gcoShrinkToFit)
            format_set_shrink(f);
        if (s.Options & gcoHidden)
            format_set_hidden(f);
        if (!(s.Options & gcoLocked))
            format_set_unlocked(f);
        if (s.Indent > 0)
            format_set_indent(f, s.Indent);
        return f;
    }

    lxw_workbook* wb_;
    int ppi_;
    std::map<std::pair<const TZcStyle*, const TZcFont*>, lxw_format*> formats_;
};

// Texts that look like the format's escapes (_x0041_) keep their letters: their "_" is escaped as
// _x005F_. libxlsxwriter escapes control characters itself but not this.
std::u16string EscapeXlsxText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    auto isHex = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && isHex(text[i + 2]) &&
            isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == u'_')
            out += u"_x005F";
        out += text[i];
    }
    return out;
}

// libxlsxwriter stores a column width as k/7 of a character (it assumes a "0" of 7 pixels and 5 pixels
// of padding): k = int(w * 7 + 0.5) + 5 for a width w from 1 on, k = int(w * 12 + 0.5) below 1, written
// as the 1/256 characters int(k / 7 * 256). k stays within 0..1790 (255 characters and 5/7; from 1792 on
// the 16-bit value wraps).
constexpr int kMaxWidthSteps = 1790;

// The width libxlsxwriter stores for k, in 1/256 of a character.
int64_t StoredWidth(int k) {
    return static_cast<int64_t>(k) * 256 / 7;
}

// The pixels the reader makes of step k with the first font's "0" of charWidth pixels: the stored
// width clamped to 255 characters, then (raw * charWidth + 128) / 256. Never decreasing in k.
int ReadBackPixels(int k, int charWidth) {
    return static_cast<int>((std::min<int64_t>(StoredWidth(k), 255 * 256) * charWidth + 128) / 256);
}

// The width to hand libxlsxwriter for a column of `pixels` so that the reader gives the same pixels
// back. One step is charWidth / 7 pixels: up to a "0" of 7 pixels every width has its step (up to
// 255 characters), beyond that some have none (with a "0" of 8 pixels every 8th, 4, 12, 20, ...):
// those get the nearest width, the wider one of two equally near, so that what fitted still fits.
double ColumnWidthFor(int pixels, int charWidth) {
    if (pixels <= 0)
        return 0;
    // The first step that reads back at least `pixels`, or the widest.
    int lo = 0, hi = kMaxWidthSteps;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (ReadBackPixels(mid, charWidth) >= pixels)
            hi = mid;
        else
            lo = mid + 1;
    }
    int k = lo;
    if (k > 0 && pixels - ReadBackPixels(k - 1, charWidth) < ReadBackPixels(k, charWidth) - pixels)
        k = k - 1;
    if (k == 0)
        return 0;
    // The width that makes libxlsxwriter store k: (int(w * 7 + 0.5) + 5) = k, or int(w * 12 + 0.5) = k.
    return k >= 12 ? (k - 5) / 7.0 : k / 12.0;
}

// libxlsxwriter's own font: Calibri 11, its "0" measured as the reader will measure it.
int WriterCharWidth() {
    int ppi = ScreenMetrics::Current().PixelsPerInch();
    int height = -static_cast<int>((11LL * ppi * 2 + 72) / 144);
    return std::max(1, ScreenMetrics::Current().TextWidth(u"Calibri", height, false, false, u"0"));
}

void Check(lxw_error err, const char* what) {
    if (err != LXW_NO_ERROR)
        throw EFileError(std::string(what) + ": " + lxw_strerror(err));
}

void WriteSheet(const TDezeDataGrid& grid, lxw_workbook* wb, lxw_worksheet* ws) {
    const int fixedRows = grid.FixedRowCount();
    const int fixedCols = grid.FixedColCount();
    const int rows = grid.RowCount() - fixedRows;
    const int cols = grid.ColCount() - fixedCols;
    if (rows > kXlsxMaxRows || cols > kXlsxMaxCols)
        throw EFileError("表格有 " + std::to_string(rows) + " 行、" + std::to_string(cols) +
                         " 列，超出 .xlsx 文件的范围 (最多 1048576 行、16384 列)");
    const int ppi = grid.PixelsPerInch();
    TFormatCache formats(wb, ppi);
    const int charWidth = WriterCharWidth();

    // Every column gets its width: the reader's default width depends on the first font, which is
    // libxlsxwriter's and not the pane's.
    for (int c = 0; c < cols; ++c) {
        int g = c + fixedCols;
        TZcColumnRef column = const_cast<TDezeDataGrid&>(grid).Columns(g);
        bool hidden = !column.Visible();
        lxw_format* format = nullptr;
        if (column.HasOwnStyle())
            format = formats.Get(grid.StyleById(column.StyleId()),
                                 column.UseColumnFont() ? grid.FontById(column.FontId()) : grid.Font());
        lxw_row_col_options options{};
        options.hidden = hidden;
        Check(worksheet_set_column_opt(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                       ColumnWidthFor(grid.ColWidth(g), charWidth), format, &options),
              "保存列宽失败");
    }

    // A row element without a height reads back with the sheet's default height, libxlsxwriter's 15
    // points, and libxlsxwriter leaves the height out where it is 15 points: so every row with cells
    // gets its height, and other rows whose height is not the grid's default.
    const int defaultHeight = grid.DefaultRowHeight();
    for (int r = 0; r < rows; ++r) {
        int g = r + fixedRows;
        TZcRowRef row = const_cast<TDezeDataGrid&>(grid).Rows(g);
        int height = grid.RowHeight(g);
        bool hidden = !row.Visible();
        lxw_format* rowFormat = row.HasOwnStyle()
                                    ? formats.Get(grid.StyleById(row.StyleId()), grid.FontById(row.FontId()))
                                    : nullptr;
        if (height != defaultHeight || hidden || rowFormat || grid.RowCellSpan(g) > fixedCols) {
            lxw_row_col_options options{};
            options.hidden = hidden;
            Check(worksheet_set_row_opt(ws, static_cast<lxw_row_t>(r), height * 72.0 / ppi, rowFormat,
                                        &options),
                  "保存行高失败");
        }
        for (const TZcCell& stored : grid.RowCells(g)) {
            const TZcCell* cell = &stored;
            int g2 = TZcRowCells::Column(stored);
            if (g2 < fixedCols || g2 >= grid.ColCount() || !cell->Exists())
                continue;
            auto sr = static_cast<lxw_row_t>(r);
            auto sc = static_cast<lxw_col_t>(g2 - fixedCols);
            bool ownStyle = cell->StyleId() != 0;
            if (!ownStyle && cell->ValueType() == zvtNull && !(r == 0 && g2 == fixedCols))
                continue;
            lxw_format* format = formats.Get(grid.CellStyle(g2, g), grid.CellFont(g2, g));
            switch (cell->ValueType()) {
                case zvtNumber:
                case zvtInteger:
                    Check(worksheet_write_number(ws, sr, sc, cell->AsFloat(), format), "保存单元格失败");
                    break;
                case zvtString:
                case zvtFormula: {
                    std::u16string_view view = cell->TextView();
                    double number = 0;
                    if (cell->ValueType() == zvtFormula && ParseFloat(view, number)) {
                        Check(worksheet_write_number(ws, sr, sc, number, format), "保存单元格失败");
                        break;
                    }
                    if (view.size() > kMaxStringLength)
                        view = view.substr(0, kMaxStringLength);
                    std::string text = Utf16ToUtf8(EscapeXlsxText(view));
                    Check(worksheet_write_string(ws, sr, sc, text.c_str(), format), "保存单元格失败");
                    break;
                }
                case zvtNull:
                    Check(worksheet_write_blank(ws, sr, sc, format), "保存单元格失败");
                    break;
            }
        }
    }

    // Merged ranges are added to the sheet's list directly: libxlsxwriter's own call also writes the
    // range's cells, which its constant-memory mode refuses once those rows are written. The list is
    // freed by the library with the sheet.
    for (const TZcRange& m : grid.MergedAreas()) {
        int left = m.Left - fixedCols, top = m.Top - fixedRows, right = m.Right - fixedCols,
            bottom = m.Bottom - fixedRows;
        if (left < 0 || top < 0 || right >= kXlsxMaxCols || bottom >= kXlsxMaxRows ||
            (left == right && top == bottom))
            continue;
        auto* range = static_cast<lxw_merged_range*>(calloc(1, sizeof(lxw_merged_range)));
        if (!range)
            throw std::bad_alloc();
        range->first_row = static_cast<lxw_row_t>(top);
        range->last_row = static_cast<lxw_row_t>(bottom);
        range->first_col = static_cast<lxw_col_t>(left);
        range->last_col = static_cast<lxw_col_t>(right);
        STAILQ_INSERT_TAIL(ws->merged_ranges, range, list_pointers);
        ++ws->merged_range_count;
    }

    int frozenRows = std::max(0, grid.ViewLockRow() - fixedRows);
    int frozenCols = std::max(0, grid.ViewLockCol() - fixedCols);
    if (frozenRows > 0 || frozenCols > 0) {
        int top = std::max(frozenRows, grid.TopRow() - fixedRows);
        int left = std::max(frozenCols, grid.LeftCol() - fixedCols);
        worksheet_freeze_panes_opt(ws, static_cast<lxw_row_t>(frozenRows), static_cast<lxw_col_t>(frozenCols),
                                   static_cast<lxw_row_t>(std::min(top, kXlsxMaxRows - 1)),
                                   static_cast<lxw_col_t>(std::min(left, kXlsxMaxCols - 1)), 0);
    }
}

// One workbook of one worksheet at `path`, written by libxlsxwriter.
void WriteWorkbook(const TDezeDataGrid& grid, const std::string& path, const std::u16string& sheetName) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    if (!wb)
        throw EFileError("无法创建 .xlsx 文件");
    std::string name = Utf16ToUtf8(sheetName);
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.empty() ? nullptr : name.c_str());
    if (!ws) {
        workbook_close(wb);
        throw EFileError("无法创建工作表 \"" + name + "\"");
    }
    try {
        WriteSheet(grid, wb, ws);
    } catch (...) {
        workbook_close(wb);
        throw;
    }
    lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw EFileError(std::string("写入 .xlsx 文件失败: ") + lxw_strerror(err));
}

// A file of its own next to `beside`, removed with the object.
class TSideFile {
  public:
    explicit TSideFile(const std::string& beside) : path_(beside + ".XXXXXX") {
        int fd = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd < 0)
            throw EFileError("无法创建 .xlsx 文件");
        ::close(fd);
    }
    ~TSideFile() { ::unlink(path_.c_str()); }
    TSideFile(const TSideFile&) = delete;
    TSideFile& operator=(const TSideFile&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

void SaveToXlsx(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const std::u16string& sheetName) {
    WriteFileAtomically(fileNameUtf8, [&](int, const std::string& tempPath) {
        if (!grid.Date1904()) {
            WriteWorkbook(grid, tempPath, sheetName);
        } else {
            // Serial numbers are written as the grid holds them; the workbook says how to count them.
            TSideFile plain(tempPath);
            WriteWorkbook(grid, plain.Path(), sheetName);
            CopyPackageWithDate1904(plain.Path(), tempPath);
        }
        return true;
    });
}

}  // namespace pelsora
