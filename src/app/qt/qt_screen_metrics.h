#pragma once
#include <QFontMetrics>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/screen_metrics.h"

namespace pelsora {

// Screen metrics from Qt: the primary screen's logical pixels per inch and text widths measured
// with the fonts the window draws with. Needs a QGuiApplication; install it while the window lives.
class TQtScreenMetrics : public ScreenMetrics {
  public:
    // Constructed on the GUI thread.
    TQtScreenMetrics() { PixelsPerInch(); }
    int PixelsPerInch() const override;
    int TextWidth(std::u16string_view face, int height, bool bold, bool italic,
                  std::u16string_view text) const override;

  private:
    using Key = std::tuple<std::u16string, int, bool, bool>;
    // The file layers measure the digit "0" of a few fonts many times over, on two threads when the
    // workbench reads both panes' files at once.
    mutable std::mutex lock_;
    mutable std::atomic<int> ppi_{96};
    mutable std::map<Key, std::unique_ptr<QFontMetrics>> metrics_;
};

}  // namespace pelsora
