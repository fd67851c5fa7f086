// The record layer: bounds-checked bodies, the reader's look-ahead and the writer's patching.
#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "support/file_errors.h"
#include "test_support.h"
#include "xls/reader.h"
#include "xls/record_ids.h"
#include "xls/records_cell.h"
#include "xls/writer.h"

namespace pelsora {
namespace {

using test::Bytes;
using test::Cat;
using test::ErrorOf;
using test::Le16;
using test::Le32;

// Every case runs on a fresh record whose body is six bytes, so any access that touches offset 6
// or beyond, or an offset below 0, must throw. GetWord(4) reads bytes 4 and 5 and fits, while
// GetLong(3) needs bytes 3 to 6 and GetDouble(0) needs eight.
TEST(Record, BodyAccessNeverLeavesTheBody) {
    struct Case {
        const char* what;
        std::function<void(TXlsRecord&)> access;
        bool fits;
    };
    const Case cases[] = {
        {"last word", [](TXlsRecord& r) { r.GetWord(4); }, true},
        {"word over the end", [](TXlsRecord& r) { r.GetWord(5); }, false},
        {"long over the end", [](TXlsRecord& r) { r.GetLong(3); }, false},
        {"negative offset", [](TXlsRecord& r) { r.GetByte(-1); }, false},
        {"double in an 6-byte body", [](TXlsRecord& r) { r.GetDouble(0); }, false},
        {"set long at the end", [](TXlsRecord& r) { r.SetLong(2, 1); }, true},
        {"set word over the end", [](TXlsRecord& r) { r.SetWord(5, 1); }, false},
        {"read data over the end",
         [](TXlsRecord& r) {
             uint8_t b[8];
             // Seven bytes from a six-byte body; the local buffer holds eight, so only the
             // record's own bound can stop this read.
             r.ReadData(b, 0, 7);
         },
         false},
    };
    for (const Case& c : cases) {
        auto r = CreateRecord(0x1234, 6);
        if (c.fits) {
            EXPECT_NO_THROW(c.access(*r)) << c.what;
        } else {
            // The expected message is picked by the first letter of the case name: names beginning
            // with 's' are the setters and expect the write error, and all others expect the read
            // error.
            EXPECT_EQ(ErrorOf([&] { c.access(*r); }), c.what[0] == 's' ? "写入记录出错" : "读取记录出错")
                << c.what;
        }
    }
}

TEST(Record, ResizeKeepsLeadingBytesAndZeroesNewOnes) {
    auto r = CreateRecord(0x1234, 4);
    r->SetLong(0, 0x04030201);
    r->Resize(40);  // moves the body out of the object
    EXPECT_EQ(r->GetLong(0), 0x04030201u);
    // Bytes 36 to 39 lie in the part Resize added, and that part reads as zero.
    EXPECT_EQ(r->GetLong(36), 0u);
    r->Resize(2);
    // Only bytes 0 and 1 survive the shrink. SetLong stored 0x04030201 low byte first, so those
    // two bytes read back as the word 0x0201.
    EXPECT_EQ(r->GetWord(0), 0x0201);
    EXPECT_EQ(r->DataSize(), 2);
}

TEST(Record, CellRecordsOfThreeBytesOrLessAreRejected) {
    // The limit sits between three and four body bytes, and the message names the record id in
    // hex.
    EXPECT_EQ(ErrorOf([] { CreateRecord(kRecNumber, 3); }), "0x203 记录无效");
    EXPECT_NO_THROW(CreateRecord(kRecNumber, 4));
}

TEST(Record, SecondContinueOnOneRecordFails) {
    auto r = CreateRecord(0x1234, 1);
    // The first CONTINUE attaches directly to the record. A longer chain hangs each further
    // CONTINUE off the one before it, as the reader test below shows.
    r->AddContinue(std::make_unique<TContinueRecord>());
    EXPECT_EQ(ErrorOf([&] { r->AddContinue(std::make_unique<TContinueRecord>()); }),
              "试图在一个记录上添加多个CONTINUE记录");
}

TEST(Reader, ContinueRecordsFormAChain) {
    Bytes b;
    // A head with a two-byte body is followed by CONTINUE bodies {3} and {4, 5}. ReadRecord
    // returns them linked behind the head, one after another.
    b.Record(0x00FC, {1, 2}).Record(kRecContinue, {3}).Record(kRecContinue, {4, 5}).Record(kRecEof, {});
    TMemoryStream s(b.data);
    TXlsReader reader(s);
    auto r = reader.ReadRecord();
    ASSERT_NE(r->NextContinue(), nullptr);
    EXPECT_EQ(r->NextContinue()->GetByte(0), 3);
    ASSERT_NE(r->NextContinue()->NextContinue(), nullptr);
    EXPECT_EQ(r->NextContinue()->NextContinue()->GetByte(1), 5);
    EXPECT_EQ(r->NextContinue()->NextContinue()->NextContinue(), nullptr);
    // The next read yields EOF, so the CONTINUE records were taken along with their head and are
    // not returned on their own.
    EXPECT_EQ(reader.ReadRecord()->Id(), kRecEof);

    // ReadSpan runs on across the chain and fails where it ends.
    const TXlsRecord* at = r.get();
    int32_t offset = 1;
    uint8_t out[4] = {};
    // Starting at byte 1 of the head, the span takes 2 from the head, 3 from the first CONTINUE,
    // and 4 and 5 from the second. It moves at and offset along as it goes.
    ReadSpan(at, offset, 4, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{2, 3, 4, 5}));
    // This one-byte read fails, which shows that the first call left at and offset at the end of
    // the chain.
    EXPECT_EQ(ErrorOf([&] { ReadSpan(at, offset, 1, out); }), "读取记录出错");
}

TEST(Reader, ManyContinueRecordsNeedNoDeepRecursion) {
    Bytes b;
    b.Record(0x1234, {});
    // Two hundred thousand empty CONTINUE records sit behind one head. The count below walks the
    // links in a loop.
    for (int i = 0; i < 200000; ++i)
        b.Record(kRecContinue, {});
    TMemoryStream s(b.data);
    TXlsReader reader(s);
    auto r = reader.ReadRecord();
    int n = 0;
    for (const TXlsRecord* c = r->NextContinue(); c; c = c->NextContinue())
        ++n;
    EXPECT_EQ(n, 200000);
}

std::vector<uint8_t> FormulaBody(std::vector<uint8_t> result) {
    // Row 0, column 0, XF 15, the eight-byte cached result, options 0, four zero bytes and a token
    // length of 0.
    return Cat({Le16(0), Le16(0), Le16(15), result, Le16(0), Le32(0), Le16(0)});
}

TEST(Reader, StringAndTableRecordsGoWithTheFormulaBeforeThem) {
    const std::vector<uint8_t> textResult = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    // A value of 0xFFFF in bytes 6 and 7 marks a non-number, with kind 0 (text) in byte 0. These
    // bytes instead form the double 1.0, read low byte first.
    const std::vector<uint8_t> numberResult = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    // A character count of 2, an option byte of 0 for 8-bit characters, then the characters.
    const std::vector<uint8_t> stringBody = Cat({Le16(2), {0}, {'h', 'i'}});
    struct Case {
        const char* what;
        uint16_t firstId;
        std::vector<uint8_t> firstBody;
        uint16_t secondId;
        std::string error;             // the reader fails with this
        uint16_t nextId;               // else: the id of the record read next
        std::u16string formulaCached;  // and the formula's cached text
    };
    const Case cases[] = {
        {"text result takes the STRING", kRecFormula, FormulaBody(textResult), kRecString, "", kRecEof,
         u"hi"},
        {"number result leaves the STRING", kRecFormula, FormulaBody(numberResult), kRecString, "",
         kRecString, u""},
        {"STRING after a NUMBER", kRecNumber, Cat({Le16(0), Le16(0), Le16(15), numberResult}), kRecString,
         "读取记录失败. 文件无效", 0, u""},
        {"TABLE after a formula", kRecFormula, FormulaBody(numberResult), kRecTable, "", kRecEof, u""},
        {"TABLE after a NUMBER", kRecNumber, Cat({Le16(0), Le16(0), Le16(15), numberResult}), kRecTable,
         "读取记录失败. 文件无效", 0, u""},
    };
    for (const Case& c : cases) {
        Bytes b;
        b.Record(c.firstId, c.firstBody)
            .Record(c.secondId, c.secondId == kRecString ? stringBody : std::vector<uint8_t>(16));
        b.Record(kRecEof, {});
        TMemoryStream s(b.data);
        TXlsReader reader(s);
        // The error comes from the first ReadRecord, the one that reads the NUMBER. The reader
        // looks at the record after it and refuses a STRING or TABLE that follows no formula.
        if (!c.error.empty()) {
            EXPECT_EQ(ErrorOf([&] { reader.ReadRecord(); }), c.error) << c.what;
            continue;
        }
        auto first = reader.ReadRecord();
        auto* formula = dynamic_cast<TFormulaRecord*>(first.get());
        ASSERT_NE(formula, nullptr) << c.what;
        // An empty expected text means the cached text is not checked. With a number result the
        // STRING stays in the stream and is the record read next.
        if (!c.formulaCached.empty()) {
            EXPECT_EQ(formula->GetText(), c.formulaCached) << c.what;
        }
        EXPECT_EQ(formula->Table != nullptr, c.secondId == kRecTable) << c.what;
        EXPECT_EQ(reader.ReadRecord()->Id(), c.nextId) << c.what;
    }
}

TEST(Reader, TheEndOfTheStreamReadsAsEof) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
    };
    // Each stream is cut short: right after a whole record, inside the next header, or inside a
    // body that claims ten bytes but brings two. In every case the first record still reads, and
    // its word at offset 0 is formed by body bytes 1 and 2.
    const Case cases[] = {
        {"ends after a record", Bytes().Record(0x1234, {1, 2}).data},
        {"two bytes of a header", Cat({Bytes().Record(0x1234, {1, 2}).data, {0x0A}})},
        {"a body cut short", Cat({Le16(0x1234), Le16(10), {1, 2}})},
    };
    for (const Case& c : cases) {
        TMemoryStream s(c.stream);
        TXlsReader reader(s);
        auto r = reader.ReadRecord("读取记录失败. 文件无效");
        ASSERT_NE(r, nullptr) << c.what;
        EXPECT_EQ(r->GetWord(0), 0x0201) << c.what;
        if (r->DataSize() == 10) {
            EXPECT_EQ(r->GetLong(6), 0u) << "bytes that did not arrive are zero";
        }
        // Past the end, each further read returns an EOF record, never null or an error.
        for (int i = 0; i < 3; ++i) {
            auto eof = reader.ReadRecord("读取记录失败. 文件无效");
            ASSERT_NE(eof, nullptr) << c.what;
            EXPECT_EQ(eof->Id(), kRecEof) << c.what;
        }
    }
}

TEST(Writer, PatchLongComesBackToWhereTheWriterStood) {
    TMemoryStream s;
    TXlsWriter w(s);
    auto r = CreateRecord(0x00FC, 3);
    r->SetByte(2, 9);
    w.WriteRecord(*r);
    w.WriteLong(0);
    // The record took bytes 0 to 6 (id, size and three body bytes) and WriteLong took bytes 7 to
    // 10. The patch rewrites those four bytes low byte first, and the position stays at 11, so the
    // next byte lands after them.
    w.PatchLong(0xAABBCCDD, 7);
    EXPECT_EQ(w.Position(), 11);
    w.WriteByte(0xEE);
    EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{0xFC, 0, 3, 0, 0, 0, 9, 0xDD, 0xCC, 0xBB, 0xAA, 0xEE}));
}

}  // namespace
}  // namespace pelsora
