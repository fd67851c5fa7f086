/*
 * Keeps one process-wide set of translation functions, which SetMessageLanguage replaces as a
 * whole. Every Said and SaidCount call goes through whichever of them is set, and falls back to
 * the composed text when one is missing.
 */
#include "cli/said.h"

namespace pelsora {
namespace {

struct TLanguage {
    TSayText Text;
    TSayCount Count;
    TFormTranslation Form;
};

TLanguage& Language() {
    static TLanguage language;
    return language;
}

}  // namespace

void SetMessageLanguage(TSayText text, TSayCount count, TFormTranslation form) {
    Language() = {std::move(text), std::move(count), std::move(form)};
}

std::string Said(const TText& text) {
    // A form translation wins over the text one. With neither set, the null form is handed to
    // TText as it is.
    if (Language().Form || !Language().Text)
        return text.Said(Language().Form);
    // Only a translation of whole texts: each form is one.
    return text.Said([](const char* form, std::optional<int>) { return Language().Text(form); });
}

std::string Said(const char* form) {
    return Said(TText(form));
}

std::string Said(const std::string& text) {
    return Language().Text ? Language().Text(text) : text;
}

std::string SaidCount(const std::string& form, int n) {
    if (Language().Count)
        return Language().Count(form, n);
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < form.size(); ++i) {
        // Only "%n" is replaced, and a lone trailing % is copied as it is. Example: "%n 行" with 3
        // gives "3 行".
        if (form[i] == '%' && i + 1 < form.size() && form[i + 1] == 'n') {
            out += digits;
            ++i;
        } else {
            out += form[i];
        }
    }
    return out;
}

}  // namespace pelsora
