#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "platform/colors.h"

namespace pelsora {

// Conversions between the model's values and Qt's.
QString ToQString(std::u16string_view s);
QString Utf8ToQString(const std::string& s);
std::string ToUtf8(const QString& s);

// System colours through the fixed table; kColorNone shows as white.
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

// A screen font from a window-system font description: a negative height is the character height
// in pixels, a positive one the cell height, which holds about a fifth of internal leading.
QFont MakeQFont(std::u16string_view face, int height, bool bold, bool italic);

}  // namespace pelsora
