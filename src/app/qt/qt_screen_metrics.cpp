/*
 * Answers the file layers' screen questions from Qt. Pixels per inch are read from the primary
 * screen on the GUI thread and kept in an atomic, so other threads get the last value seen there.
 * Text widths come from QFontMetrics objects cached per font description under a mutex, which lets
 * two reading threads share one cache.
 */
#include "app/qt/qt_screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <cmath>

#include "app/qt/qt_convert.h"

namespace pelsora {

int TQtScreenMetrics::PixelsPerInch() const {
    // QScreen belongs to the GUI thread; a file read on a worker takes the value the GUI thread saw.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return ppi_.load();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // If there is no primary screen, or the rounded value is zero or less, the value falls back to
    // 96.
    int ppi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
    ppi_.store(ppi > 0 ? ppi : 96);
    return ppi_.load();
}

int TQtScreenMetrics::TextWidth(std::u16string_view face, int height, bool bold, bool italic,
                                std::u16string_view text) const {
    std::lock_guard guard(lock_);
    // The key is face, height, bold and italic. Each distinct font builds its QFontMetrics once,
    // and the map keeps it for as long as this object lives.
    Key key{std::u16string(face), height, bold, italic};
    auto it = metrics_.find(key);
    if (it == metrics_.end())
        it = metrics_.emplace(key, std::make_unique<QFontMetrics>(MakeQFont(face, height, bold, italic)))
                 .first;
    // The lock is still held here, so the measuring uses the shared map's QFontMetrics under the
    // mutex.
    return it->second->horizontalAdvance(ToQString(text));
}

}  // namespace pelsora
