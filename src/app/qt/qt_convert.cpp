/*
 * Converts between the model's values and Qt's: UTF-16 views and UTF-8 strings to QString and
 * back, packed colours to QColor and back, and window-system font descriptions to QFont.
 */
#include "app/qt/qt_convert.h"

#include <algorithm>

namespace pelsora {

QString ToQString(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

QString Utf8ToQString(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ToUtf8(const QString& s) {
    return s.toStdString();
}

QColor ToQColor(TColor c) {
    if (c == kColorNone)
        c = kColorWhite;
    c = ColorToRGB(c);
    // Red sits in the low byte, green in the next and blue in the third. For example, 0x00FF8040
    // gives red 0x40, green 0x80 and blue 0xFF; FromQColor packs them back in the same order.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
           (static_cast<TColor>(c.blue()) << 16);
}

QFont MakeQFont(std::u16string_view face, int height, bool bold, bool italic) {
    QFont f(ToQString(face));
    // A negative height is taken as the pixel size. A positive cell height loses a fifth through
    // integer division: 15 gives 12, and 1 gives 0, which the max then raises to 1.
    int px = height < 0 ? -height : height * 4 / 5;
    f.setPixelSize(std::max(px, 1));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

}  // namespace pelsora
