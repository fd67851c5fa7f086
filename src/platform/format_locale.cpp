/*
 * Gives the short-date formats 14 and 22 the text a desktop locale shows, from a fixed table keyed
 * by language and territory, and falls back to BuiltInNumberFormat for every other index or
 * locale; CurrentDateLocale supplies a name in the form the lookup expects.
 */
#include "platform/format_locale.h"

#include <clocale>

#include "platform/builtin_formats.h"

namespace pelsora {
namespace {

struct LocaleDates {
    std::string_view Name;  // language_TERRITORY, without the encoding
    std::u16string_view ShortDate, ShortDateTime;
};

// Format 14 and 22 as the spreadsheets of these desktops show them.
constexpr LocaleDates kLocaleDates[] = {
    {"zh_CN", u"yyyy/m/d", u"yyyy/m/d h:mm"},      {"zh_SG", u"yyyy/m/d", u"yyyy/m/d h:mm"},
    {"zh_TW", u"yyyy/m/d", u"yyyy/m/d h:mm"},      {"ja_JP", u"yyyy/m/d", u"yyyy/m/d h:mm"},
    {"ko_KR", u"yyyy-mm-dd", u"yyyy-mm-dd h:mm"},  {"en_US", u"m/d/yyyy", u"m/d/yyyy h:mm"},
    {"en_GB", u"dd/mm/yyyy", u"dd/mm/yyyy hh:mm"}, {"de_DE", u"dd.mm.yyyy", u"dd.mm.yyyy hh:mm"},
};

constexpr uint32_t kShortDate = 14;
constexpr uint32_t kShortDateTime = 22;

}  // namespace

std::u16string_view LocaleBuiltInNumberFormat(uint32_t index, std::string_view locale) {
    if (index == kShortDate || index == kShortDateTime) {
        // "zh_CN.UTF-8" and "de_DE@euro" both cut down to their language_TERRITORY part; a name
        // holding neither character is kept whole, since find_first_of gives npos.
        std::string_view name = locale.substr(0, locale.find_first_of(".@"));
        for (const LocaleDates& l : kLocaleDates) {
            if (l.Name == name)
                return index == kShortDate ? l.ShortDate : l.ShortDateTime;
        }
    }
    return BuiltInNumberFormat(index);
}

std::string CurrentDateLocale() {
    const char* name = std::setlocale(LC_TIME, nullptr);
    // A null or empty name is reported as "C", which matches no table row and so yields the
    // built-in texts.
    return name && *name ? name : "C";
}

}  // namespace pelsora
