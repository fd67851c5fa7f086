#include "csv/grid_entry.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "csv/csv_parse.h"
#include "csv/text_codec.h"
#include "grid/bulk_update.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/csv.h"
#include "platform/file_error.h"

namespace pelsora {
namespace {

std::string Quoted(const std::string& fileNameUtf8) {
    return ": \"" + fileNameUtf8 + "\"";
}

std::string ReadWholeFile(const std::string& fileNameUtf8) {
    const int fd = ::open(fileNameUtf8.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw EFileError("无法读取文件" + Quoted(fileNameUtf8), KindOfUnrecognisedFile(fileNameUtf8));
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
            throw EFileError("无法读取文件" + Quoted(fileNameUtf8), TFileErrorKind::Damaged);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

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
            throw EFileError("文件不是文本文件 (含有二进制数据)，无法作为 CSV 打开" + Quoted(fileNameUtf8),
                             TFileErrorKind::NotText);
        throw EFileError("文件的编码无法识别 (不是有效的 UTF-8、UTF-16 或 GB18030 文本)，无法作为 CSV 打开" +
                             Quoted(fileNameUtf8),
                         TFileErrorKind::NotText);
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
    while (parser.Next(f)) {
        records = f.Row + 1;
        fields = std::max(fields, f.Col + 1);
        if (records > kMaxGridRows - top + 1)
            throw EFileError("文件超过 " + std::to_string(kMaxGridRows - top + 1) + " 行，超出表格的范围" +
                                 Quoted(fileNameUtf8),
                             TFileErrorKind::TooLarge);
        if (fields > kMaxGridCols - left + 1)
            throw EFileError("文件第 " + std::to_string(records) + " 行超过 " +
                                 std::to_string(kMaxGridCols - left + 1) + " 列，超出表格的范围" +
                                 Quoted(fileNameUtf8),
                             TFileErrorKind::TooLarge);
        if (f.Text.size() > kMaxCsvFieldLength)
            throw EFileError("文件第 " + std::to_string(records) + " 行第 " + std::to_string(f.Col + 1) +
                                 " 列的字段有 " + std::to_string(f.Text.size()) +
                                 " 个字符，超过单元格的上限 " + std::to_string(kMaxCsvFieldLength) +
                                 " 个字符" + Quoted(fileNameUtf8),
                             TFileErrorKind::TooLarge);
        if (f.Text.empty())
            continue;
        TZcCell& cell = grid.EnsureCell(left + f.Col, top + f.Row);
        double number;
        if (CsvFieldNumber(f.Text, number))
            cell.SetNumber(number);
        else
            cell.SetString(f.Text);
    }
    grid.SetRowCount(std::max(grid.RowCount(), top + records));
    grid.SetColCount(std::max(grid.ColCount(), left + fields));
    return format;
}

TCsvFormat LoadFromCsv(TDezeDataGrid& grid, const std::string& fileNameUtf8) {
    return ReadCsvIntoGrid(grid, ReadWholeFile(fileNameUtf8), CsvDelimiterFor(fileNameUtf8), fileNameUtf8);
}

namespace {

std::u16string CsvTextFromGrid(const TDezeDataGrid& grid, const TCsvFormat& format, bool quoteFirstField) {
    const int top = grid.FixedRowCount();
    const int left = grid.FixedColCount();
    std::u16string text;
    for (int r = top; r < grid.RowCount(); ++r) {
        for (int c = left; c < grid.ColCount(); ++c) {
            if (c > left)
                text += format.Delimiter;
            const TZcCell* cell = grid.CellAt(c, r);
            const std::u16string value = cell ? cell->AsString() : std::u16string();
            // A record of one empty field is written as "" so that readers do not skip it as an empty line.
            // A field holding any delimiter a reader might choose is quoted, so that the one written
            // stays the only one that splits the records; so is one that starts with U+FEFF, which at the
            // start of a file would read as a byte order mark.
            if (value.empty() && grid.ColCount() - left == 1)
                text += u"\"\"";
            else if ((quoteFirstField && r == top && c == left) ||
                     value.find_first_of(u",;\t|") != std::u16string::npos ||
                     (!value.empty() && value.front() == u'\uFEFF'))
                AppendQuotedCsvField<char16_t>(text, value);
            else
                AppendCsvField<char16_t>(text, value, format.Delimiter);
        }
        text += u"\r\n";
    }
    return text;
}

}  // namespace

std::string CsvBytesFromGrid(const TDezeDataGrid& grid, const TCsvFormat& format) {
    std::string bytes = EncodeCsvText(CsvTextFromGrid(grid, format, false), format.Encoding);
    // GB18030 has no byte order mark, but its text can begin with the bytes of UTF-8's (EF BB BF), which
    // a reader takes for one; a quote in front keeps the file what it was written as.
    if (format.Encoding == TCsvEncoding::Gb18030 && bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes = EncodeCsvText(CsvTextFromGrid(grid, format, true), format.Encoding);
    return bytes;
}

void SaveToCsv(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const TCsvFormat& format) {
    const std::string bytes = CsvBytesFromGrid(grid, format);
    WriteFileAtomically(
        fileNameUtf8, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace pelsora
