#pragma once
#include <QFontMetrics>
#include <QLabel>
#include <QString>

namespace pelsora {

// text as it fits in width: whole when it fits; else up to its last whole word that fits, then "…".
// Words are parted by blanks; a text without a blank where it is cut (Chinese) is cut after its last
// character that fits, and so is a first word too long for the width.
QString FitAtWord(const QString& text, const QFontMetrics& metrics, int width);

// A panel of the status bar (or any one-line label whose text may be long, a file name): one line,
// which shows as far as it fits (FitAtWord) and, when cut, whole in its tooltip. text() is the whole
// text. It asks for its whole text's width but makes do with little: a long text never widens the
// window.
class TStatusPanel : public QLabel {
    Q_OBJECT
  public:
    explicit TStatusPanel(QWidget* parent = nullptr);
    // The text as the panel shows it now.
    QString ShownText() const;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace pelsora
