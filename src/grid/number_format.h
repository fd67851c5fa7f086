#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colors.h"

namespace pelsora {

// A number format text of spreadsheet files ("#,##0.00", "yyyy-mm-dd", "0.0%;[Red]-0.0%", ...)
// compiled once into sections of tokens, so that showing a number is a walk over a few tokens.
// A text that cannot be read compiles to General. Compiling is number_format_compile.cpp, showing
// (rendering) number_format_render.cpp; a compiled format never changes, so threads may share it.
class TNumberFormat {
  public:
    // locale: a C library locale name ("zh_CN.UTF-8"); the texts of the built-in formats that the
    // desktop's locale decides (LocaleBuiltInNumberFormat) are compiled as that locale shows them.
    explicit TNumberFormat(std::u16string_view text, std::string_view locale = "C");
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
    void Compile(std::u16string_view text);

    std::vector<std::unique_ptr<Section>> sections_;
    int textSection_ = -1;
    bool general_ = false;
    bool conditional_ = false;
};

// The locale whose texts of the built-in date formats every shown text follows: "C" (the texts of
// BuiltInNumberFormat) until set. The window sets the desktop's at start-up; setting another drops
// the compiled formats, so set it before reader threads start.
void SetNumberFormatLocale(std::string_view locale);
std::string NumberFormatLocale();

// Compiled formats are kept for reuse, at most this many texts: a workbook with more custom
// formats than that compiles the rest again when they are shown.
inline constexpr size_t kMaxCachedNumberFormats = 4096;

// The compiled form of a format text under the current locale, compiled on first use and kept while
// the cache holds it (and while the caller holds the pointer). The empty text is General. Safe to call
// from any thread.
std::shared_ptr<const TNumberFormat> CompiledNumberFormat(std::u16string_view text);

// The compiled form of a format text from the calling thread's own table: painting asks for the
// texts of a few styles over and over, and finds them here without a lock or a hash. The reference
// is valid until the thread's next call.
const TNumberFormat& ThreadNumberFormat(std::u16string_view text);

// Appends the shown text of a number (or of a text) under a format text, as
// TNumberFormat::FormatNumber (FormatText) does.
inline bool ShowNumber(std::u16string_view format, double value, bool date1904, std::u16string& out,
                       TColor& color) {
    return ThreadNumberFormat(format).FormatNumber(value, date1904, out, color);
}
inline void ShowText(std::u16string_view format, std::u16string_view text, std::u16string& out,
                     TColor& color) {
    ThreadNumberFormat(format).FormatText(text, out, color);
}

// The shown text of a number under a format text ("General" when it cannot be read).
std::u16string FormatNumber(std::u16string_view format, double value, bool date1904 = false,
                            TColor* color = nullptr);

}  // namespace pelsora
