/*
 * Picks the desktop's message language from the environment and keeps the installed translation
 * and its tag in two globals, with Chinese and "zh-CN" as the defaults.
 */
#include "platform/ui_language.h"

#include <cstdlib>
#include <string_view>

namespace pelsora {
namespace {

TSayFunction g_say = nullptr;
const char* g_tag = nullptr;

}  // namespace

TUiLanguage DesktopUiLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        const std::string_view locale(value);
        // Only "en" at the end or followed by '_', '.' or '@' counts: "en_US.UTF-8" is English,
        // "eng" is not.
        const bool english = locale.substr(0, 2) == "en" &&
                             (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
        return english ? TUiLanguage::English : TUiLanguage::Chinese;
    }
    return TUiLanguage::Chinese;
}

void InstallUiSaying(TSayFunction say, const char* languageTag) {
    g_say = say;
    g_tag = say ? languageTag : nullptr;
}

std::string SaidInUi(const TText& text) {
    return g_say ? text.Said(g_say) : text.Chinese();
}

const char* UiSayingLanguageTag() {
    return g_tag ? g_tag : "zh-CN";
}

}  // namespace pelsora
