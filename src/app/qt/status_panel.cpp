/*
 * Shortens a status text at a word boundary and draws it in a QLabel subclass that can shrink to
 * just the ellipsis. FitAtWord finds the longest beginning that fits alongside "…", steps back out
 * of a split word, and trims trailing blanks and commas. Painting and the tooltip both go through
 * ShownText, so the tooltip with the whole text appears exactly when the drawn text is shortened.
 */
#include "app/qt/status_panel.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace pelsora {

QString FitAtWord(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("…");
    // On a very narrow panel room can be negative. Then no beginning fits, fits stays 0, and only
    // the ellipsis is returned.
    const int room = width - metrics.horizontalAdvance(dots);
    // The longest beginning that fits.
    qsizetype fits = 0;
    for (qsizetype n = 1; n <= text.size(); ++n) {
        if (metrics.horizontalAdvance(text.left(n)) > room)
            break;
        fits = n;
    }
    // A cut inside a word (letters, digits, signs between blanks) goes back to the blank before it;
    // Chinese, Japanese and Korean characters are words of their own.
    auto wordChar = [](QChar c) {
        const QChar::Script script = c.script();
        return !c.isSpace() && script != QChar::Script_Han && script != QChar::Script_Hiragana &&
               script != QChar::Script_Katakana && script != QChar::Script_Hangul &&
               !(c.unicode() >= 0x3000 && c.unicode() <= 0x303F) &&
               !(c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
    };
    auto inWord = [&](qsizetype at) {
        return at > 0 && at < text.size() && wordChar(text[at - 1]) && wordChar(text[at]);
    };
    // Example: "total 12 rows" cut at 7 falls between '1' and '2', so it goes back to 6, and the
    // trim below drops the blank, giving "total…". With no blank before the cut, the split word is
    // kept as it is.
    if (inWord(fits)) {
        qsizetype blank = fits;
        while (blank > 0 && !text[blank - 1].isSpace())
            --blank;
        if (blank > 0)
            fits = blank;
    }
    QString shown = text.left(fits);
    // Trailing blanks, ASCII commas and full-width commas (U+FF0C) are removed so the ellipsis
    // does not follow them.
    while (!shown.isEmpty() &&
           (shown.back().isSpace() || shown.back() == ',' || shown.back() == QChar(0xFF0C)))
        shown.chop(1);
    return shown + dots;
}

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) {}

QSize TStatusPanel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    // The minimum width is the smaller of QLabel's own and the room for the ellipsis plus margins.
    // This lets the status bar squeeze the panel instead of growing for a long text.
    const int little = fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2 * margin() +
                       contentsMargins().left() + contentsMargins().right();
    return {std::min(whole.width(), little), whole.height()};
}

QString TStatusPanel::ShownText() const {
    // The width is the contents rectangle less the margin on each side, the same box that
    // paintEvent draws in.
    return FitAtWord(text(), fontMetrics(), contentsRect().width() - 2 * margin());
}

void TStatusPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // TextSingleLine keeps a line break in the text from wrapping it onto a second line.
    p.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine, ShownText());
}

bool TStatusPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The whole text is shown as a tooltip only when the drawn text is cut; any other tooltip
        // is hidden. The event is consumed either way.
        if (ShownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

}  // namespace pelsora
