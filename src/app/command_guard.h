#pragma once
#include <exception>
#include <string>

#include "app/messages.h"
#include "app/ui_port.h"
#include "platform/file_error.h"

namespace pelsora {

// Runs the workbench's commands: a thrown error becomes a message box instead of ending the program. A
// command called from inside another one runs plainly, so its error ends the outer command and is shown
// once. A command that arrives while a running command lets the window process its messages
// (RunPendingMessages) is ignored.
class TCommandGuard {
  public:
    explicit TCommandGuard(UiPort& ui) : ui_(ui) {}
    TCommandGuard(const TCommandGuard&) = delete;
    TCommandGuard& operator=(const TCommandGuard&) = delete;

    template <typename F>
    void Run(F&& f);
    // Runs the window's pending messages once (the status bar repaints); commands that arrive meanwhile
    // are ignored.
    void RunPendingMessages();
    // True while RunPendingMessages runs the window's messages.
    bool ProcessingMessages() const { return processingMessages_; }

  private:
    template <typename Text>
    void Failed(const Text& message) {
        ui_.StateChanged();
        ui_.ShowMessage(message);
    }

    UiPort& ui_;
    int depth_ = 0;
    bool processingMessages_ = false;
};

template <typename F>
void TCommandGuard::Run(F&& f) {
    if (processingMessages_)
        return;
    if (depth_ > 0) {
        f();
        return;
    }
    ++depth_;
    try {
        f();
        --depth_;
    } catch (const std::exception& e) {
        --depth_;
        Failed(FailureMessageText(e));
    } catch (...) {
        --depth_;
        Failed(TText(TR_FORM("Engine", "操作因未知错误而中止！")));
    }
}

inline void TCommandGuard::RunPendingMessages() {
    processingMessages_ = true;
    try {
        ui_.ProcessMessages();
    } catch (...) {
        processingMessages_ = false;
        throw;
    }
    processingMessages_ = false;
}

}  // namespace pelsora
