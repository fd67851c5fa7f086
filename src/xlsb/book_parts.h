#pragma once
// The workbook's own binary parts, each read from its bytes (so that they are testable without a zip):
// the workbook part (its sheets and date system), the shared-string table and the styles.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelsora {

class TXlsxStyles;

struct TXlsbBook {
    struct Sheet {
        std::u16string Name;
        std::u16string RelId;
        uint32_t State = 0;  // 0 visible, 1 hidden, 2 very hidden
    };
    std::vector<Sheet> Sheets;  // in the workbook's order
    bool Date1904 = false;
};

// xl/workbook.bin: BrtWbProp and every BrtBundleSh. part names the part in messages.
TXlsbBook ReadXlsbBook(std::string_view bytes, const std::string& part);

// xl/sharedStrings.bin: the text of every BrtSSTItem in order (runs and phonetic text are passed
// over).
std::vector<std::u16string> ReadXlsbSharedStrings(std::string_view bytes, const std::string& part);

// xl/styles.bin into the form the .xlsx styles take: number formats (BrtFmt), fonts (BrtFont) and the
// cell formats (BrtXF between BrtBeginCellXFs and BrtEndCellXFs) with their number format, font and
// alignment. Fills and borders are not read: cells show no fill and no lines.
void ReadXlsbStyles(std::string_view bytes, const std::string& part, TXlsxStyles& styles);

}  // namespace pelsora
