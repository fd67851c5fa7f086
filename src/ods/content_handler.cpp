/*
 * Receives SAX-style events from an OpenDocument content stream and writes its tables into grids.
 * Start, End and Text are called by the parser. Depth counters hand styles subtrees to the styles
 * handler or ignore skipped subtrees, and inCell_ sends paragraph content into the current cell's
 * text. StartCell decodes each table-cell into a TCell, EndCell finishes it, and the cell is
 * queued in cells_. EndRow then writes the queued cells once for each copy of a repeated row,
 * making merges, applying styles and charging the cell budget. When a table ends, its grid is
 * grown to the largest row and column written, counted past the grid's fixed rows and columns.
 */
#include "ods/content_handler.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/serial_date.h"
#include "xlsx/package.h"

namespace pelsora {

namespace {

// A cell's text is cut here (a text:s can ask for any number of spaces).
constexpr size_t kMaxCellTextBytes = 1 << 20;
// Marks a cell without a number format. StyleId also caches this value for styles that have no
// format, so the same lookup is not repeated.
constexpr uint32_t kNoFormat = UINT32_MAX;

// Parses a leading run of decimal digits. A null value, no digits or 0 all give 1, so a repeat or
// span is never below 1; "3x" gives 3.
int64_t Repeat(const char* v) {
    if (!v)
        return 1;
    int64_t n = 0;
    // Stops adding once n passes 2^40, so a long run of digits cannot overflow int64.
    for (const char* p = v; *p >= '0' && *p <= '9'; ++p)
        if ((n = n * 10 + (*p - '0')) > (int64_t{1} << 40))
            break;
    return std::max<int64_t>(n, 1);
}

// Accepts leading spaces and one '+', which from_chars rejects on its own. Text after the number
// is ignored, so "12abc" gives 12.
bool Number(std::string_view v, double& out) {
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end != v.data();
}

// Digits at v[pos...]: at most `width` (0: any), at least one.
bool Digits(std::string_view v, size_t& pos, int64_t& out, size_t width = 0) {
    const size_t start = pos;
    out = 0;
    while (pos < v.size() && v[pos] >= '0' && v[pos] <= '9' && (width == 0 || pos - start < width) &&
           out < (int64_t{1} << 40))
        out = out * 10 + (v[pos++] - '0');
    return pos > start;
}

// Seconds with an optional fraction ("05.25").
bool Seconds(std::string_view v, size_t& pos, double& out) {
    const size_t start = pos;
    while (pos < v.size() && ((v[pos] >= '0' && v[pos] <= '9') || v[pos] == '.'))
        ++pos;
    return Number(v.substr(start, pos - start), out);
}

// office:date-value: "2024-01-15" or "2024-01-15T10:30:00(.5)", as a serial day of the grid's date
// system; the value is a date whatever null date the document counts from.
bool DateValue(std::string_view v, bool date1904, double& out) {
    // "2024-01-15T06:00" gives the serial day of 2024-01-15 plus 0.25.
    size_t pos = 0;
    const bool negative = !v.empty() && v[0] == '-';
    if (negative)
        ++pos;
    int64_t y = 0, m = 0, d = 0;
    // The day is checked only against 1 to 31, whatever the month.
    if (!Digits(v, pos, y) || pos >= v.size() || v[pos++] != '-' || !Digits(v, pos, m, 2) ||
        pos >= v.size() || v[pos++] != '-' || !Digits(v, pos, d, 2) || m < 1 || m > 12 || d < 1 || d > 31 ||
        y > 1000000)
        return false;
    if (negative)
        y = -y;
    out = static_cast<double>(SerialFromDate(y, static_cast<int>(m), static_cast<int>(d), date1904));
    // The time part is optional, and anything after the minutes or seconds, such as a zone suffix,
    // is ignored.
    if (pos < v.size() && v[pos] == 'T') {
        ++pos;
        int64_t h = 0, mi = 0;
        double s = 0;
        if (!Digits(v, pos, h, 2) || pos >= v.size() || v[pos++] != ':' || !Digits(v, pos, mi, 2))
            return false;
        // Seconds are optional: "T10:30" is accepted with s = 0.
        if (pos < v.size() && v[pos] == ':' && !Seconds(v, ++pos, s))
            return false;
        out += (static_cast<double>(h) * 3600 + static_cast<double>(mi) * 60 + s) / 86400;
    }
    return true;
}

// office:time-value, an ISO 8601 duration ("PT12H30M00S", "P1DT2H", "-PT1H"), in days.
bool TimeValue(std::string_view v, double& out) {
    size_t pos = 0;
    const bool negative = !v.empty() && v[0] == '-';
    if (negative)
        ++pos;
    if (pos >= v.size() || v[pos++] != 'P')
        return false;
    double seconds = 0;
    bool time = false, any = false;
    // D is accepted only before T, and H, M and S only after it. An M before T, meaning months,
    // fails the parse.
    while (pos < v.size()) {
        if (v[pos] == 'T') {
            time = true;
            ++pos;
            continue;
        }
        double n = 0;
        if (!Seconds(v, pos, n) || pos >= v.size())
            return false;
        const char unit = v[pos++];
        if (unit == 'D' && !time)
            seconds += n * 86400;
        else if (unit == 'H' && time)
            seconds += n * 3600;
        else if (unit == 'M' && time)
            seconds += n * 60;
        else if (unit == 'S' && time)
            seconds += n;
        else
            return false;
        any = true;
    }
    out = (negative ? -seconds : seconds) / 86400;
    // "P" or "PT" on its own returns false, because no unit was read.
    return any;
}

}  // namespace

// cellBudget limits how many cells row and column repetition may add beyond the cells stored in
// the file. Spend draws it down across all tables.
TOdsContentHandler::TOdsContentHandler(TOdsStyles& styles, TOdsSheetGrid sheet, std::string documentName,
                                       uint64_t cellBudget)
    : styles_(styles),
      sheet_(std::move(sheet)),
      documentName_(std::move(documentName)),
      budget_(cellBudget) {}

// The checks run in priority order: skipped subtree, styles subtree, cell content, then table
// structure. A table inside an annotation inside a cell is therefore never taken for a new table.
void TOdsContentHandler::Start(std::string_view name, const TXmlAttrs& a) {
    if (skipDepth_ > 0) {
        // Nested elements only raise the depth, and End lowers it by one for each close.
        ++skipDepth_;
        return;
    }
    if (stylesDepth_ > 0) {
        ++stylesDepth_;
        styles_.Start(name, a);
        return;
    }
    if (inCell_) {
        if (name == "p" || name == "h") {
            // Second and later paragraphs of a cell are joined with a newline; the first adds
            // nothing.
            if (paragraphs_++ > 0)
                cellText_ += '\n';
            inParagraph_ = true;
        } else if (name == "s") {
            // text:s adds c spaces, or 1 when c is absent, capped at kMaxCellTextBytes in total.
            // With 1048570 bytes already in the cell, c = 100 adds 6.
            const int64_t n = Repeat(a.Get("c"));
            cellText_.append(static_cast<size_t>(std::min<int64_t>(
                                 n, static_cast<int64_t>(kMaxCellTextBytes -
                                                         std::min(kMaxCellTextBytes, cellText_.size())))),
                             ' ');
        } else if (name == "tab") {
            cellText_ += '\t';
        } else if (name == "line-break") {
            cellText_ += '\n';
        } else if (name == "annotation" || name == "frame" || name == "custom-shape" || name == "table") {
            skipDepth_ = 1;  // a comment's text, a drawing's or a nested table's is not the cell's
        }
        return;
    }
    if (name == "styles" || name == "automatic-styles") {
        // The styles or automatic-styles element itself is not passed to the styles handler; only
        // its children are.
        stylesDepth_ = 1;
    } else if (name == "null-date") {
        const char* v = a.Get("date-value");
        // Only a null date starting with 1904-01-01 switches to the 1904 system. Any other value,
        // or none, keeps the default.
        date1904_ = v && std::strncmp(v, "1904-01-01", 10) == 0;
    } else if (name == "table") {
        const char* tableName = a.Get("name");
        // Tables are numbered in the order they appear. sheet_ may return no grid, in which case
        // the table is still parsed but nothing is written.
        names_.push_back(Utf8ToUtf16(tableName ? tableName : ""));
        grid_ = sheet_(static_cast<int>(names_.size()) - 1, names_.back());
        row_ = 0;
        columns_ = 0;
        columnStyles_.clear();
        styleIds_.clear();
        maxRow_ = maxCol_ = -1;
        if (grid_) {
            // Document rows and columns start after the grid's fixed ones. With one fixed row,
            // document row 0 lands on grid row 1.
            rowOffset_ = grid_->FixedRowCount();
            colOffset_ = grid_->FixedColCount();
        }
    } else if (name == "table-column") {
        const char* style = a.Get("default-cell-style-name");
        // A column style is recorded only where it changes, as runs with a starting column. This
        // keeps columnStyles_ sorted for the binary search in ColumnStyle.
        if (columns_ < kXlsxMaxCols &&
            (columnStyles_.empty() || columnStyles_.back().Style != (style ? style : "")))
            columnStyles_.push_back({static_cast<int>(columns_), style ? style : ""});
        // Columns past kXlsxMaxCols are not tracked.
        columns_ = std::min<int64_t>(columns_ + Repeat(a.Get("number-columns-repeated")), kXlsxMaxCols);
    } else if (name == "table-row") {
        // Each table-row resets the column cursor and the queued cells. The repeat count is
        // applied to the whole row in EndRow.
        rowRepeat_ = Repeat(a.Get("number-rows-repeated"));
        const char* style = a.Get("default-cell-style-name");
        rowStyle_ = style ? style : "";
        col_ = 0;
        cells_.clear();
        texts_.clear();
    } else if (name == "table-cell" || name == "covered-table-cell") {
        StartCell(a, name == "covered-table-cell");
    } else if (name == "shapes" || name == "annotation" || name == "frame") {
        skipDepth_ = 1;
    }
}

void TOdsContentHandler::StartCell(const TXmlAttrs& a, bool covered) {
    inCell_ = true;
    inParagraph_ = false;
    paragraphs_ = 0;
    errorValue_ = haveStringValue_ = false;
    cellText_.clear();
    cell_ = TCell{};
    std::string_view type, value, style;
    int64_t repeat = 1, colSpan = 1, rowSpan = 1;
    // Names arrive without their prefix, so office:value-type and calcext:value-type both reach
    // the same branch. The switch on the first letter avoids comparing every name.
    a.ForEach([&](const char* n, std::string_view v) {
        switch (n[0]) {
            case 'v':
                if (std::strcmp(n, "value-type") == 0) {
                    // LibreOffice gives an error result a second type, calcext:value-type="error".
                    if (v == "error")
                        errorValue_ = true;
                    else if (type.empty())
                        type = v;
                } else if (std::strcmp(n, "value") == 0) {
                    value = v;
                }
                break;
            case 'd':
                if (std::strcmp(n, "date-value") == 0)
                    value = v;
                break;
            case 't':
                if (std::strcmp(n, "time-value") == 0)
                    value = v;
                break;
            case 'b':
                if (std::strcmp(n, "boolean-value") == 0)
                    value = v;
                break;
            case 's':
                if (std::strcmp(n, "string-value") == 0) {
                    haveStringValue_ = true;
                    // A string-value replaces paragraph text: Text stops appending once
                    // haveStringValue_ is set.
                    cellText_.assign(v.substr(0, kMaxCellTextBytes));
                } else if (std::strcmp(n, "style-name") == 0) {
                    style = v;
                }
                break;
            case 'n':
                if (std::strcmp(n, "number-columns-repeated") == 0)
                    repeat = Repeat(std::string(v.substr(0, 20)).c_str());
                else if (std::strcmp(n, "number-columns-spanned") == 0)
                    colSpan = Repeat(std::string(v.substr(0, 20)).c_str());
                else if (std::strcmp(n, "number-rows-spanned") == 0)
                    rowSpan = Repeat(std::string(v.substr(0, 20)).c_str());
                break;
        }
    });
    // Position and repeat are cut at the sheet edge. With col_ at kXlsxMaxCols - 2 and a repeat of
    // 5, Repeat becomes 2. At or past the last column it becomes 0, which EndCell reports through
    // Beyond when the cell holds a value.
    cell_.Col = static_cast<int>(std::min<int64_t>(col_, kXlsxMaxCols));
    cell_.Repeat = static_cast<int>(std::clamp<int64_t>(kXlsxMaxCols - col_, 0, repeat));
    cell_.ColSpan = static_cast<int>(std::min<int64_t>(colSpan, kXlsxMaxCols));
    cell_.RowSpan = static_cast<int>(std::min<int64_t>(rowSpan, kXlsxMaxRows));
    // The cursor keeps counting up to 2^40, so later cells in the row stay past the edge.
    col_ = std::min<int64_t>(col_ + repeat, int64_t{1} << 40);
    // A covered cell is part of a merged range: spreadsheets show it empty, whatever it holds.
    if (covered || type.empty())
        return;
    // A value that fails to parse leaves Kind unset here, so the cell does not become a number.
    if (type == "float" || type == "percentage" || type == "currency") {
        if (Number(value, cell_.Number))
            cell_.Kind = kNumber;
    } else if (type == "date") {
        if (DateValue(value, date1904_, cell_.Number))
            cell_.Kind = kNumber;
    } else if (type == "time") {
        if (TimeValue(value, cell_.Number))
            cell_.Kind = kNumber;
    } else if (type == "boolean") {
        cell_.Kind = kBoolean;
        // "true" or "1" gives true. Anything else, including a missing value, gives false.
        cell_.Number = value == "true" || value == "1" ? 1 : 0;
    } else if (type == "string") {
        cell_.Kind = kText;
    }
    // Only numeric cells get a format style. The cell's own style wins, then the row's default,
    // then the column's. Text and boolean cells keep no style.
    if (cell_.Kind == kNumber) {
        std::string_view own = !style.empty()       ? style
                               : !rowStyle_.empty() ? rowStyle_
                                                    : ColumnStyle(cell_.Col);
        cell_.Style = own.empty() || !grid_ ? kNoFormat : StyleId(own);
        cell_.HasStyle = cell_.Style != kNoFormat;
    }
}

// A text cell becomes kNone when its text is empty. It becomes an error code when it was marked as
// an error and ErrorValueCode recognises the text. Otherwise it becomes an index into texts_.
void TOdsContentHandler::EndCell() {
    inCell_ = false;
    if (cell_.Kind == kText) {
        std::u16string text = Utf8ToUtf16(cellText_);
        uint8_t code = 0;
        if (text.empty())
            cell_.Kind = kNone;
        else if (errorValue_ && ErrorValueCode(text, code)) {
            cell_.Kind = kError;
            cell_.Number = code;
        } else {
            cell_.Text = static_cast<uint32_t>(texts_.size());
            texts_.push_back(std::move(text));
        }
    }
    // A value clipped off the right edge is an error, while an empty clipped cell is dropped
    // without notice.
    if (cell_.Repeat == 0 && cell_.Kind != kNone && grid_)
        Beyond();
    // Empty cells are still queued when they span more than one cell, so that EndRow makes their
    // merge.
    if (cell_.Repeat > 0 && (cell_.Kind != kNone || cell_.ColSpan > 1 || cell_.RowSpan > 1))
        cells_.push_back(cell_);
}

void TOdsContentHandler::EndRow() {
    // The repeat is cut at the sheet's last row. With row_ at kXlsxMaxRows - 1 and a repeat of 3,
    // one copy is written.
    const int64_t rows = std::clamp<int64_t>(kXlsxMaxRows - row_, 0, rowRepeat_);
    const int64_t first = row_;
    row_ = std::min<int64_t>(row_ + rowRepeat_, int64_t{1} << 40);
    if (cells_.empty() || !grid_)
        return;
    // Copies of a repeated row past the last row are cut; a row of its own there is more than a sheet holds.
    if (rows == 0)
        Beyond();
    uint64_t perRow = 0;
    for (const TCell& c : cells_)
        perRow += static_cast<uint64_t>(c.Repeat);
    // Only the expansion is charged. Two cells repeated 1 and 4 times in a row repeated 10 times
    // cost 5 × 10 - 2 = 48. perRow is never below cells_.size(), because only cells with Repeat
    // above 0 are queued.
    Spend(perRow * static_cast<uint64_t>(rows) - cells_.size());
    for (int64_t r = first; r < first + rows; ++r) {
        const int gr = rowOffset_ + static_cast<int>(r);
        for (const TCell& c : cells_) {
            for (int col = c.Col; col < c.Col + c.Repeat; ++col) {
                // Each copy of a spanning cell merges its own range, clipped to the sheet's last
                // row and column. ColSpan 2 at column 3 merges columns 3 and 4.
                if (c.ColSpan > 1 || c.RowSpan > 1) {
                    const int right = std::min(col + c.ColSpan - 1, kXlsxMaxCols - 1);
                    const int bottom =
                        static_cast<int>(std::min<int64_t>(r + c.RowSpan - 1, kXlsxMaxRows - 1));
                    grid_->MergeCells(colOffset_ + col, gr, colOffset_ + right, rowOffset_ + bottom);
                    // Merged extents count toward the table's size even when the cell is empty.
                    maxCol_ = std::max(maxCol_, right);
                    maxRow_ = std::max(maxRow_, bottom);
                }
                if (c.Kind == kNone)
                    continue;
                TZcCell& cell = grid_->EnsureCell(colOffset_ + col, gr);
                switch (c.Kind) {
                    case kNumber:
                        cell.SetNumber(c.Number);
                        break;
                    case kText:
                        cell.SetString(texts_[c.Text]);
                        break;
                    case kBoolean:
                        cell.SetBoolean(c.Number != 0);
                        break;
                    case kError:
                        cell.SetError(static_cast<uint8_t>(c.Number));
                        break;
                    case kNone:
                        break;
                }
                if (c.HasStyle)
                    cell.SetStyleId(c.Style);
            }
            // An empty spanning cell extends maxCol_ only through its merge above.
            if (c.Kind != kNone)
                maxCol_ = std::max(maxCol_, c.Col + c.Repeat - 1);
        }
        // maxRow_ grows for every written copy of a row with queued cells, even when all of them
        // are empty spans.
        maxRow_ = std::max(maxRow_, static_cast<int>(r));
    }
}

// Always throws. names_.back() is the current table, so this may only run after a table has
// started.
void TOdsContentHandler::Beyond() const {
    throw EFileError(TR_FORM("Engine", "工作表 \"%1\" 的单元格超出范围 (最多 %2 行, %3 列): \"%4\""),
                     {Utf16ToUtf8(names_.back()), kXlsxMaxRows, kXlsxMaxCols, documentName_},
                     TFileErrorKind::TooLarge);
}

// The budget is shared by every table in the document. The check comes before the subtraction, so
// budget_ never wraps below zero.
void TOdsContentHandler::Spend(uint64_t cells) {
    if (cells > budget_)
        throw EFileError(
            TR_FORM(
                "Engine",
                "表格中重复的行或单元格展开后过多 (文件很小却要求数千万个单元格)，为保护程序未打开: \"%1\""),
            {documentName_}, TFileErrorKind::Hostile);
    budget_ -= cells;
}

// The cache is per table, since styleIds_ is cleared at each table start and the ids are interned
// in that table's grid. A new style is the grid's default with only the format string changed; a
// style without a number format caches kNoFormat.
uint32_t TOdsContentHandler::StyleId(std::string_view cellStyle) {
    auto it = styleIds_.find(std::string(cellStyle));
    if (it != styleIds_.end())
        return it->second;
    const std::u16string format = styles_.FormatOf(cellStyle);
    uint32_t id = kNoFormat;
    if (!format.empty()) {
        TZcStyle style = grid_->DefaultStyle();
        style.FormatString = format;
        id = grid_->InternStyle(style);
    }
    styleIds_.emplace(cellStyle, id);
    return id;
}

// upper_bound finds the first run that starts after col, and the run before it covers col. With
// runs starting at 0 and 5, col 3 gets run 0 and col 7 gets run 5. With no runs, the result is
// empty.
std::string_view TOdsContentHandler::ColumnStyle(int col) const {
    auto it = std::upper_bound(columnStyles_.begin(), columnStyles_.end(), col,
                               [](int c, const TColumnStyle& s) { return c < s.First; });
    return it == columnStyles_.begin() ? std::string_view() : std::string_view((it - 1)->Style);
}

// Follows Start's priority order, so every close balances the open that Start counted.
void TOdsContentHandler::End(std::string_view name) {
    if (skipDepth_ > 0) {
        --skipDepth_;
        return;
    }
    if (stylesDepth_ > 0) {
        // The close that brings the depth to 0 belongs to the styles element itself and is not
        // passed on.
        if (--stylesDepth_ > 0)
            styles_.End(name);
        return;
    }
    if (inCell_) {
        if (name == "p" || name == "h")
            inParagraph_ = false;
        else if (name == "table-cell" || name == "covered-table-cell")
            EndCell();
        return;
    }
    if (name == "table-row") {
        EndRow();
    } else if (name == "table" && grid_) {
        // Grows the grid to fit what was written but never shrinks it.
        if (maxCol_ >= 0)
            grid_->SetColCount(std::max(grid_->ColCount(), colOffset_ + maxCol_ + 1));
        if (maxRow_ >= 0)
            grid_->SetRowCount(std::max(grid_->RowCount(), rowOffset_ + maxRow_ + 1));
        // Cleared so that rows after this table and before the next one are not written anywhere.
        grid_ = nullptr;
    }
}

// Text counts only inside a cell paragraph, outside skipped subtrees, and only when no
// string-value attribute has already given the cell's text. It is cut at kMaxCellTextBytes.
void TOdsContentHandler::Text(std::string_view s) {
    if (stylesDepth_ > 0) {
        styles_.Text(s);
        return;
    }
    if (inParagraph_ && skipDepth_ == 0 && !haveStringValue_ && cellText_.size() < kMaxCellTextBytes)
        cellText_.append(s.substr(0, kMaxCellTextBytes - cellText_.size()));
}

}  // namespace pelsora
