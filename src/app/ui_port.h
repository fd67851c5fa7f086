#pragma once
#include <optional>
#include <string>

#include "platform/colors.h"

namespace pelsora {

// Everything the workbench says to or asks of the person. The window implements it with Qt
// dialogs; tests and the command-line tool script it. Texts are UTF-8.
class UiPort {
  public:
    virtual ~UiPort() = default;
    // A modal message box.
    virtual void ShowMessage(const std::string& text) = 0;
    // File dialogs: title, filter ("Excle文件|*.xls" form), preset file name. nullopt on cancel.
    virtual std::optional<std::string> OpenFileDialog(const std::string& title, const std::string& filter,
                                                      const std::string& presetName) = 0;
    virtual std::optional<std::string> SaveFileDialog(const std::string& title, const std::string& filter,
                                                      const std::string& presetName) = 0;
    // The colour dialog preset to a colour (0x00BBGGRR). nullopt on cancel.
    virtual std::optional<TColor> PickColor(TColor initial) = 0;
    // The state of the window changed (labels, boxes, menus, status panels, progress): show it.
    virtual void StateChanged() = 0;
    // Runs pending window messages once (the status bar repaints).
    virtual void ProcessMessages() = 0;
};

}  // namespace pelsora
