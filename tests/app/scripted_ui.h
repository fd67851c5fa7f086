#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_port.h"

namespace pelsora::testing {

// The person at the window, scripted: answers are queued in advance, everything shown is recorded.
class ScriptedUi : public UiPort {
  public:
    // Texts are recorded in Chinese, as the workbench composes them.
    void ShowMessage(const TText& text) override { Messages.push_back(text.Chinese()); }
    void ShowError(const TText& text) override {
        Messages.push_back(text.Chinese());
        Errors.push_back(text.Chinese());
    }
    // Takes the next scripted answer (an index into answers); none left closes the box: cancel.
    int Ask(const TText& text, const std::vector<TText>& answers, int, int cancelIndex) override {
        Questions.push_back(text.Chinese());
        std::vector<std::string> said;
        for (const TText& answer : answers)
            said.push_back(answer.Chinese());
        QuestionAnswers.push_back(said);
        if (Answers.empty())
            return cancelIndex;
        int a = Answers.front();
        Answers.pop_front();
        return a;
    }
    std::optional<std::string> OpenFileDialog(const TText&, const std::string&, const std::string&) override {
        return Next(FileAnswers);
    }
    std::optional<std::string> SaveFileDialog(const TText&, const std::string& filter,
                                              const std::string& presetName) override {
        SaveFilters.push_back(filter);
        SavePresets.push_back(presetName);
        return Next(FileAnswers);
    }
    std::optional<TColor> PickColor(TColor initial) override {
        ColorPresets.push_back(initial);
        return Next(ColorAnswers);
    }
    // Takes the next scripted name; none left: the preset, as if OK were pressed at once.
    std::optional<std::string> AskText(const TText& prompt, const std::string& preset) override {
        TextPrompts.push_back(prompt.Chinese());
        if (TextAnswers.empty())
            return preset;
        return Next(TextAnswers);
    }
    void StateChanged() override { ++StateChanges; }
    void ProcessMessages() override {
        ++Processed;
        if (DuringProcessMessages)
            DuringProcessMessages();
    }
    void ShowSummary() override { Summaries.push_back(StateChanges); }
    void FocusConfigName() override { ++ConfigNameFocused; }

    std::vector<std::string> Messages;  // information and errors, in order
    std::vector<std::string> Errors;    // those shown as errors
    std::vector<std::string> Questions;
    std::vector<std::vector<std::string>> QuestionAnswers;
    std::deque<int> Answers;
    std::vector<TColor> ColorPresets;
    std::deque<std::optional<TColor>> ColorAnswers;  // nullopt: the dialog is cancelled
    std::deque<std::optional<std::string>> FileAnswers;
    std::vector<std::string> SavePresets;  // the name each save dialog was preset to
    std::vector<std::string> SaveFilters;  // the filter each save dialog offered
    std::vector<std::string> TextPrompts;
    std::deque<std::optional<std::string>> TextAnswers;  // nullopt: the box is cancelled
    int StateChanges = 0;
    int Processed = 0;
    std::vector<int> Summaries;  // each summary shown, as the number of state changes before it
    int ConfigNameFocused = 0;
    std::function<void()> DuringProcessMessages;

  private:
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace pelsora::testing
