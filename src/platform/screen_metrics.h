#pragma once
#include <string>
#include <string_view>

namespace pelsora {

// What the screen tells about sizes: pixels per inch and the pixel widths of text in a font.
// The window uses Qt's values; tests and the command-line tool use FixedScreenMetrics so that
// results are the same on every machine. A provider answers from any thread: the workbench reads the
// two files of a comparison at once.
class ScreenMetrics {
  public:
    virtual ~ScreenMetrics() = default;
    virtual int PixelsPerInch() const = 0;
    // Pixel width of text drawn in the font. height follows the window-system convention:
    // negative is the character height in pixels without internal leading.
    virtual int TextWidth(std::u16string_view face, int height, bool bold, bool italic,
                          std::u16string_view text) const = 0;

    // The installed provider; FixedScreenMetrics until the window installs its own.
    static const ScreenMetrics& Current();
    static void Install(const ScreenMetrics* metrics);  // nullptr restores the fixed provider
};

// 96 ppi; the digit "0" is (|height| + 1) / 2 pixels wide in every font, a character from
// U+2E80 on (CJK) twice that.
class FixedScreenMetrics : public ScreenMetrics {
  public:
    int PixelsPerInch() const override { return 96; }
    int TextWidth(std::u16string_view face, int height, bool bold, bool italic,
                  std::u16string_view text) const override;
};

// Rounded to the nearest integer (halves away from zero).
int TwipsToPixels(int twips, int ppi);
int PixelsToTwips(int pixels, int ppi);

}  // namespace pelsora
