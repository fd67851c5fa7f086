#pragma once
#include <QString>
#include <optional>
#include <string>

#include "platform/message_text.h"
#include "platform/ui_language.h"

namespace pelsora {

// Loads Qt's own Chinese translations (Debian qt6-translations-l10n) into the application, so the
// standard dialogs and buttons (file and colour dialogs, Open, Cancel, OK) speak the window's
// language. False when they are not installed; the dialogs then stay in English.
bool InstallChineseTranslations();

// Makes the window speak language: Chinese, its source texts, with Qt's dialogs in Chinese; English,
// the window's English translation (built into the program) with Qt's dialogs in their own English.
// Replaces what an earlier call installed; windows made afterwards take the texts. False when a
// translation could not be loaded.
bool InstallWindowLanguage(TUiLanguage language);
// Takes out what InstallWindowLanguage() put in: the window then shows its source texts.
void RemoveWindowLanguage();

// A text of the workbench (a message, a question and its answers, a dialog title or a file filter,
// a status text) as the window shows it: its translation in context "Engine" when there is one.
// Texts with parts of their own (file names, counts) are matched against the message forms listed in
// engine_texts.cpp, whose fixed parts are translated and whose parts are put back, each translated
// when it is a text of its own. Lines are translated one by one when the whole is not known. Without
// a translation the text comes back unchanged.
QString EngineText(const std::string& utf8);
// A text of the workbench that names a count, its form holding "%n" ("%n 行"): the translation's form
// for n (the English has one for 1 and one for more), n put in place of %n in plain digits. Without a
// translation the form with n put in.
QString EngineCountText(const std::string& form, int n);
// A message value as the window shows it: each form translated in context "Engine", then the parts
// put in; a part given as a string is never translated (a file name, the text searched for).
QString EngineText(const TText& text);
// The translation of forms that EngineText(const TText&) uses, for pelsora-cli.
std::string EngineForm(const char* form, std::optional<int> count);

}  // namespace pelsora
