// The .xlsx writer: a grid's non-fixed area as the one worksheet of a new workbook, through
// libxlsxwriter in its constant-memory mode (each row is written out once the next starts, so a sheet
// of a million rows costs a row of memory, not a sheet).
//
// The rows are where the time goes: a million rows of twenty cells are a gigabyte of XML, which
// libxlsxwriter would copy twice through temporary files and deflate at zlib's default level on one
// thread (more than half of a 35 s save). Its rows stream is therefore taken over: what it writes is
// deflated in pieces on worker threads while it writes (xlsx/deflate_pieces.h), into a file beside the
// target; libxlsxwriter then packs a sheet part without rows, and the package is copied with the
// deflated rows put into that part. Rows of plain cells (numbers, texts, booleans, blanks) are not
// even given to libxlsxwriter, whose printf and allocations per cell took most of what was left: they
// are written here as it writes them (xlsx/row_xml.h) into the same stream, and only rows with a
// formula or an error value go through it. Every part's content is the same as libxlsxwriter's own;
// the package is about a quarter larger (igzip's level 1 against zlib's level 6).
//
// libxlsxwriter 1.1.4 has faults of its own that the save keeps clear of: it dies (SIGSEGV) in
// workbook_close when workbook_add_worksheet failed (a name it refuses, a temporary file it cannot
// make), prints on standard error when it cannot make a file, leaves the constant-memory temporary
// file of a sheet without cells open, writes numbers with 16 significant digits, and cuts a font name
// or a format text of more than 127 bytes inside a character.
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/builtin_formats.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/screen_metrics.h"
#include "xlsx/attr_values.h"
#include "xlsx/deflate_pieces.h"
#include "xlsx/formula_cells.h"
#include "xlsx/grid_entry.h"
#include "xlsx/package.h"
#include "xlsx/package_rewrite.h"
#include "xlsx/reader.h"
#include "xlsx/row_xml.h"
#include "xlsx/writer.h"

namespace pelsora {

namespace {

constexpr int kMaxStringLength = 32767;  // the longest text a cell of the format holds

// libxlsxwriter counts colours as 0xRRGGBB.
lxw_color_t ToLxwColor(TColor c) {
    TColor rgb = ColorToRGB(c);
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// libxlsxwriter keeps a font name or a format text in a field of LXW_FORMAT_FIELD_LEN bytes and cuts a
// longer one anywhere, even inside a character: it is cut here before a whole character and escape.
std::string FormatField(std::u16string_view text) {
    return EscapedTextWithin(EscapeXlsxText(text, true), LXW_FORMAT_FIELD_LEN - 1);
}

// A text as libxlsxwriter takes every text: a C string, which ends at the first U+0000. The texts are
// escaped before (EscapeXlsxText writes U+0000 as _x0000_, sheet names have it replaced), so a text
// that still holds one would be cut silently: that fails the save instead.
const char* LibraryText(const std::string& text) {
    if (text.find('\0') != std::string::npos)
        throw TXlsxWriteFailure("a text holds U+0000, which the writer library would cut there");
    return text.c_str();
}

// A formula's text (without its "=") as the <f> element holds it: libxlsxwriter escapes only what XML
// marks up, so the control characters a string in it may hold, which no XML can carry, are written as
// the format's escapes, as a text is (the reader turns them back).
std::string FormulaXmlText(std::u16string_view formula) {
    return Utf16ToUtf8(EscapeXlsxText(formula, true));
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
        if (!f)
            throw std::bad_alloc();
        std::string name = FormatField(font.Name);
        if (!name.empty())
            format_set_font_name(f, LibraryText(name));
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
                format_set_num_format(f, LibraryText(FormatField(s.FormatString)));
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

void Check(lxw_error err) {
    if (err != LXW_NO_ERROR)
        throw TXlsxWriteFailure(lxw_strerror(err));
}

// A formula cell saved as a formula (with no cached result, as it was read).
bool IsKeptFormula(const TZcCell& cell) {
    return cell.ValueType() == zvtFormula && IsFormulaText(cell.TextView());
}

// The number a cell is saved as: its value, or the text of a formula result that reads as a number.
bool NumberOf(const TZcCell& cell, double& number) {
    switch (cell.ValueType()) {
        case zvtNumber:
        case zvtInteger:
            number = cell.AsFloat();
            return std::isfinite(number);
        case zvtFormula:
            return ParseFloat(cell.TextView(), number) && std::isfinite(number);
        default:
            return false;
    }
}

// The text a cell of text is saved as, cut to the longest a cell holds: its text, or in scratch the
// text of a number beyond the double range.
std::u16string_view SavedText(const TZcCell& cell, std::u16string& scratch) {
    std::u16string_view view = cell.TextView();
    if (cell.ValueType() == zvtNumber || cell.ValueType() == zvtInteger) {
        scratch = cell.AsString();
        view = scratch;
    }
    return view.size() > kMaxStringLength ? view.substr(0, kMaxStringLength) : view;
}

// A number cell holding a NaN (saved as the error #NUM!, as spreadsheets hold it).
bool IsNaN(const TZcCell& cell) {
    return cell.ValueType() == zvtNumber && std::isnan(cell.AsFloat());
}

// Whether the cell at grid column g of sheet row r goes into the sheet: cells with a value or a style
// of their own, and A1 always (it gives the sheet its dimension).
bool IsWritten(const TDezeDataGrid& grid, const TZcCell& cell, int r, int g) {
    if (g < grid.FixedColCount() || g >= grid.ColCount() || !cell.Exists())
        return false;
    return cell.StyleId() != 0 || cell.ValueType() != zvtNull || (r == 0 && g == grid.FixedColCount());
}

bool HasCellsToWrite(const TDezeDataGrid& grid) {
    for (int g = grid.FixedRowCount(); g < grid.RowCount(); ++g)
        for (const TZcCell& cell : grid.RowCells(g))
            if (IsWritten(grid, cell, g - grid.FixedRowCount(), TZcRowCells::Column(cell)))
                return true;
    return false;
}

}  // namespace

// The 16 digits are those of the nearest 16-digit decimal;
// where the shortest text that reads back (std::to_chars) has no more than 16, that decimal is no
// farther from the double and reads back too, as a double's neighbours lie equally far on both sides.
// Not so for a power of two, whose lower neighbour is twice as near: those are printed and read.
bool LibraryTextKeeps(double number, bool decimalPoint) {
    if (!decimalPoint)
        return false;
    if (SixteenDigitsReadBackQuickly(number))
        return true;
    uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof number);
    char text[32];
    if ((bits & ((uint64_t{1} << 52) - 1)) != 0) {
        auto [end, ec] = std::to_chars(text, text + sizeof text, number, std::chars_format::scientific);
        auto digits =
            std::count_if(text, std::find(text, end, 'e'), [](char c) { return c >= '0' && c <= '9'; });
        return ec == std::errc() && digits <= 16;
    }
    auto [end, ec] = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 16);
    if (ec != std::errc())
        return false;
    double back = 0;
    auto [stop, ec2] = std::from_chars(text, end, back);
    return ec2 == std::errc() && stop == end && std::memcmp(&back, &number, sizeof number) == 0;
}

namespace {

// What the rows libxlsxwriter writes need mended (TNumberRewriter). Shortest: some number of the
// sheet needs a longer text than libxlsxwriter gives it, so every number cell gets the shortest text
// that reads back as its double. Formulas: the sheet has formulas, whose empty cached result goes.
// Errors: the sheet has error values, which become error cells. Known before the first row is
// written, as the rows are deflated while they are written.
// KeptFormulas (no mending): some cell keeps a formula beside its result, which the save may not keep
// (LostXlsxFormulasNote looks through the sheet again only then).
struct TRowsToMend {
    bool Shortest = false;
    bool Formulas = false;
    bool Errors = false;
    bool KeptFormulas = false;
    bool Any() const { return Shortest || Formulas || Errors; }
};

// An error value of the pane (an error, or a NaN saved as #NUM!).
bool IsErrorValue(const TZcCell& cell) {
    return cell.ValueType() == zvtError || IsNaN(cell);
}

// What rows begin to end of the grid need mended.
TRowsToMend RowsToMendOf(const TDezeDataGrid& grid, int begin, int end, bool decimalPoint) {
    TRowsToMend mend;
    for (int g = begin; g < end; ++g)
        for (const TZcCell& cell : grid.RowCells(g)) {
            mend.KeptFormulas = mend.KeptFormulas || cell.HasKeptFormula();
            if (!IsWritten(grid, cell, g - grid.FixedRowCount(), TZcRowCells::Column(cell)))
                continue;
            double number = 0;
            const int col = TZcRowCells::Column(cell) - grid.FixedColCount();
            if (IsKeptFormula(cell) ||
                (XlsxKeepsFormula(cell, col, g - grid.FixedRowCount()) && XlsxFormulaNeedsMend(cell)))
                mend.Formulas = true;
            else if (IsErrorValue(cell))
                mend.Errors = true;
            else if (!mend.Shortest && NumberOf(cell, number) && !LibraryTextKeeps(number, decimalPoint))
                mend.Shortest = true;
            if (mend.Shortest && mend.Formulas && mend.Errors && mend.KeptFormulas)
                return mend;
        }
    return mend;
}

// The rows are looked through on a thread per processor (at most 8), at least kRowsPerThread rows each:
// looking at every number of a sheet takes about as long as writing it, and nothing is deflated yet.
TRowsToMend RowsToMend(const TDezeDataGrid& grid) {
    constexpr int kRowsPerThread = 4096;
    const char* point = std::localeconv()->decimal_point;
    const bool decimalPoint = point && std::strcmp(point, ".") == 0;
    const int first = grid.FixedRowCount();
    const int64_t rows = std::max(grid.RowCount() - first, 0);
    const auto threads = static_cast<int64_t>(
        std::min<unsigned>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u),
                           static_cast<unsigned>(std::max<int64_t>(rows / kRowsPerThread, 1))));
    auto bound = [&](int64_t t) { return first + static_cast<int>(rows * t / threads); };
    std::vector<std::future<TRowsToMend>> others;
    for (int64_t t = 1; t < threads; ++t)
        others.push_back(std::async(std::launch::async | std::launch::deferred, RowsToMendOf, std::cref(grid),
                                    bound(t), bound(t + 1), decimalPoint));
    TRowsToMend mend = RowsToMendOf(grid, first, bound(1), decimalPoint);
    for (auto& other : others) {
        const TRowsToMend part = other.get();
        mend.Shortest = mend.Shortest || part.Shortest;
        mend.Formulas = mend.Formulas || part.Formulas;
        mend.Errors = mend.Errors || part.Errors;
        mend.KeptFormulas = mend.KeptFormulas || part.KeptFormulas;
    }
    return mend;
}

// Gives the number cells of libxlsxwriter's rows the shortest text that reads back as the grid's double
// (std::to_chars), its formula cells no cached result, and its error values their error cells, piece
// by piece as the rows come. Its cells are written alike: <c r="B2" s="3"><v>0.3</v></c> for a number,
// with a t attribute for every other kind; a formula with an empty text result is
// <c r="A4" s="3" t="str"><f>SUM(A1:A3)</f><v></v></c>, an error value (libxlsxwriter has no error
// cell) the formula that is the error constant with it as its result,
// <c r="A5" t="str"><f>#N/A</f><v>#N/A</v></c>, which becomes <c r="A5" t="e"><v>#N/A</v></c>.
class TNumberRewriter {
  public:
    explicit TNumberRewriter(const TDezeDataGrid& grid) : grid_(grid) {}

    // Whether the numbers get their shortest texts (else they are left as they come).
    void SetShortest(bool shortest) { shortest_ = shortest; }

    // Appends to out what the next bytes of the rows become; last: the rows end with them.
    void Rewrite(std::string_view piece, bool last, std::string& out) {
        constexpr std::string_view kOpen = "<c r=\"";
        constexpr std::string_view kClose = "</c>";
        pending_.append(piece);
        std::string_view text(pending_);
        size_t done = 0;  // text before this is in out
        size_t at = text.find(kOpen);
        for (; at != std::string_view::npos; at = text.find(kOpen, done)) {
            // A cell without a value (a styled blank) is an empty element.
            size_t tagEnd = text.find('>', at);
            if (tagEnd == std::string_view::npos)
                break;  // the cell's end comes with the next piece
            size_t end = text[tagEnd - 1] == '/' ? tagEnd + 1 : text.find(kClose, tagEnd);
            if (end == std::string_view::npos)
                break;
            out.append(text.substr(done, at - done));
            Cell(text.substr(at, end - at), out);
            done = end;
        }
        size_t keep = last                              ? text.size()
                      : at != std::string_view::npos    ? at
                      : text.size() >= kOpen.size() - 1 ? std::max(done, text.size() - (kOpen.size() - 1))
                                                        : done;
        out.append(text.substr(done, keep - done));
        pending_.erase(0, keep);
    }

  private:
    // xml: a cell up to its end tag, or a whole empty element.
    void Cell(std::string_view xml, std::string& out) const {
        size_t refEnd = xml.find('"', 6);
        size_t tagEnd = xml.find('>');
        if (refEnd != std::string_view::npos && tagEnd != std::string_view::npos && tagEnd > refEnd &&
            (Formula(xml, xml.substr(6, refEnd - 6), tagEnd, out) ||
             ErrorValue(xml, xml.substr(6, refEnd - 6), tagEnd, out)))
            return;
        if (!shortest_ || refEnd == std::string_view::npos || tagEnd == std::string_view::npos ||
            tagEnd < refEnd || xml.substr(0, tagEnd).find(" t=\"") != std::string_view::npos ||
            xml.substr(tagEnd + 1, 3) != "<v>" || xml.substr(xml.size() - 4) != "</v>") {
            out.append(xml);
            return;
        }
        int col = 0, row = 0;
        double number = 0;
        std::string_view ref = xml.substr(6, refEnd - 6);
        const TZcCell* cell = ParseCellRef(ref, col, row)
                                  ? grid_.CellAt(col + grid_.FixedColCount(), row + grid_.FixedRowCount())
                                  : nullptr;
        if (!cell || !NumberOf(*cell, number))
            throw TXlsxWriteFailure("the number cell " + std::string(ref) + " is no number of the pane");
        char text[32];
        char* end = std::to_chars(text, text + sizeof text, number).ptr;
        out.append(xml.substr(0, tagEnd + 4));
        out.append(text, static_cast<size_t>(end - text));
        out.append("</v>");
    }

    // A formula of the pane: one kept beside its result, mended (MendFormulaCell); one read without a
    // result, written with an empty text result: written without one (no t attribute, no <v>), which
    // spreadsheets read as a formula not calculated yet. False for any other cell.
    bool Formula(std::string_view xml, std::string_view ref, size_t tagEnd, std::string& out) const {
        constexpr std::string_view kText = " t=\"str\"";
        constexpr std::string_view kNoResult = "<v></v>";
        std::string_view tag = xml.substr(0, tagEnd);
        if (xml.substr(tagEnd + 1, 3) != "<f>")
            return false;
        int col = 0, row = 0;
        const TZcCell* cell = ParseCellRef(ref, col, row)
                                  ? grid_.CellAt(col + grid_.FixedColCount(), row + grid_.FixedRowCount())
                                  : nullptr;
        if (cell && cell->HasKeptFormula() && XlsxKeepsFormula(*cell, col, row)) {
            MendFormulaCell(xml, tagEnd, *cell, col, row, shortest_, out);
            return true;
        }
        if (!cell || !IsKeptFormula(*cell) || !tag.ends_with(kText) || !xml.ends_with(kNoResult))
            return false;
        out.append(tag.substr(0, tag.size() - kText.size()));
        out.append(xml.substr(tagEnd, xml.size() - kNoResult.size() - tagEnd));
        return true;
    }

    // An error value of the pane, written as the formula that is its constant: an error cell. False for
    // any other cell.
    bool ErrorValue(std::string_view xml, std::string_view ref, size_t tagEnd, std::string& out) const {
        constexpr std::string_view kText = " t=\"str\"";
        std::string_view tag = xml.substr(0, tagEnd);
        std::string_view body = xml.substr(tagEnd + 1);
        const size_t formulaEnd = body.find("</f>");
        if (!tag.ends_with(kText) || !body.starts_with("<f>#") || formulaEnd == std::string_view::npos)
            return false;
        const std::string_view error = body.substr(3, formulaEnd - 3);
        if (body.substr(formulaEnd) != std::string("</f><v>").append(error).append("</v>"))
            return false;
        int col = 0, row = 0;
        const TZcCell* cell = ParseCellRef(ref, col, row)
                                  ? grid_.CellAt(col + grid_.FixedColCount(), row + grid_.FixedRowCount())
                                  : nullptr;
        if (!cell || !IsErrorValue(*cell))
            return false;
        out.append(tag.substr(0, tag.size() - kText.size()));
        out.append(" t=\"e\"><v>").append(error).append("</v>");
        return true;
    }

    const TDezeDataGrid& grid_;
    std::string pending_;
    bool shortest_ = false;
};

// A formula kept beside its result. A result libxlsxwriter cannot say (none, a boolean, an error) and
// an array formula's range are written as a text result and mended by the rows' rewriter.
void WriteFormula(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const TZcCell& cell, lxw_format* format) {
    std::string formula = FormulaXmlText(std::u16string_view(cell.FormulaText()).substr(1));
    double number = 0;
    if (cell.ValueType() != zvtFormula && NumberOf(cell, number)) {
        Check(worksheet_write_formula_num(ws, r, c, formula.c_str(), format, number));
        return;
    }
    std::string result;
    if (cell.ValueType() == zvtString) {
        std::u16string_view view = cell.TextView();
        if (view.size() > kMaxStringLength)
            view = view.substr(0, kMaxStringLength);
        result = Utf16ToUtf8(EscapeXlsxText(view, true));  // libxlsxwriter escapes no control here
    }
    Check(worksheet_write_formula_str(ws, r, c, formula.c_str(), format, result.c_str()));
}

void CheckSheetSize(const TDezeDataGrid& grid) {
    const int rows = grid.RowCount() - grid.FixedRowCount();
    const int cols = grid.ColCount() - grid.FixedColCount();
    if (rows > kXlsxMaxRows || cols > kXlsxMaxCols)
        throw EFileError(TR_FORM("Engine", "表格有 %1 行、%2 列，.xlsx 文件最多 1048576 行、16384 列"),
                         {rows, cols}, TFileErrorKind::TooLargeForFormat);
}

// Where the rows that the save writes itself go: into the stream of the rows libxlsxwriter writes,
// after what it wrote.
class TOwnRows {
  public:
    virtual ~TOwnRows() = default;
    // Has libxlsxwriter write out the row it holds (which gives its formats their style numbers) and
    // takes what it wrote: the next row written here comes after it.
    virtual void Sync(lxw_worksheet* ws) = 0;
    // Where rows written here are appended, the same string for the whole sheet; what is appended
    // after a Sync is taken back by shortening it again, and written by Written.
    virtual std::string& Buffer() = 0;
    virtual void Written() = 0;
    // libxlsxwriter is given the next row.
    virtual void LibraryRow() = 0;
};

// libxlsxwriter's dimensions of the sheet grow as its calls make them grow.
void GrowDimensions(lxw_worksheet* ws, int row, int col) {
    ws->dim_rowmin = std::min(ws->dim_rowmin, static_cast<lxw_row_t>(row));
    ws->dim_rowmax = std::max(ws->dim_rowmax, static_cast<lxw_row_t>(row));
    ws->dim_colmin = std::min(ws->dim_colmin, static_cast<lxw_col_t>(col));
    ws->dim_colmax = std::max(ws->dim_colmax, static_cast<lxw_col_t>(col));
}

// The rows of numbers, texts, booleans and blanks, written here as libxlsxwriter writes them
// (xlsx/row_xml.h) but without its allocations and printf per cell; a row with a formula or an error
// value is left to libxlsxwriter.
class TPlainRows {
  public:
    TPlainRows(const TDezeDataGrid& grid, TFormatCache& formats, lxw_worksheet* ws, TOwnRows& own,
               bool shortest)
        : grid_(grid),
          formats_(formats),
          ws_(ws),
          own_(own),
          shortest_(shortest),
          out_(own.Buffer()),
          xml_(out_) {}

    // Writes sheet row r (grid row g) when all its cells are plain; false (nothing written) when not.
    // setRow: libxlsxwriter would be given the row's height, hiddenness and format.
    bool Write(int r, int g, bool setRow, double heightPoints, bool hidden, lxw_format* rowFormat) {
        const int fixedCols = grid_.FixedColCount();
        own_.Sync(ws_);
        const size_t rowStart = out_.size();
        int firstCol = -1, lastCol = -1;  // the least and greatest column of the cells written
        // libxlsxwriter takes a height of 0 for a hidden row of its default height.
        if (setRow && heightPoints == 0) {
            hidden = true;
            heightPoints = LXW_DEF_ROW_HEIGHT;
        }
        bool opened = false;
        for (const TZcCell& cell : grid_.RowCells(g)) {
            const int g2 = TZcRowCells::Column(cell);
            if (!IsWritten(grid_, cell, r, g2))
                continue;
            const int c = g2 - fixedCols;
            if (cell.ValueType() == zvtFormula || cell.HasKeptFormula() || cell.ValueType() == zvtError)
                return Drop(rowStart);
            if (!opened) {
                OpenRow(r, setRow, heightPoints, hidden, rowFormat, true);
                opened = true;
            }
            const int style = Style(cell, g2, g);
            double number = 0;
            if (NumberOf(cell, number)) {
                xml_.Number(c, style, number, shortest_);
            } else if (cell.ValueType() == zvtBoolean) {
                xml_.Boolean(c, style, cell.Value().Integer != 0);
            } else if (IsNaN(cell)) {
                return Drop(rowStart);
            } else if (cell.ValueType() == zvtNull) {
                xml_.Blank(c, style);
            } else {
                std::u16string text16;
                const std::u16string_view view = SavedText(cell, text16);
                // libxlsxwriter writes an empty text as a blank cell.
                if (view.empty())
                    xml_.Blank(c, style);
                else if (xml_.Text(c, style, view) > static_cast<size_t>(kMaxStringLength))
                    Check(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED);
            }
            firstCol = firstCol < 0 ? c : std::min(firstCol, c);
            lastCol = std::max(lastCol, c);
        }
        if (opened)
            xml_.CloseRow();
        else if (setRow)
            OpenRow(r, setRow, heightPoints, hidden, rowFormat, false);
        else
            return true;
        if (setRow)
            GrowDimensions(ws_, r, ws_->dim_colmin != LXW_COL_MAX ? ws_->dim_colmin : 0);
        if (firstCol >= 0) {
            GrowDimensions(ws_, r, firstCol);
            GrowDimensions(ws_, r, lastCol);
        }
        own_.Written();
        return true;
    }

  private:
    // A row left to libxlsxwriter: what was written of it is taken back.
    bool Drop(size_t rowStart) {
        out_.resize(rowStart);
        return false;
    }

    void OpenRow(int r, bool setRow, double heightPoints, bool hidden, lxw_format* rowFormat, bool hasCells) {
        if (!setRow) {
            heightPoints = LXW_DEF_ROW_HEIGHT;
            hidden = false;
            rowFormat = nullptr;
        }
        xml_.OpenRow(r, rowFormat != nullptr, rowFormat ? lxw_format_get_xf_index(rowFormat) : 0,
                     heightPoints, hidden, hasCells);
    }

    // The style index of the format of cell (at col, row), which libxlsxwriter numbers as cells first
    // use them (a format keeps its number). A cell with a style and a font of its own is looked up by
    // their ids, without looking the cell up again.
    int Style(const TZcCell& cell, int col, int row) {
        const uint32_t styleId = cell.StyleId(), fontId = cell.FontId();
        if (!styleId || !fontId)
            return Style(&grid_.CellStyle(col, row), &grid_.CellFont(col, row));
        TStyleSlot& slot = styleSlots_[(styleId * 31 + fontId) % styleSlots_.size()];
        if (slot.StyleId != styleId || slot.FontId != fontId)
            slot = {styleId, fontId, Style(&grid_.StyleById(styleId), &grid_.FontById(fontId))};
        return slot.Index;
    }

    int Style(const TZcStyle* style, const TZcFont* font) {
        if (style != lastStyle_ || font != lastFont_) {
            lastStyle_ = style;
            lastFont_ = font;
            lastFormat_ = formats_.Get(*style, *font);
        }
        return lxw_format_get_xf_index(lastFormat_);
    }

    // Style indexes by the ids of a cell's own style and font (ids of 0: none).
    struct TStyleSlot {
        uint32_t StyleId = 0;
        uint32_t FontId = 0;
        int Index = 0;
    };
    std::array<TStyleSlot, 64> styleSlots_{};

    const TDezeDataGrid& grid_;
    TFormatCache& formats_;
    lxw_worksheet* ws_;
    TOwnRows& own_;
    bool shortest_;
    std::string& out_;
    TRowXml xml_;
    const TZcStyle* lastStyle_ = nullptr;
    const TZcFont* lastFont_ = nullptr;
    lxw_format* lastFormat_ = nullptr;
};

// own: where the rows of plain cells go, written here (nullptr: libxlsxwriter writes every row);
// shortest: their numbers get their shortest texts.
void WriteSheet(const TDezeDataGrid& grid, lxw_workbook* wb, lxw_worksheet* ws, TOwnRows* own = nullptr,
                bool shortest = false) {
    const int fixedRows = grid.FixedRowCount();
    const int fixedCols = grid.FixedColCount();
    const int rows = grid.RowCount() - fixedRows;
    const int cols = grid.ColCount() - fixedCols;
    const int ppi = grid.PixelsPerInch();
    TFormatCache formats(wb, ppi);
    const int charWidth = WriterCharWidth();

    // Every column gets its width: the reader's default width depends on the first font, which is
    // libxlsxwriter's and not the pane's.
    for (int c = 0; c < cols; ++c) {
        int g = c + fixedCols;
        TZcColumnView column = grid.Columns(g);
        bool hidden = !column.Visible();
        lxw_format* format = nullptr;
        if (column.HasOwnStyle())
            format = formats.Get(grid.StyleById(column.StyleId()),
                                 column.UseColumnFont() ? grid.FontById(column.FontId()) : grid.Font());
        lxw_row_col_options options{};
        options.hidden = hidden;
        Check(worksheet_set_column_opt(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                       ColumnWidthFor(grid.ColWidth(g), charWidth), format, &options));
    }

    // A row element without a height reads back with the sheet's default height, libxlsxwriter's 15
    // points, and libxlsxwriter leaves the height out where it is 15 points: so every row with cells
    // gets its height, and other rows whose height is not the grid's default.
    const int defaultHeight = grid.DefaultRowHeight();
    std::optional<TPlainRows> plain;
    if (own)
        plain.emplace(grid, formats, ws, *own, shortest);
    for (int r = 0; r < rows; ++r) {
        int g = r + fixedRows;
        TZcRowView row = grid.Rows(g);
        int height = grid.RowHeight(g);
        bool hidden = !row.Visible();
        lxw_format* rowFormat = row.HasOwnStyle()
                                    ? formats.Get(grid.StyleById(row.StyleId()), grid.FontById(row.FontId()))
                                    : nullptr;
        const bool setRow = height != defaultHeight || hidden || rowFormat || grid.RowCellSpan(g) > fixedCols;
        if (plain) {
            if (plain->Write(r, g, setRow, height * 72.0 / ppi, hidden, rowFormat))
                continue;
            own->LibraryRow();
        }
        if (setRow) {
            lxw_row_col_options options{};
            options.hidden = hidden;
            Check(worksheet_set_row_opt(ws, static_cast<lxw_row_t>(r), height * 72.0 / ppi, rowFormat,
                                        &options));
        }
        for (const TZcCell& cell : grid.RowCells(g)) {
            int g2 = TZcRowCells::Column(cell);
            if (!IsWritten(grid, cell, r, g2))
                continue;
            auto sr = static_cast<lxw_row_t>(r);
            auto sc = static_cast<lxw_col_t>(g2 - fixedCols);
            lxw_format* format = formats.Get(grid.CellStyle(g2, g), grid.CellFont(g2, g));
            double number = 0;
            if (XlsxKeepsFormula(cell, static_cast<int>(sc), r)) {
                WriteFormula(ws, sr, sc, cell, format);
            } else if (IsKeptFormula(cell)) {
                // Written with an empty text result, which the rows' rewriter takes away.
                std::string formula = FormulaXmlText(cell.TextView().substr(1));
                Check(worksheet_write_formula_str(ws, sr, sc, LibraryText(formula), format, ""));
            } else if (NumberOf(cell, number)) {
                Check(worksheet_write_number(ws, sr, sc, number, format));
            } else if (cell.ValueType() == zvtBoolean) {
                Check(worksheet_write_boolean(ws, sr, sc, cell.Value().Integer != 0, format));
            } else if (cell.ValueType() == zvtError || IsNaN(cell)) {
                // libxlsxwriter writes no error cell: the formula that is the error constant, with it
                // as its result, which the rows' rewriter makes an error cell.
                std::string text =
                    Utf16ToUtf8(cell.ValueType() == zvtError ? cell.AsString()
                                                             : std::u16string(ErrorValueText(kErrorNum)));
                Check(worksheet_write_formula_str(ws, sr, sc, LibraryText(text), format, LibraryText(text)));
            } else if (cell.ValueType() == zvtNull) {
                Check(worksheet_write_blank(ws, sr, sc, format));
            } else {
                std::u16string text16;
                const std::u16string_view view = SavedText(cell, text16);
                std::string text = Utf16ToUtf8(EscapeXlsxText(view));
                Check(worksheet_write_string(ws, sr, sc, LibraryText(text), format));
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
    // showGridLines="0" on the sheet's view; printing stays as it was (no gridlines).
    if (!grid.GridLinesShown())
        ws->screen_gridlines = 0;
}

// Owns a workbook until it is closed; one that is never closed is freed without writing anything.
class TLxwWorkbook {
  public:
    TLxwWorkbook(const std::string& path, lxw_workbook_options& options)
        : wb_(workbook_new_opt(path.c_str(), &options)) {
        if (!wb_)
            throw std::bad_alloc();
    }
    ~TLxwWorkbook() {
        if (!wb_) {
            // Written (or failed in workbook_close): the library has let go of the sheets, and leaves
            // the rows files of sheets without cells open.
            for (FILE* file : dropped_)
                std::fclose(file);
            return;
        }
        // The library closes a sheet's constant-memory file only when it writes the sheet.
        for (lxw_worksheet* ws : sheets_) {
            if (ws->optimize_tmpfile) {
                std::fclose(ws->optimize_tmpfile);
                ws->optimize_tmpfile = nullptr;
                ws->file = nullptr;
            }
        }
        lxw_workbook_free(wb_);
    }
    TLxwWorkbook(const TLxwWorkbook&) = delete;
    TLxwWorkbook& operator=(const TLxwWorkbook&) = delete;
    lxw_workbook* get() const { return wb_; }

    // The workbook's next worksheet; name as UTF-8, empty for the library's own.
    lxw_worksheet* AddWorksheet(const std::string& name) {
        // A name the library refuses is told before workbook_add_worksheet, which would print it, and
        // a failed workbook_add_worksheet leaves a workbook that workbook_close cannot take.
        if (!name.empty())
            Check(workbook_validate_sheet_name(wb_, LibraryText(name)));
        errno = 0;
        lxw_worksheet* ws = workbook_add_worksheet(wb_, name.empty() ? nullptr : LibraryText(name));
        if (!ws)
            throw TXlsxWriteFailure(std::strerror(errno ? errno : ENOMEM));
        sheets_.push_back(ws);
        return ws;
    }

    // A sheet without cells in a constant-memory workbook: the library never reads its rows file and
    // would leave it open; an empty stream in memory takes its place.
    void DropRowsFile(lxw_worksheet* ws) {
        if (!ws->optimize_tmpfile)
            return;
        FILE* empty = fmemopen(nullptr, 1, "w+");
        if (!empty)
            throw TXlsxWriteFailure(std::strerror(errno));
        std::fclose(ws->optimize_tmpfile);
        ws->optimize_tmpfile = empty;
        ws->file = empty;
        dropped_.push_back(empty);
    }

    void Close() {
        lxw_error err = workbook_close(wb_);
        wb_ = nullptr;  // closed or not, workbook_close has freed it
        Check(err);
    }

  private:
    lxw_workbook* wb_;
    std::vector<lxw_worksheet*> sheets_;
    std::vector<FILE*> dropped_;  // the empty rows files of sheets without cells
};

// The rows libxlsxwriter writes for the sheet in constant-memory mode, taken over from its temporary
// file: deflated in pieces as they come (through numbers, where the numbers need their shortest texts)
// into a file beside the target that no name leads to.
class TSheetRows : public TOwnRows {
  public:
    TSheetRows(const std::string& beside, TNumberRewriter* numbers)
        : numbers_(numbers), pieces_([this](std::string_view deflated) { Store(deflated); }) {
        std::string path = beside + ".XXXXXX";
        fd_ = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd_ < 0)
            throw TXlsxWriteFailure(std::strerror(errno));
        ::unlink(path.c_str());
    }
    ~TSheetRows() { ::close(fd_); }
    TSheetRows(const TSheetRows&) = delete;
    TSheetRows& operator=(const TSheetRows&) = delete;

    // Puts a stream of this object in the place of the sheet's rows file. The sheet owns it from then
    // on (TLxwWorkbook closes it if the workbook is never written), and this object must outlive it.
    void Attach(lxw_worksheet* ws) {
        cookie_io_functions_t io{};
        io.write = &TSheetRows::OnWrite;
        FILE* stream = fopencookie(this, "w", io);
        if (!stream)
            throw TXlsxWriteFailure(std::strerror(errno));
        std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
        if (ws->optimize_tmpfile)
            std::fclose(ws->optimize_tmpfile);
        ws->optimize_tmpfile = stream;
        ws->file = stream;
        stream_ = stream;
    }

    void Sync(lxw_worksheet* ws) override {
        if (!library_)
            return;
        // What libxlsxwriter holds and has buffered, mended up to its last row.
        lxw_worksheet_write_single_row(ws);
        std::fflush(stream_);
        if (failure_)
            std::rethrow_exception(failure_);
        if (numbers_)
            Take({}, true);
        library_ = false;
    }

    std::string& Buffer() override { return pieces_.Buffer(); }
    void Written() override { pieces_.Written(); }

    void LibraryRow() override { library_ = true; }

    // After the sheet's last cell: the last row, which the library still holds, is written, and the
    // stream closed. The library then copies what its rows file holds into the sheet part and closes
    // it: it gets an empty one, in memory.
    void Finish(lxw_worksheet* ws) {
        lxw_worksheet_write_single_row(ws);
        FILE* empty = fmemopen(nullptr, 1, "w+");
        if (!empty)
            throw TXlsxWriteFailure(std::strerror(errno));
        FILE* stream = ws->optimize_tmpfile;
        ws->optimize_tmpfile = empty;
        ws->file = empty;
        std::fclose(stream);
        if (failure_)
            std::rethrow_exception(failure_);
        Take({}, true);
        pieces_.Finish();
    }

    int Fd() const { return fd_; }
    uint64_t DeflatedSize() const { return deflatedSize_; }
    uint64_t Size() const { return pieces_.Size(); }
    uint32_t Crc() const { return pieces_.Crc(); }

  private:
    // Called inside libxlsxwriter, which does not look at what its writes return: a failure is kept
    // for Finish, and what comes after it is dropped.
    static ssize_t OnWrite(void* cookie, const char* data, size_t size) {
        auto* self = static_cast<TSheetRows*>(cookie);
        if (!self->failure_) {
            try {
                self->Take(std::string_view(data, size), false);
            } catch (...) {
                self->failure_ = std::current_exception();
            }
        }
        return static_cast<ssize_t>(size);
    }

    void Take(std::string_view data, bool last) {
        if (!numbers_) {
            pieces_.Write(data);
            return;
        }
        text_.clear();
        numbers_->Rewrite(data, last, text_);
        pieces_.Write(text_);
    }

    void Store(std::string_view deflated) {
        if (int err = WriteAllToFd(fd_, deflated.data(), deflated.size()))
            throw TXlsxWriteFailure(std::strerror(err));
        deflatedSize_ += deflated.size();
    }

    TNumberRewriter* numbers_;
    FILE* stream_ = nullptr;
    bool library_ = false;  // libxlsxwriter was given rows since the last row written here
    TDeflatePieces pieces_;
    int fd_ = -1;
    uint64_t deflatedSize_ = 0;
    std::string text_;
    std::exception_ptr failure_;
};

// The sheet part that libxlsxwriter packs without its rows gets them back between <sheetData> and
// </sheetData>.
class TSheetDataRewriter : public TEntryRewriter {
  public:
    TSheetDataRewriter(const TSheetRows* rows, std::string part) : rows_(rows), part_(std::move(part)) {}

    void Rewrite(const std::string& old, TDeflatedEntry& out) override {
        constexpr std::string_view kOpen = "<sheetData>";
        size_t at = old.find("<sheetData></sheetData>");
        if (at == std::string::npos)
            throw TXlsxWriteFailure(part_ + " has no place for its rows");
        std::string_view xml(old);
        out.AddText(xml.substr(0, at + kOpen.size()));
        out.AddDeflated(rows_->Fd(), rows_->DeflatedSize(), rows_->Size(), rows_->Crc());
        out.AddText(xml.substr(at + kOpen.size()));
    }

  private:
    const TSheetRows* rows_;
    std::string part_;
};

// libxlsxwriter's whole sheet part, rows included, mended (TNumberRewriter).
class TSheetNumbersRewriter : public TEntryRewriter {
  public:
    explicit TSheetNumbersRewriter(TNumberRewriter& numbers) : numbers_(numbers) {}

    void Rewrite(const std::string& old, TDeflatedEntry& out) override {
        std::string text;
        numbers_.Rewrite(old, true, text);
        out.AddText(text);
    }

  private:
    TNumberRewriter& numbers_;
};

// libxlsxwriter holds up to three descriptors at once (its package, a part's temporary file, and
// the sheet's rows file, now the file of the deflated rows), and fails (or crashes, or prints) where it
// cannot get one; the copy of the package needs three as well. They are made sure of before it starts.
void CheckDescriptors(int fd) {
    int held[4];
    int got = 0, err = 0;
    for (; got < 4; ++got) {
        held[got] = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (held[got] < 0) {
            err = errno;
            break;
        }
    }
    for (int i = 0; i < got; ++i)
        ::close(held[i]);
    if (err)
        throw TXlsxWriteFailure(std::strerror(err));
}

// What one worksheet of the saved workbook is made of while the workbook is written: its rows file
// (constant-memory mode with cells only) and the rewriter of its numbers.
struct TSheetParts {
    explicit TSheetParts(const TDezeDataGrid& grid) : Numbers(grid) {}
    TNumberRewriter Numbers;
    TRowsToMend Mend;
    bool HasCells = false;
    std::optional<TSheetRows> Rows;
};

// One workbook of the sheets at `path`, written by libxlsxwriter with its temporary files in tmpdir;
// a sheet's Rows, when set, takes its rows (in constant-memory mode only).
void WriteWorkbook(std::span<const TXlsxSheetToSave> sheets, std::vector<std::unique_ptr<TSheetParts>>& parts,
                   const std::string& path, const std::string& tmpdir, bool constantMemory) {
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.use_zip64 = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpdir.c_str());
    TLxwWorkbook wb(path, options);
    for (size_t i = 0; i < sheets.size(); ++i) {
        std::string name = Utf16ToUtf8(ReplaceUnitsXmlCannotHold(sheets[i].Name));
        lxw_worksheet* ws = wb.AddWorksheet(name);
        TSheetParts& part = *parts[i];
        if (part.Rows)
            part.Rows->Attach(ws);
        else if (constantMemory && !part.HasCells)
            wb.DropRowsFile(ws);
        WriteSheet(*sheets[i].Grid, wb.get(), ws, part.Rows ? &*part.Rows : nullptr, part.Mend.Shortest);
        if (part.Rows)
            part.Rows->Finish(ws);
    }
    wb.Close();
}

// A file of its own next to `beside`, removed with the object.
class TSideFile {
  public:
    explicit TSideFile(const std::string& beside) : path_(beside + ".XXXXXX") {
        int fd = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd < 0)
            throw TXlsxWriteFailure(std::strerror(errno));
        ::close(fd);
    }
    ~TSideFile() { ::unlink(path_.c_str()); }
    TSideFile(const TSideFile&) = delete;
    TSideFile& operator=(const TSideFile&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// libxlsxwriter writes its package beside the file being saved; the package is copied from there,
// mended, into it. Returns which sheets have cells keeping a formula beside their result.
std::vector<bool> WritePackage(std::span<const TXlsxSheetToSave> sheets, const std::string& tempPath,
                               TSheetRowsPath path) {
    size_t slash = tempPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : tempPath.substr(0, slash);
    std::vector<std::unique_ptr<TSheetParts>> parts;
    // Sheets without cells need no rows file; a workbook without any is not written in constant memory.
    bool constantMemory = false;
    for (const TXlsxSheetToSave& sheet : sheets) {
        auto& part = *parts.emplace_back(std::make_unique<TSheetParts>(*sheet.Grid));
        part.Mend = RowsToMend(*sheet.Grid);
        part.Numbers.SetShortest(part.Mend.Shortest);
        part.HasCells = HasCellsToWrite(*sheet.Grid);
        constantMemory = constantMemory || part.HasCells;
    }
    TSideFile plain(tempPath);
    for (auto& part : parts)
        if (path == TSheetRowsPath::Pieces && part->HasCells)
            part->Rows.emplace(tempPath, part->Mend.Any() ? &part->Numbers : nullptr);
    WriteWorkbook(sheets, parts, plain.Path(), folder, constantMemory);

    std::map<std::string, TEntryRewriter*, std::less<>> rewriters;
    std::vector<std::unique_ptr<TEntryRewriter>> owned;
    for (size_t i = 0; i < parts.size(); ++i) {
        TSheetParts& part = *parts[i];
        const std::string name = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
        if (part.Rows)
            owned.push_back(std::make_unique<TSheetDataRewriter>(&*part.Rows, name));
        else if (part.Mend.Any())
            owned.push_back(std::make_unique<TSheetNumbersRewriter>(part.Numbers));
        else
            continue;
        rewriters.emplace(name, owned.back().get());
    }
    TDate1904Rewriter date1904;
    if (!sheets.empty() && sheets.front().Grid->Date1904())
        rewriters.emplace("xl/workbook.xml", &date1904);
    CopyPackage(plain.Path(), tempPath, rewriters);
    std::vector<bool> keptFormulas;
    for (const auto& part : parts)
        keptFormulas.push_back(part->Mend.KeptFormulas);
    return keptFormulas;
}

// What the save says of the formulas of the sheets it could not keep; named by sheet when there are
// more than one. keptFormulas: by sheet, whether it has cells keeping a formula (others are not looked
// through again); empty where that is not known.
TText LostFormulasNote(std::span<const TXlsxSheetToSave> sheets, const std::vector<bool>& keptFormulas) {
    TText note;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const TXlsxSheetToSave& sheet = sheets[i];
        if (i < keptFormulas.size() && !keptFormulas[i])
            continue;
        TText lost = LostXlsxFormulasNote(*sheet.Grid);
        if (lost.Empty())
            continue;
        if (sheets.size() > 1)
            lost = TText(TR_FORM("Engine", "%1：%2"), {Utf16ToUtf8(sheet.Name), lost});
        note = note.Empty() ? lost : TText(TR_FORM("Engine", "%1；%2"), {note, lost});
    }
    return note;
}

TText SaveSheets(std::span<const TXlsxSheetToSave> sheets, const std::string& fileNameUtf8,
                 TSheetRowsPath path) {
    for (const TXlsxSheetToSave& sheet : sheets)
        CheckSheetSize(*sheet.Grid);
    std::vector<bool> keptFormulas;
    WriteFileAtomically(fileNameUtf8, [&](int fd, const std::string& tempPath) {
        try {
            CheckDescriptors(fd);
            keptFormulas = WritePackage(sheets, tempPath, path);
        } catch (const TXlsxWriteFailure& e) {
            throw SaveFailure(fileNameUtf8, e.what());
        }
        return true;
    });
    return LostFormulasNote(sheets, keptFormulas);
}

}  // namespace

TText SaveToXlsx(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const std::u16string& sheetName,
                 TSheetRowsPath path) {
    const TXlsxSheetToSave sheet{&grid, sheetName};
    return SaveSheets(std::span(&sheet, 1), fileNameUtf8, path);
}

TText SaveSheetsToXlsx(std::span<const TXlsxSheetToSave> sheets, const std::string& fileNameUtf8) {
    return SaveSheets(sheets, fileNameUtf8, TSheetRowsPath::Pieces);
}

TText SaveToXlsx(const TDezeDataGrid& grid, const std::string& fileNameUtf8,
                 const std::u16string& sheetName) {
    return SaveToXlsx(grid, fileNameUtf8, sheetName, TSheetRowsPath::Pieces);
}

}  // namespace pelsora
