#pragma once
#include <string>

namespace pelsora {

// The language the programs speak to people. The source texts are Chinese; English comes from a
// translation of them.
enum class TUiLanguage { Chinese, English };

// The desktop's language for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set decides;
// a locale of English ("en_US.UTF-8", "en_GB", "en") gives English, anything else (zh_CN, C, de_DE,
// nothing set) Chinese.
TUiLanguage DesktopUiLanguage();

// Texts that the libraries compose in Chinese for people to read (the HTML report's words), in the
// language the program speaks: a program that speaks another one installs its translation of such a
// text (UTF-8 in, UTF-8 out) and the language's tag ("en"); nullptr takes it out. Without one every
// text stays as composed and the tag is "zh-CN".
using TSayFunction = std::string (*)(const std::string& utf8);
void InstallUiSaying(TSayFunction say, const char* languageTag);
std::string SaidInUi(const std::string& utf8);
const char* UiSayingLanguageTag();

}  // namespace pelsora
