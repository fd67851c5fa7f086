#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colors.h"

namespace pelsora {

// A number format text of spreadsheet files ("#,##0.00", "yyyy-mm-dd", "0.0%;[Red]-0.0%", ...)
// compiled once into sections of tokens, so that showing a number is a walk over a few tokens.
// A text that cannot be read compiles to General.
class TNumberFormat {
  public:
    explicit TNumberFormat(std::u16string_view text);
    ~TNumberFormat();
    TNumberFormat(const TNumberFormat&) = delete;
    TNumberFormat& operator=(const TNumberFormat&) = delete;

    // Appends the shown text of a number to out and sets color to the colour of the section used
    // (kColorNone when it names none). date1904: serial 0 is 1 January 1904 instead of 0 January
    // 1900. Returns false when the format cannot show the number (a negative date or time, or a
    // number that meets no condition); out then holds "#" characters, as a spreadsheet fills the cell.
    bool FormatNumber(double value, bool date1904, std::u16string& out, TColor& color) const;
    // Appends the shown text of a text cell: through the text section ("@" or the fourth section)
    // when there is one, else the text itself.
    void FormatText(std::u16string_view text, std::u16string& out, TColor& color) const;

    bool IsGeneral() const { return general_; }
    // The first section shows a date or a time.
    bool IsDate() const;

    struct Section;

  private:
    std::vector<std::unique_ptr<Section>> sections_;
    int textSection_ = -1;
    bool general_ = false;
    bool conditional_ = false;
};

// The compiled form of a format text, compiled on first use and kept for the life of the process.
// The empty text is General. Not thread-safe, like the grid.
const TNumberFormat& CompiledNumberFormat(std::u16string_view text);

// The shown text of a number under a format text ("General" when it cannot be read).
std::u16string FormatNumber(std::u16string_view format, double value, bool date1904 = false,
                            TColor* color = nullptr);

}  // namespace pelsora
