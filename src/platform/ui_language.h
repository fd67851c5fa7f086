#pragma once
#include <optional>
#include <string>

#include "platform/message_text.h"

namespace pelsora {

// The language the programs speak to people. The source texts are Chinese; English comes from a
// translation of them.
enum class TUiLanguage { Chinese, English };

// The desktop's language for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set decides;
// a locale of English ("en_US.UTF-8", "en_GB", "en") gives English, anything else (zh_CN, C, de_DE,
// nothing set) Chinese.
TUiLanguage DesktopUiLanguage();

// The words that the libraries write for people to read (the HTML report's), in the language the
// program speaks: a program that speaks another one installs its translation of a form (marked with
// TR_FORM; UTF-8 in, UTF-8 out) and the language's tag ("en"); nullptr takes it out. Without one every
// text stays as written and the tag is "zh-CN".
using TSayFunction = std::string (*)(const char* form, std::optional<int> count);
void InstallUiSaying(TSayFunction say, const char* languageTag);
// A message value, its forms translated and its parts put in as they are.
std::string SaidInUi(const TText& text);
const char* UiSayingLanguageTag();

}  // namespace pelsora
