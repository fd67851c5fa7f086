// BIFF8 strings and the shared string table.
#include <gtest/gtest.h>

#include <random>

#include "platform/file_error.h"
#include "test_support.h"
#include "xls/reader.h"
#include "xls/record_ids.h"
#include "xls/records_cell.h"
#include "xls/sst.h"
#include "xls/writer.h"
#include "xls/xls_string.h"

namespace pelsora {
namespace {

using test::Bytes;
using test::Cat;
using test::Le16;
using test::Le32;
using test::LongAt;
using test::SplitRecords;
using test::WordAt;

TEST(XlsString, PutRecordStringWritesUncompressedAndEmptyAsTheCountAlone) {
    struct Case {
        const char* what;
        int width;
        std::u16string text;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty, count byte", 1, u"", {0}},
        {"empty, count word", 2, u"", {0, 0}},
        {"latin text stays UTF-16", 1, u"Ab", {2, 1, 'A', 0, 'b', 0}},
        {"CJK", 2, u"中", {1, 0, 1, 0x2D, 0x4E}},
    };
    for (const Case& c : cases) {
        int32_t size = PutRecordString(c.width, c.text, nullptr);
        std::vector<uint8_t> out(static_cast<size_t>(size));
        PutRecordString(c.width, c.text, out.data());
        EXPECT_EQ(out, c.bytes) << c.what;
    }
    EXPECT_THROW(PutRecordString(1, std::u16string(256, u'x'), nullptr), EFileError);
}

TEST(XlsString, FromTextCompressesLatin1AndWidensOnAnyOtherCharacter) {
    TXlsString narrow = TXlsString::FromText(2, u"caf\u00E9");
    EXPECT_FALSE(narrow.IsUnicode());
    EXPECT_EQ(narrow.GetText(), u"caf\u00E9");
    TXlsString wide = TXlsString::FromText(2, u"caf\u00E9\u4E2D");
    EXPECT_TRUE(wide.IsUnicode());
    EXPECT_EQ(wide.CharCount, 5);
    try {
        TXlsString::FromText(1, std::u16string(256, u'a'));
        ADD_FAILURE();
    } catch (const EFileError& e) {
        EXPECT_STREQ(e.what(), "无效字符记录");
    }
}

TEST(XlsString, LabelTextsReadThroughTheCodePageAndSstTextsAsLatin1) {
    // B0 A1 is one GBK character (U+554A); in an SST entry the same bytes are two Latin-1 characters.
    auto label = CreateRecord(kRecLabel, 6 + 5);
    std::vector<uint8_t> s = {2, 0, 0, 0xB0, 0xA1};
    label->WriteData(s.data(), 6, 5);
    int32_t offset = 6;
    EXPECT_EQ(GetRecordString(2, *label, offset), u"\u554A");
    EXPECT_EQ(offset, 11);

    auto sst = CreateRecord(0x1234, 5);
    sst->WriteData(s.data(), 0, 5);
    const TXlsRecord* at = sst.get();
    int32_t pos = 0;
    EXPECT_EQ(TXlsString::FromRecords(2, at, pos).GetText(), u"\u00B0\u00A1");

    // In a workbook whose CODEPAGE says Unicode the LABEL's and a STRING record's bytes are Latin-1.
    offset = 6;
    EXPECT_EQ(GetRecordString(2, *label, offset, true), u"\u00B0\u00A1");
    EXPECT_EQ(static_cast<TLabelRecord&>(*label).TextOf(true), u"\u00B0\u00A1");
    EXPECT_EQ(static_cast<TLabelRecord&>(*label).TextOf(false), u"\u554A");
    auto string = CreateRecord(kRecString, 5);
    string->WriteData(s.data(), 0, 5);
    EXPECT_EQ(static_cast<TStringRecord&>(*string).GetString(true), u"\u00B0\u00A1");
    EXPECT_EQ(static_cast<TStringRecord&>(*string).GetString(false), u"\u554A");
}

std::unique_ptr<TSSTRecord> ReadSst(const std::vector<uint8_t>& stream) {
    TMemoryStream s(stream);
    TXlsReader reader(s);
    auto r = reader.ReadRecord();
    return std::unique_ptr<TSSTRecord>(static_cast<TSSTRecord*>(r.release()));
}

TEST(Sst, StringsCrossContinueRecordsAsExcelSplitsThem) {
    // 1. compressed "abcd" split after "ab"; the CONTINUE's option byte 1 turns the rest UTF-16.
    // 2. a string whose header ends the record: its characters start the next CONTINUE behind their
    //    option byte, as in every other break (xlrd and LibreOffice read it so).
    // 3. rich-text runs split between records, crossed without an extra byte.
    Bytes b;
    b.Record(kRecSst, Cat({Le32(3), Le32(3), Le16(4), {0}, {'a', 'b'}}))
        .Record(kRecContinue, Cat({{1}, {'c', 0, 0x2D, 0x4E}, Le16(2), {0}}))
        .Record(kRecContinue, Cat({{0}, {'x', 'y'}, Le16(1), {0x08}, Le16(1), {'z'}, {1, 0}}))
        .Record(kRecContinue, {0, 0});
    auto sst = ReadSst(b.data);
    TShareStrList list;
    list.LoadFromRecord(*sst);
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.GetString(0).GetText(), u"abc\u4E2D");
    EXPECT_TRUE(list.GetString(0).IsUnicode());
    EXPECT_EQ(list.GetString(1).GetText(), u"xy");
    EXPECT_EQ(list.GetString(2).GetText(), u"z");
    EXPECT_EQ(list.GetString(2).Runs, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_THROW(list.GetString(3), EFileError);
}

TEST(Sst, ACountLargerThanTheStringsHeldGivesTheStringsHeld) {
    // Five unique strings declared, two written (the second ends the record, the CONTINUE is empty).
    Bytes b;
    b.Record(kRecSst, Cat({Le32(5), Le32(5), Le16(1), {0}, {'a'}, Le16(2), {1}, {0x2D, 0x4E, 'b', 0}}))
        .Record(kRecContinue, {});
    auto sst = ReadSst(b.data);
    TShareStrList list;
    list.LoadFromRecord(*sst);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.GetString(1).GetText(), u"\u4E2Db");
    EXPECT_THROW(list.GetString(2), EFileError);
}

TEST(Sst, AStringRunningPastTheLastContinueFails) {
    Bytes b;
    b.Record(kRecSst, Cat({Le32(1), Le32(2), Le16(1), {0}, {'a'}, Le16(5), {0}, {'b'}}));
    auto sst = ReadSst(b.data);
    TShareStrList list;
    try {
        list.LoadFromRecord(*sst);
        ADD_FAILURE();
    } catch (const EFileError& e) {
        EXPECT_STREQ(e.what(), "读取记录出错");
    }
    EXPECT_EQ(list.Count(), 1u) << "the strings read before the failure stay";
}

TEST(Sst, AddStringStoresEqualTextsOnceAndCountsEveryCall) {
    TShareStrList list;
    EXPECT_EQ(list.AddString(u"a"), 0u);
    EXPECT_EQ(list.AddString(u"b"), 1u);
    EXPECT_EQ(list.AddString(u"a"), 0u);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.TotalCount, 3);
}

// The SST as written: records (SST first) and their bodies.
std::vector<test::StreamRecord> WriteSst(const TShareStrList& list) {
    TMemoryStream s;
    TXlsWriter w(s);
    list.WriteTo(w);
    return SplitRecords(s.Bytes());
}

// The table keeps its entries packed in one block: each entry reads back as the string it was, field
// by field, and the table writes out byte for byte what it read, against TXlsString's own layout.
TEST(Sst, EntriesReadBackAsTheStringsTheyWereAndWriteOutByteForByte) {
    std::mt19937 rng(25);
    auto randomString = [&rng] {
        TXlsString s;
        s.CharCount = static_cast<uint16_t>(rng() % 12);
        s.OptionFlags = static_cast<uint8_t>((rng() % 2 ? kStrUnicode : 0) | (rng() % 3 ? 0 : kStrRichText) |
                                             (rng() % 3 ? 0 : kStrPhonetic));
        for (int i = 0; i < s.CharCount; ++i) {
            if (s.IsUnicode())
                s.WideText += static_cast<char16_t>(rng() % 3 ? 0x4E00 + rng() % 64 : 'a' + rng() % 26);
            else
                s.NarrowText += static_cast<char>(rng() % 256);
        }
        if (s.HasRuns()) {
            s.RunCount = static_cast<uint16_t>(rng() % 3);
            for (int i = 0; i < s.RunCount * 4; ++i)
                s.Runs.push_back(static_cast<uint8_t>(rng()));
        }
        if (s.HasPhonetic()) {
            s.PhoneticSize = rng() % 10;
            for (uint32_t i = 0; i < s.PhoneticSize; ++i)
                s.Phonetic.push_back(static_cast<uint8_t>(rng()));
        }
        return s;
    };
    for (int round = 0; round < 50; ++round) {
        std::vector<TXlsString> strings;
        std::vector<uint8_t> body = Cat({Le32(100), Le32(100)});
        for (int i = 0; i < 100; ++i) {
            strings.push_back(randomString());
            strings.back().WriteTo(body);
        }
        Bytes b;
        b.Record(kRecSst, body);
        auto sst = ReadSst(b.data);
        TShareStrList list;
        list.LoadFromRecord(*sst);
        ASSERT_EQ(list.Count(), strings.size());
        for (size_t i = 0; i < strings.size(); ++i) {
            const TXlsString& want = strings[i];
            TXlsString got = list.GetString(static_cast<int64_t>(i));
            ASSERT_EQ(got.Compare(want), 0) << "round " << round << " entry " << i;
            ASSERT_EQ(got.CharCount, want.CharCount);
            ASSERT_EQ(got.Runs, want.Runs);
            ASSERT_EQ(got.Phonetic, want.Phonetic);
            std::u16string text;
            list.GetText(static_cast<int64_t>(i), text);
            ASSERT_EQ(text, want.GetText());
        }
        list.TotalCount = 100;
        auto records = WriteSst(list);
        ASSERT_EQ(records.size(), 2u);
        ASSERT_EQ(records[0].body, body) << "round " << round;
    }
}

TEST(Sst, WriterStartsAContinueOnlyWhenTheNextStringDoesNotFit) {
    // Compressed strings of n characters take n + 3 bytes. 8 + 8 * 1027 = 8224: exactly full.
    TShareStrList full;
    for (int i = 0; i < 8; ++i)
        full.AddString(std::u16string(1024, static_cast<char16_t>(u'a' + i)));
    auto records = WriteSst(full);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, kRecSst);
    EXPECT_EQ(records[0].body.size(), 8224u);
    EXPECT_EQ(records[1].id, kRecExtSst);
    EXPECT_EQ(records[1].body, (std::vector<uint8_t>{8, 0}));

    full.AddString(u"z");
    records = WriteSst(full);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].body.size(), 8224u);
    EXPECT_EQ(records[1].id, kRecContinue);
    EXPECT_EQ(records[1].body, (std::vector<uint8_t>{1, 0, 0, 'z'})) << "the string opens the CONTINUE";
    EXPECT_EQ(LongAt(records[0].body, 0), 9u);
    EXPECT_EQ(LongAt(records[0].body, 4), 9u);
}

TEST(Sst, LongStringsAreCutAtCharactersWithAnOptionByteInEachContinue) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<size_t> bodySizes;  // SST, then each CONTINUE
    };
    const Case cases[] = {
        // 8 + 3 + 8222 > 8224: the string moves to a CONTINUE, which holds its first 8224 bytes.
        {"compressed, 8225 bytes", std::u16string(8222, u'x'), {8, 8224, 1 + 1}},
        {"compressed, 16448 bytes", std::u16string(16445, u'x'), {8, 8224, 8224, 1 + 1}},
        // UTF-16: 3 header bytes leave room for 4110 characters (8220 bytes) in the first record.
        {"UTF-16, 8227 bytes", std::u16string(4112, u'\u4E2D'), {8, 8223, 1 + 4}},
    };
    for (const Case& c : cases) {
        TShareStrList list;
        list.AddString(c.text);
        auto records = WriteSst(list);
        ASSERT_EQ(records.size(), c.bodySizes.size() + 1) << c.what;
        for (size_t i = 0; i < c.bodySizes.size(); ++i) {
            EXPECT_EQ(records[i].body.size(), c.bodySizes[i]) << c.what << " record " << i;
            EXPECT_LE(records[i].body.size(), 8224u) << c.what;
        }
        for (size_t i = 2; i < c.bodySizes.size(); ++i)
            EXPECT_EQ(records[i].body[0], c.text[0] > 0xFF ? 1 : 0) << c.what << ": option byte";

        // And the reader puts it together again.
        Bytes b;
        for (size_t i = 0; i + 1 < records.size(); ++i)
            b.Record(records[i].id, records[i].body);
        auto sst = ReadSst(b.data);
        TShareStrList back;
        back.LoadFromRecord(*sst);
        ASSERT_EQ(back.Count(), 1u) << c.what;
        EXPECT_TRUE(back.GetString(0).GetText() == c.text) << c.what;
    }
}

// The first-match rule of the hashed AddString, checked against a literal scan on the same inputs.
TEST(Sst, HashedAddStringAnswersWhatALinearScanWould) {
    // A table loaded from a file can hold the same text twice and entries that never equal a new one
    // (rich text, or UTF-16 holding only Latin-1 characters).
    Bytes b;
    b.Record(kRecSst, Cat({Le32(5),
                           Le32(5),
                           Le16(1),
                           {0},
                           {'a'},
                           Le16(1),
                           {0},
                           {'a'},
                           Le16(1),
                           {1},
                           {'b', 0},
                           Le16(1),
                           {8},
                           Le16(1),
                           {'c'},
                           {0, 0, 0, 0},
                           Le16(1),
                           {0},
                           {'b'}}));
    auto sst = ReadSst(b.data);
    TShareStrList hashed;
    hashed.LoadFromRecord(*sst);
    std::vector<TXlsString> linear;
    for (size_t i = 0; i < hashed.Count(); ++i)
        linear.push_back(hashed.GetString(static_cast<int64_t>(i)));
    auto linearAdd = [&](const std::u16string& text) {
        TXlsString s = TXlsString::FromText(2, text);
        for (size_t i = 0; i < linear.size(); ++i)
            if (linear[i].Compare(s) == 0)
                return static_cast<uint32_t>(i);
        linear.push_back(s);
        return static_cast<uint32_t>(linear.size() - 1);
    };
    std::mt19937 rng(7);
    std::vector<std::u16string> inputs = {u"a", u"b", u"c", u"", u"\u00E9", u"\u4E2D"};
    for (int i = 0; i < 3000; ++i) {
        std::u16string t;
        int len = static_cast<int>(rng() % 3);
        for (int k = 0; k < len; ++k)
            t += static_cast<char16_t>(u"abc\u00E9\u4E2D"[rng() % 5]);
        inputs.push_back(t);
    }
    for (const auto& t : inputs)
        ASSERT_EQ(hashed.AddString(t), linearAdd(t));
    EXPECT_EQ(hashed.Count(), linear.size());
}

}  // namespace
}  // namespace pelsora
