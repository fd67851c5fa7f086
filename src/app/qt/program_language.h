#pragma once
#include <optional>
#include <string>

namespace pelsora {

// A program without a window (pelsora-cli) speaking the desktop's language, by the rule of the window
// (DesktopUiLanguage). Chinese, the source texts, needs nothing. English makes the QCoreApplication a
// translator needs, for the rest of the program, and installs the window's English; the C library's
// locale is left as it was (Qt takes the desktop's into it), so number texts do not change. The
// libraries' words (SaidInUi: the reports' captions) stay as composed. Qt Core only. False when the
// texts stay as composed.
bool InstallProgramLanguage(int& argc, char** argv);

// A whole text of the workbench (a form without parts) as the window says it, in UTF-8.
std::string SaidInProgramLanguage(const std::string& utf8);
// A text with a count as EngineCountText() gives it, in UTF-8.
std::string SaidCountInProgramLanguage(const std::string& form, int n);
// A message value's form as EngineText(const TText&) translates it, in UTF-8.
std::string SaidFormInProgramLanguage(const char* form, std::optional<int> count);

}  // namespace pelsora
