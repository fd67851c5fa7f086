#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/message_text.h"
#include "platform/number_grammar.h"
#include "setup/compare_options.h"

namespace pelsora {

// Any of the text options is on.
inline bool HasTextOptions(const TCompareOptions& o) {
    return o.IgnoreWidth || o.IgnoreCase || o.Trim || o.IgnoreSpace;
}

// The text as the text options make it (NFKC, then full case folding, then White_Space trimmed or
// removed). The view is text itself when nothing changes, otherwise scratch. Unicode comes from
// utf8proc; texts of ASCII characters take a shortcut with the same result.
std::u16string_view NormalizedText(std::u16string_view text, const TCompareOptions& options,
                                   std::u16string& scratch);

// The same with no shortcut: every text through utf8proc. The reference of NormalizedText.
std::u16string NormalizedTextByUtf8proc(std::u16string_view text, const TCompareOptions& options);

// The number a whole text spells, in the options' dialect of number_grammar.h ("1,234.50", "-0",
// ".5", "1E-3"; not "1.2.3", ",123", "1,23", "inf", " 1").
inline std::optional<double> ReadDecimal(std::u16string_view text) {
    return ReadOptionNumber(text);
}

// |x - y| <= max(abs, rel * max(|x|, |y|)).
bool WithinTolerance(double x, double y, const TTolerance& tolerance);

// Compares the texts of two cells under the options: equal normalized texts, or (by value) two
// numbers within the tolerance, or a date written as text (ReadDateSerial: "2024-01-05",
// "2024/1/5 13:45") and a date cell's serial number, or two such texts, of the same day and time. The texts a
// and b are the cells' texts as compared without options.
class TTextComparer {
  public:
    TTextComparer() = default;
    TTextComparer(const TCompareOptions& options, const std::optional<TTolerance>& own);
    // Texts are the same under these options.
    bool Same(std::u16string_view a, std::u16string_view b);
    // Nothing but exact comparison.
    bool Exact() const { return exact_; }

  private:
    bool SameDate(std::u16string_view x, std::u16string_view y, std::optional<double> xNumber);
    TCompareOptions options_;
    bool exact_ = true;
    std::u16string scratchA_, scratchB_;
};

// The options in force as one line of text, "忽略全角半角, 忽略大小写, ..., 按数值比较 (绝对容差 0.005,
// 相对容差 0)"; "无" when all are off. UTF-8.
std::string DescribeOptions(const TCompareOptions& options);
// The same as a message value, for a text in another language.
TText DescribeOptionsText(const TCompareOptions& options);

}  // namespace pelsora
