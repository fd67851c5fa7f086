#include "csv/grid_entry.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "csv/csv_parse.h"
#include "csv/text_codec.h"
#include "grid/bulk_update.h"
#include "grid/shown_text.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/csv.h"
#include "platform/file_error.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

std::string ReadWholeFile(const std::string& fileNameUtf8) {
    const int fd = ::open(fileNameUtf8.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw EFileError(TR_FORM("Engine", "无法读取文件: \"%1\""), {fileNameUtf8},
                         KindOfUnrecognisedFile(fileNameUtf8));
    }
    std::string bytes;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(bytes.size() + 64 * 1024);  // the file grew while we read it
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            throw EFileError(TR_FORM("Engine", "无法读取文件: \"%1\""), {fileNameUtf8},
                             TFileErrorKind::Damaged);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

// The decimals of a number field that General would not show: 2 for "4181.30" (General "4181.3"), 5
// for "0.00001" (General "1E-05"); 0 when General shows the field as written, and for the forms no
// "0.00…" format shows (an exponent, "-0"). The format "0." and that many zeros shows the number as
// written, so the pane shows what the file holds and a save writes it back.
size_t DecimalsGeneralDrops(std::u16string_view field, double value) {
    const size_t point = field.find(u'.');
    if (point == std::u16string_view::npos || field.find_first_of(u"eE") != std::u16string_view::npos)
        return 0;
    const size_t decimals = field.size() - point - 1;
    const bool tiny = value != 0 && std::fabs(value) < 1e-4;
    return field.back() == u'0' || tiny ? decimals : 0;
}

// A number field that neither General nor a "0.00…" format shows as written: an exponent ("1e5",
// "1E+05"; General shows "100000") or a negative zero ("-0", "-0.0"; General shows "0").
bool ShownOtherwise(std::u16string_view field, double value, size_t decimals, const TZcCell& cell) {
    if (value == 0 && std::signbit(value))
        return true;
    return decimals == 0 && cell.AsString() != field;
}

// Such a field gets the format "[=1e5]"1e5";General": the field itself wherever the cell holds the
// number it reads as, General once the cell holds another. The pane shows what the file holds, and a
// save writes it back (TCsvNumbers::AsShown). One style per distinct field, at most kMaxWrittenForms:
// a file of countless such numbers shows the ones beyond in General form rather than hold a style
// for each.
class TWrittenForms {
  public:
    static constexpr size_t kMaxWrittenForms = 4096;

    // The style that shows the field as written, or 0 when the limit is reached.
    uint32_t StyleOf(TDezeDataGrid& grid, std::u16string_view field) {
        const auto it = styles_.find(std::u16string(field));
        if (it != styles_.end())
            return it->second;
        if (styles_.size() >= kMaxWrittenForms)
            return 0;
        TZcStyle style;
        // The field is digits, ".", "-", "+" and "e" or "E" only: nothing to quote inside the quotes.
        style.FormatString = u"[=" + std::u16string(field) + u"]\"" + std::u16string(field) + u"\";General";
        style.Mask |= kAttrFormat;
        const uint32_t id = grid.InternStyle(style);
        styles_.emplace(field, id);
        return id;
    }

  private:
    std::unordered_map<std::u16string, uint32_t> styles_;
};

}  // namespace

std::optional<char16_t> CsvDelimiterFor(const std::string& fileNameUtf8) {
    const size_t n = fileNameUtf8.size();
    if (n >= 4 && strcasecmp(fileNameUtf8.c_str() + n - 4, ".tsv") == 0)
        return u'\t';
    return std::nullopt;
}

TCsvFormat ReadCsvIntoGrid(TDezeDataGrid& grid, std::string_view bytes, std::optional<char16_t> delimiter,
                           const std::string& fileNameUtf8) {
    TDecodeFailure failure{};
    std::optional<TDecodedText> decoded = DecodeCsvBytes(bytes, &failure);
    if (!decoded) {
        if (failure == TDecodeFailure::Binary)
            throw EFileError(
                TR_FORM("Engine", "文件不是文本文件 (含有二进制数据)，无法作为 CSV 打开: \"%1\""),
                {fileNameUtf8}, TFileErrorKind::NotText);
        throw EFileError(
            TR_FORM(
                "Engine",
                "文件的编码无法识别 (不是有效的 UTF-8、UTF-16 或 GB18030 文本)，无法作为 CSV 打开: \"%1\""),
            {fileNameUtf8}, TFileErrorKind::NotText);
    }
    const std::u16string& text = decoded->Text;
    TCsvFormat format;
    format.Encoding = decoded->Encoding;
    format.Delimiter = delimiter ? *delimiter : DetectCsvDelimiter(text);

    TBulkUpdate bulk(grid, TBulkUpdate::kLoad);
    grid.ClearGrid();
    const int top = grid.FixedRowCount();
    const int left = grid.FixedColCount();
    TCsvParser parser(text, format.Delimiter);
    TCsvField f;
    int records = 0, fields = 0;
    std::vector<uint32_t> decimalStyles;  // by decimals: the style of "0.00…", 0 until made
    TWrittenForms writtenForms;
    while (parser.Next(f)) {
        records = f.Row + 1;
        fields = std::max(fields, f.Col + 1);
        if (records > kMaxGridRows - top + 1)
            throw EFileError(TR_FORM("Engine", "文件超过 %1 行，超出表格的范围: \"%2\""),
                             {kMaxGridRows - top + 1, fileNameUtf8}, TFileErrorKind::TooLarge);
        if (fields > kMaxGridCols - left + 1)
            throw EFileError(TR_FORM("Engine", "文件第 %1 行超过 %2 列，超出表格的范围: \"%3\""),
                             {records, kMaxGridCols - left + 1, fileNameUtf8}, TFileErrorKind::TooLarge);
        if (f.Text.size() > kMaxCsvFieldLength)
            throw EFileError(
                TR_FORM("Engine",
                        "文件第 %1 行第 %2 列的字段有 %3 个字符，超过单元格的上限 %4 个字符: \"%5\""),
                {records, f.Col + 1, f.Text.size(), kMaxCsvFieldLength, fileNameUtf8},
                TFileErrorKind::TooLarge);
        if (f.Text.empty())
            continue;
        TZcCell& cell = grid.EnsureCell(left + f.Col, top + f.Row);
        double number;
        if (CsvFieldNumber(f.Text, number)) {
            cell.SetNumber(number);
            const size_t decimals = DecimalsGeneralDrops(f.Text, number);
            if (ShownOtherwise(f.Text, number, decimals, cell)) {
                if (const uint32_t style = writtenForms.StyleOf(grid, f.Text))
                    cell.SetStyleId(style);
            } else if (decimals) {
                if (decimalStyles.size() <= decimals)
                    decimalStyles.resize(decimals + 1, 0);
                if (decimalStyles[decimals] == 0) {
                    TZcStyle style;
                    style.FormatString = u"0." + std::u16string(decimals, u'0');
                    style.Mask |= kAttrFormat;
                    decimalStyles[decimals] = grid.InternStyle(style);
                }
                cell.SetStyleId(decimalStyles[decimals]);
            }
        } else {
            cell.SetString(f.Text);
        }
    }
    grid.SetRowCount(std::max(grid.RowCount(), top + records));
    grid.SetColCount(std::max(grid.ColCount(), left + fields));
    return format;
}

TCsvFormat LoadFromCsv(TDezeDataGrid& grid, const std::string& fileNameUtf8) {
    return ReadCsvIntoGrid(grid, ReadWholeFile(fileNameUtf8), CsvDelimiterFor(fileNameUtf8), fileNameUtf8);
}

namespace {

// A cell's value as text (TZcCell::AsString) appended to out, numbers printed on the stack.
void AppendValueText(const TZcCell& cell, std::u16string& out) {
    switch (cell.ValueType()) {
        case zvtNumber: {
            char buffer[kNumberTextSize];
            out.append(buffer, WriteNumberText(cell.AsFloat(), buffer));
            return;
        }
        case zvtInteger: {
            char buffer[24];
            out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, cell.Value().Integer).ptr);
            return;
        }
        case zvtString:
        case zvtFormula:
            out += cell.TextView();
            return;
        default:
            out += cell.AsString();
    }
}

// The text of a cell as a field: its value as text (a number in General form), or for a number under
// a number format, with numbersAsShown, the text it shows where that reads back as the very same
// number ("4181.30" under "0.00"). shown: room for that text.
void AppendCellText(const TDezeDataGrid& grid, const TZcCell& cell, int col, int row, TCsvNumbers numbers,
                    std::u16string& shown, std::u16string& out) {
    if (numbers == TCsvNumbers::AsShown && cell.ValueType() == zvtNumber) {
        const TZcStyle& style = grid.CellStyle(col, row);
        if (!style.FormatString.empty()) {
            shown.clear();
            TColor color = kColorNone;
            double back = 0;
            const double value = cell.AsFloat();
            if (CellShownText(cell, style, grid.Date1904(), shown, color) && CsvFieldNumber(shown, back) &&
                back == value && std::signbit(back) == std::signbit(value)) {
                out += shown;
                return;
            }
        }
    }
    AppendValueText(cell, out);
}

// One record: the row's cells up to its last one with a text (empty fields after it are left out, as
// spreadsheet programs write them); a row without any is the one empty field "", so that readers that
// skip empty lines keep it.
void AppendRecord(const TDezeDataGrid& grid, int row, const TCsvFormat& format, TCsvNumbers numbers,
                  bool quoteFirstField, std::u16string& value, std::u16string& shown, std::u16string& out) {
    const int left = grid.FixedColCount();
    const int cols = grid.ColCount();
    int previous = -1;  // the column of the last field written
    for (const TZcCell& cell : grid.RowCells(row)) {
        const int c = TZcRowCells::Column(cell);
        if (c < left)
            continue;
        if (c >= cols)
            break;
        value.clear();
        AppendCellText(grid, cell, c, row, numbers, shown, value);
        if (value.empty())
            continue;
        out.append(static_cast<size_t>(previous < 0 ? c - left : c - previous), format.Delimiter);
        previous = c;
        // A field holding any delimiter a reader might choose is quoted, so that the one written stays
        // the only one that splits the records; so is one that starts with U+FEFF, which at the start
        // of a file would read as a byte order mark.
        if ((quoteFirstField && c == left) || value.find_first_of(u",;\t|") != std::u16string::npos ||
            value.front() == u'\uFEFF')
            AppendQuotedCsvField<char16_t>(out, value);
        else
            AppendCsvField<char16_t>(out, value, format.Delimiter);
    }
    if (previous < 0)
        out += u"\"\"";
    out += u"\r\n";
}

// Writes the records in pieces of about kPiece characters, each encoded on its own: memory stays that
// of one piece whatever the pane holds. sink returns false to stop.
void WriteCsv(const TDezeDataGrid& grid, const TCsvFormat& format, TCsvNumbers numbers,
              const std::function<bool(std::string_view)>& sink) {
    constexpr size_t kPiece = 64 * 1024;
    const int top = grid.FixedRowCount();
    std::u16string piece, value, shown;
    std::string bytes(CsvBom(format.Encoding));
    std::vector<size_t> rowStarts;  // in piece, for the message of a character the encoding lacks
    auto encode = [&](int firstRow) {
        size_t at = 0;
        if (!EncodeCsvBody(piece, format.Encoding, bytes, &at)) {
            const size_t r = static_cast<size_t>(std::upper_bound(rowStarts.begin(), rowStarts.end(), at) -
                                                 rowStarts.begin() - 1);
            throw UnencodableCharacter(
                piece, at, format.Encoding,
                TText(TR_FORM("Engine", "第 %1 行的"), {firstRow + static_cast<int>(r) - top + 1}));
        }
    };
    int firstRow = top;
    for (int r = top; r < grid.RowCount(); ++r) {
        rowStarts.push_back(piece.size());
        AppendRecord(grid, r, format, numbers, false, value, shown, piece);
        if (r == top && format.Encoding == TCsvEncoding::Gb18030) {
            // GB18030 has no byte order mark, but its text can begin with the bytes of UTF-8's (EF BB
            // BF), which a reader takes for one; a quote in front keeps the file what it was written as.
            std::string head;
            size_t at = 0;
            if (EncodeCsvBody(piece, format.Encoding, head, &at) && head.rfind("\xEF\xBB\xBF", 0) == 0) {
                piece.clear();
                AppendRecord(grid, r, format, numbers, true, value, shown, piece);
            }
        }
        if (piece.size() >= kPiece) {
            encode(firstRow);
            if (!sink(bytes))
                return;
            piece.clear();
            bytes.clear();
            rowStarts.clear();
            firstRow = r + 1;
        }
    }
    encode(firstRow);
    if (!bytes.empty())
        sink(bytes);
}

}  // namespace

std::string CsvBytesFromGrid(const TDezeDataGrid& grid, const TCsvFormat& format, TCsvNumbers numbers) {
    std::string all;
    WriteCsv(grid, format, numbers, [&](std::string_view bytes) {
        all += bytes;
        return true;
    });
    return all;
}

void SaveToCsv(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const TCsvFormat& format,
               TCsvNumbers numbers) {
    int err = 0;
    try {
        WriteFileAtomically(fileNameUtf8, [&](int fd, const std::string&) {
            WriteCsv(grid, format, numbers, [&](std::string_view bytes) {
                err = WriteAllToFd(fd, bytes.data(), bytes.size());
                return err == 0;
            });
            return err == 0;
        });
    } catch (const EFileError&) {
        if (err)
            throw SaveFailure(fileNameUtf8, std::strerror(err));
        throw;
    }
}

}  // namespace pelsora
