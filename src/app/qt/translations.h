#pragma once

namespace pelsora {

// Loads Qt's own Chinese translations (Debian qt6-translations-l10n) into the application, so the
// standard dialogs and buttons (file and colour dialogs, Open, Cancel, OK) speak the window's
// language. False when they are not installed; the dialogs then stay in English.
bool InstallChineseTranslations();

}  // namespace pelsora
