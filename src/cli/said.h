#pragma once
#include <functional>
#include <string>

#include "platform/message_text.h"

namespace pelsora {

// pelsora-cli's words in the desktop's language. They are composed in Chinese, as the window's are; a
// program that speaks another language sets the translation here (the window's, pelsora-cli's main),
// and without one they are printed as composed. The report files keep their words: scripts read them.
using TSayText = std::function<std::string(const std::string& text)>;
// A text with a count in it ("%n 行"): the translation picks the form that suits n and puts n in place
// of %n as plain digits.
using TSayCount = std::function<std::string(const std::string& form, int n)>;

// form: the translation of the forms of message values (TText), the same as the window's; without it
// a form is said as text says a whole text.
void SetMessageLanguage(TSayText text, TSayCount count, TFormTranslation form = nullptr);

// text as the translation set says it, or as given.
std::string Said(const std::string& text);
// A form without parts (a marked constant) as the translation set says it.
std::string Said(const char* form);
// form (holding "%n") for n things, as the translation set says it, or with n in place of %n.
std::string SaidCount(const std::string& form, int n);
// A message value: its forms as the translation set says them, its parts put in as they are; without a
// translation, in Chinese.
std::string Said(const TText& text);

}  // namespace pelsora
