#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelsora {

class TXlsRecord;

// Option bits of a BIFF8 unicode string.
constexpr uint8_t kStrUnicode = 0x01;   // characters are UTF-16 code units; else one Latin-1 byte each
constexpr uint8_t kStrPhonetic = 0x04;  // a phonetic block follows the characters
constexpr uint8_t kStrRichText = 0x08;  // rich-text runs follow the characters

// One string of the shared string table, kept as stored: runs and phonetic data are carried as raw
// bytes and written back unchanged.
class TXlsString {
  public:
    TXlsString() = default;
    // Fails with "无效字符记录" when a 1-byte count cannot hold the length.
    static TXlsString FromText(int strLenLength, std::u16string_view text);
    // Reads one string at position of the record's body, running on into its CONTINUE chain; record
    // and position end after the string.
    static TXlsString FromRecords(int strLenLength, const TXlsRecord*& record, int32_t& position);
    // The string whose file layout (as WriteTo writes it) is layout.
    static TXlsString FromLayout(std::span<const uint8_t> layout, int strLenLength);

    std::u16string GetText() const;
    bool IsUnicode() const { return (OptionFlags & kStrUnicode) != 0; }
    bool HasPhonetic() const { return (OptionFlags & kStrPhonetic) != 0; }
    bool HasRuns() const { return (OptionFlags & kStrRichText) != 0; }
    // Appends the string in its file layout. Fails with "StrLenLength应为1或 2" for another count width.
    void WriteTo(std::vector<uint8_t>& out) const;
    // 0 when count width, option flags and characters are equal; else -1 or 1.
    int Compare(const TXlsString& other) const;
    // A hash that agrees with Compare: strings that compare equal hash alike.
    size_t Hash() const;

    uint8_t StrLenLength = 2;
    uint16_t CharCount = 0;
    uint8_t OptionFlags = 0;
    std::u16string WideText;
    std::string NarrowText;
    uint16_t RunCount = 0;
    std::vector<uint8_t> Runs;
    uint32_t PhoneticSize = 0;
    std::vector<uint8_t> Phonetic;
};

// The parts of a string in its file layout: count, option byte, run count and phonetic size as they
// apply, then the characters (one byte each, or UTF-16 when the option byte says so), the runs and the
// phonetic data. For layouts this program wrote (WriteTo, AppendStringLayout): nothing is checked.
struct TXlsStringLayout {
    uint8_t OptionFlags = 0;
    uint16_t CharCount = 0;
    uint16_t RunCount = 0;
    uint32_t PhoneticSize = 0;
    size_t HeaderSize = 0;  // the bytes before the characters
    std::span<const uint8_t> Chars;
    std::span<const uint8_t> Runs;
    std::span<const uint8_t> Phonetic;

    static TXlsStringLayout Of(std::span<const uint8_t> layout, int strLenLength);
    bool IsUnicode() const { return (OptionFlags & kStrUnicode) != 0; }
    // The characters as UTF-16: compressed characters are Latin-1.
    void GetText(std::u16string& text) const;
    // The same written to out, which has room for CharCount characters.
    void CopyText(char16_t* out) const;
};

// Reads one string as TXlsString::FromRecords does and appends its file layout to out, without an
// object of its own; narrow and wide are room for the characters, reused from call to call.
void AppendStringLayout(int strLenLength, const TXlsRecord*& record, int32_t& position,
                        std::vector<uint8_t>& out, std::string& narrow, std::u16string& wide);

// Writes a string as records other than the SST hold it: the count in countWidth bytes, then, when the
// text is not empty, the option byte 1 and UTF-16 characters. An empty text is the count alone.
// Returns the size in bytes; writes only when destination is given.
int32_t PutRecordString(int countWidth, std::u16string_view text, uint8_t* destination);

// Compressed characters of a Unicode workbook: each byte is the code point.
std::u16string Latin1Text(std::string_view bytes);

// Reads a string at offset of the record's own body (not its CONTINUE records); offset ends after the
// characters. Compressed characters are decoded through the user's code page (GBK), or are Latin-1
// with latin1 (a workbook whose CODEPAGE says Unicode).
std::u16string GetRecordString(int countWidth, const TXlsRecord& record, int32_t& offset,
                               bool latin1 = false);

// Reads a string (count in countWidth bytes, option byte, characters) at position of the record,
// running on into its CONTINUE chain: a long STRING or SUPBOOK record goes on there, and each piece of
// characters after a break opens with its own option byte, as in the SST. Rich-text runs and phonetic
// data are stepped over; record and position end after the string. Compressed characters are decoded
// as GetRecordString decodes them.
std::u16string GetContinuedString(int countWidth, const TXlsRecord*& record, int32_t& position,
                                  bool latin1 = false);

// Reads the characters of a string whose count and option byte were read already, crossing CONTINUE
// records as BIFF8 does inside character arrays (each piece after a break opens with its own option
// byte). Compressed characters are widened byte by byte. Returns the string's final option byte; the
// text is in wide when its bit 0 is set, else in narrow.
uint8_t ReadChars(const TXlsRecord*& record, int32_t& position, uint32_t charCount, uint8_t optionFlags,
                  std::string& narrow, std::u16string& wide);

// The same for records that hold one string at a fixed place (FONT, FORMAT, BOUNDSHEET names):
// count at countOffset in countWidth bytes, option byte after it, characters after that.
std::u16string ReadRecordChars(const TXlsRecord& record, int32_t countOffset, int countWidth);

}  // namespace pelsora
