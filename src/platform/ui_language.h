#pragma once

namespace pelsora {

// The language the programs speak to people. The source texts are Chinese; English comes from a
// translation of them.
enum class TUiLanguage { Chinese, English };

// The desktop's language for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set decides;
// a locale of English ("en_US.UTF-8", "en_GB", "en") gives English, anything else (zh_CN, C, de_DE,
// nothing set) Chinese.
TUiLanguage DesktopUiLanguage();

}  // namespace pelsora
