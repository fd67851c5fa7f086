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

// A text of the workbench that names a count, its form holding "%n" ("%n 行"): the translation's form
// for n (the English has one for 1 and one for more), n put in place of %n in plain digits. Without a
// translation the form with n put in.
QString EngineCountText(const std::string& form, int n);
// A message value of the workbench (a message, a question and its answers, a dialog title, a status
// text, the summary) as the window shows it: each form translated in context "Engine", then the parts
// put in; a part given as a string is never translated (a file name, the text searched for). Without a
// translation the forms stay as written.
QString EngineText(const TText& text);
// The translation of one form (UTF-8) in context "Engine", count for a form with "%n": what
// EngineText(const TText&) uses, and pelsora-cli and the reports with it. The form itself when the
// translation has none.
std::string EngineForm(const char* form, std::optional<int> count);

}  // namespace pelsora
