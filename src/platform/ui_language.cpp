#include "platform/ui_language.h"

#include <cstdlib>
#include <string_view>

namespace pelsora {

TUiLanguage DesktopUiLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        const std::string_view locale(value);
        const bool english = locale.substr(0, 2) == "en" &&
                             (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
        return english ? TUiLanguage::English : TUiLanguage::Chinese;
    }
    return TUiLanguage::Chinese;
}

}  // namespace pelsora
