#pragma once
#include <QString>

namespace pelsora {

// A text of the settings sheet (a label, a heading, a mode, a region or pair action) as the window
// shows it: its translation in context "Engine", the same words the workbench's messages use. Only a
// whole text the translation knows changes; column references, numbers and anything typed stay as
// they are. The sheet keeps its own texts: this is what is drawn and listed, never what is stored.
QString SettingsSheetText(int col, int row, const QString& text);

}  // namespace pelsora
