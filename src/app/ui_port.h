#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/pane.h"
#include "platform/colors.h"

namespace pelsora {

// Everything the workbench says to or asks of the person. The window implements it with Qt
// dialogs; tests and the command-line tool script it. Words are message values (TText); names and
// paths are UTF-8.
class UiPort {
  public:
    virtual ~UiPort() = default;
    // A modal message box. A text is a message value: the window says its forms in its language and
    // puts the parts in as they are; the command-line tool prints it in its language.
    virtual void ShowMessage(const TText& text) = 0;
    // A modal message box that reports a failure (an error icon where the window has icons).
    virtual void ShowError(const TText& text) { ShowMessage(text); }
    // A modal question with one button per answer; returns the index of the chosen answer, or
    // cancelIndex when the box is closed without one. defaultIndex is the answer that Enter picks.
    // Where nobody can answer (the command-line tool) nothing is done: cancel.
    virtual int Ask(const TText& text, const std::vector<TText>& answers, int defaultIndex, int cancelIndex) {
        (void)text;
        (void)answers;
        (void)defaultIndex;
        return cancelIndex;
    }
    // Regions of different sizes before a region comparison: true to run as the configuration says
    // (file 1's size). The window asks the question; where nobody can answer, override it to go on
    // with the note told, or to stop.
    virtual bool ConfirmRegionSizes(const TRegionSizesQuestion& sizes) {
        return Ask(sizes.Question, {kAnswerCompareAnyway, kAnswerCancel}, 0, 1) == 0;
    }
    // A fixed end row short of a file's data before a comparison: 0 to compare every row of the data
    // (the end rows become the last used row), 1 to compare the rows as set, 2 to compare nothing. The
    // window asks; where nobody can answer, override it to go on as set with the note told, or to stop.
    virtual int AskShortRows(const TShortRowsQuestion& rows) {
        return Ask(rows.Question, {kAnswerCompareAllRows, rows.AnswerAsSet, kAnswerCancel}, 0, 2);
    }
    // File dialogs: title, filter ("Excel文件|*.xls" form: each description a marked form, said in the
    // window's language), preset file name. nullopt on cancel.
    virtual std::optional<std::string> OpenFileDialog(const TText& title, const std::string& filter,
                                                      const std::string& presetName) = 0;
    virtual std::optional<std::string> SaveFileDialog(const TText& title, const std::string& filter,
                                                      const std::string& presetName) = 0;
    // A line of text asked for (a name), the box preset to preset. nullopt on cancel. Where nobody can
    // answer (the command-line tool) the preset is taken.
    virtual std::optional<std::string> AskText(const TText& prompt, const std::string& preset) {
        (void)prompt;
        return preset;
    }
    // The colour dialog preset to a colour (0x00BBGGRR). nullopt on cancel.
    virtual std::optional<TColor> PickColor(TColor initial) = 0;
    // The state of the window changed (labels, boxes, menus, status panels, progress): show it.
    virtual void StateChanged() = 0;
    // Runs pending window messages once (the status bar repaints).
    virtual void ProcessMessages() = 0;
    // A comparison ended: show its summary (TResultsCommands::SummaryText) where the window has room.
    virtual void ShowSummary() {}
    // A new configuration was started: the configuration name box takes the focus.
    virtual void FocusConfigName() {}
    // The pane was opened again (another file, another sheet, the same file anew, or emptied by a
    // failed open): what the window kept for the last content (dragged column widths) goes. Not told
    // when "重新打开并比较" opens the same sheet anew only to compare it again.
    virtual void PaneOpened(Pane p) { (void)p; }
};

}  // namespace pelsora
