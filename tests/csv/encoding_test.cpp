// Encodings: how the bytes of a file are told apart, decoded and written again.
#include <gtest/gtest.h>

#include "csv/text_codec.h"
#include "csv_support.h"
#include "platform/file_error.h"

using namespace pelsora;
using namespace pelsora::test;

namespace {

// Serves both as the text to decode and as the round-trip sample for every encoding.
const std::u16string kMixed = u"户名,金额\r\n张三 \U00020000 €,1\r\n";  // a character beyond the BMP too

// Writes each UTF-16 code unit as two bytes in the chosen order, without a BOM. A character beyond
// the BMP is already two units in the u16string, so it comes out as four bytes.
std::string Utf16Bytes(const std::u16string& text, bool bigEndian) {
    std::string out;
    for (char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// A BOM decides the encoding. Failing that, strictly valid UTF-8 wins, and only then GB18030.
// Plain ASCII is valid UTF-8 and so reports Utf8. A BOM with nothing after it decodes to empty
// text.
TEST(CsvEncoding, ABomDecidesThenUtf8ThenGb18030) {
    struct Case {
        const char* name;
        std::string bytes;
        TCsvEncoding encoding;
        std::u16string text;
    };
    const Case cases[] = {
        {"UTF-8 with a BOM",
         "\xEF\xBB\xBF"
         "a,\xE4\xB8\xAD\r\n",
         TCsvEncoding::Utf8Bom, u"a,中\r\n"},
        {"UTF-8 without a BOM", "a,\xE4\xB8\xAD\n", TCsvEncoding::Utf8, u"a,中\n"},
        {"plain ASCII reads as UTF-8", "a,b\n", TCsvEncoding::Utf8, u"a,b\n"},
        {"UTF-16 LE with a BOM", "\xFF\xFE" + Utf16Bytes(kMixed, false), TCsvEncoding::Utf16Le, kMixed},
        {"UTF-16 BE with a BOM", "\xFE\xFF" + Utf16Bytes(kMixed, true), TCsvEncoding::Utf16Be, kMixed},
        {"GBK", "\xD5\xC5\xC8\xFD,1\r\n", TCsvEncoding::Gb18030, u"张三,1\r\n"},
        {"GB18030 four-byte form", "\x95\x32\x82\x36,\xA2\xE3\n", TCsvEncoding::Gb18030, u"\U00020000,€\n"},
        {"a BOM alone", "\xEF\xBB\xBF", TCsvEncoding::Utf8Bom, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDecodeFailure failure{};
        std::optional<TDecodedText> d = DecodeCsvBytes(c.bytes, &failure);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->Encoding, c.encoding);
        EXPECT_EQ(d->Text, c.text);
    }
}

// Binary covers NUL bytes, including the zero halves of UTF-16 without a BOM and a NUL character
// decoded from UTF-16. Invalid covers bytes no encoding accepts, cut-off sequences, odd UTF-16
// lengths and lone surrogates. A BOM does not excuse a broken sequence after it.
TEST(CsvEncoding, BytesThatAreNoTextFailWithTheReason) {
    struct Case {
        const char* name;
        std::string bytes;
        TDecodeFailure failure;
    };
    const Case cases[] = {
        {"a NUL byte", std::string("a,b\0c\n", 6), TDecodeFailure::Binary},
        {"UTF-16 without a BOM", Utf16Bytes(u"a,b\r\n", false), TDecodeFailure::Binary},
        {"a NUL character in UTF-16", "\xFF\xFE" + Utf16Bytes(std::u16string(u"a\0b", 3), false),
         TDecodeFailure::Binary},
        {"neither UTF-8 nor GB18030", "a,\xFF\xFE\xFD\x80\n", TDecodeFailure::Invalid},
        {"a GBK lead byte cut off at the end", "a,\xD5", TDecodeFailure::Invalid},
        {"UTF-16 of an odd length",
         "\xFF\xFE"
         "a\0b",
         TDecodeFailure::Invalid},
        {"UTF-16 with a lone surrogate", "\xFF\xFE" + Utf16Bytes(u"a", false) + "\x00\xD8" + "b\0",
         TDecodeFailure::Invalid},
        {"UTF-8 with a BOM and a broken sequence", "\xEF\xBB\xBF\xE4\xB8", TDecodeFailure::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDecodeFailure failure{};
        EXPECT_FALSE(DecodeCsvBytes(c.bytes, &failure).has_value());
        EXPECT_EQ(failure, c.failure);
    }
}

// Overlong forms, surrogates written as UTF-8, values past U+10FFFF and stray continuation bytes
// are refused. A valid four-byte character is accepted.
TEST(CsvEncoding, StrictUtf8RefusesWhatIsNotUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"four bytes", "\xF0\xA0\x80\x80", true},
        {"an overlong slash", "\xC0\xAF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a lone continuation byte", "\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string out;
        EXPECT_EQ(DecodeUtf8Strict(c.bytes, out), c.valid);
    }
}

// Decoding what was written must give back both the text and the same encoding. So Utf8 must be
// written without a BOM, and the UTF-16 forms with theirs, or detection could not tell them apart.
TEST(CsvEncoding, EveryEncodingWritesWhatItReadsBack) {
    for (TCsvEncoding e : {TCsvEncoding::Utf8Bom, TCsvEncoding::Utf8, TCsvEncoding::Utf16Le,
                           TCsvEncoding::Utf16Be, TCsvEncoding::Gb18030}) {
        SCOPED_TRACE(CsvEncodingName(e));
        const std::string bytes = EncodeCsvText(kMixed, e);
        TDecodeFailure failure{};
        std::optional<TDecodedText> d = DecodeCsvBytes(bytes, &failure);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->Text, kMixed);
        EXPECT_EQ(d->Encoding, e);
    }
    EXPECT_EQ(EncodeCsvText(u"a", TCsvEncoding::Utf8Bom),
              "\xEF\xBB\xBF"
              "a");
    EXPECT_EQ(EncodeCsvText(u"张", TCsvEncoding::Gb18030), "\xD5\xC5");
    EXPECT_EQ(EncodeCsvText(u"a", TCsvEncoding::Utf16Be), std::string("\xFE\xFF\0a", 4));
}

// A file that cannot be decoded raises EFileError of kind NotText, with the file name quoted in
// the message.
TEST(CsvEncoding, APaneSaysWhyItCannotReadAFileAndKeepsWhatItShowed) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
         "文件不是文本文件 (含有二进制数据)，无法作为 CSV 打开: \"t.csv\""},
        {"no encoding", "\xFF\xFF\xFF",
         "文件的编码无法识别 (不是有效的 UTF-8、UTF-16 或 GB18030 文本)，无法作为 CSV 打开: \"t.csv\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid grid;
        // With one fixed row and column set by ReadText, cell (1, 1) is the first data cell. It
        // must keep its text after the failed read.
        grid.Cells(1, 1).SetAsString(u"before");
        try {
            ReadText(grid, c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Kind(), TFileErrorKind::NotText);
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(grid.Cells(1, 1).AsString(), u"before");
    }
}

}  // namespace
