// Workbook globals: formats, fonts, XFs, the palette, external references.
#include <gtest/gtest.h>

#include <random>

#include "platform/builtin_formats.h"
#include "platform/file_error.h"
#include "support/file_errors.h"
#include "test_support.h"
#include "xls/globals.h"
#include "xls/record_ids.h"
#include "xls/workbook.h"

namespace pelsora {
namespace {

using test::Bytes;
using test::Cat;
using test::ErrorOf;
using test::Le16;
using test::Le32;
using test::SplitRecords;

// With no FORMAT records, lookups fall back to the built-in texts, and numbers that have no
// built-in text give an empty string, as 25 and 59 show.
TEST(Formats, BuiltInTextsGiveWayToTheWorkbooksFormatRecords) {
    TFormatList list;
    EXPECT_EQ(list.GetFormatText(14), u"M/D/YY");
    EXPECT_EQ(list.GetFormatText(31), u"yyyy\"年\"m\"月\"d\"日\"");
    EXPECT_EQ(list.GetFormatText(12), u"# ?/?");
    EXPECT_EQ(list.GetFormatText(13), u"# ?\?/?\?");
    EXPECT_EQ(list.GetFormatText(44), u"_(*#,##0.00_);_(*(#,##0.00);_(*\"-\"??_);_(@_)");
    EXPECT_EQ(list.GetFormatText(25), u"");
    EXPECT_EQ(list.GetFormatText(59), u"");
    list.Add(TFormatRecord::Make(14, u"yyyy-mm-dd"));
    // A second record under 14 does not replace the first: the lookup keeps the earlier record's
    // text.
    list.Add(TFormatRecord::Make(14, u"second record of 14"));
    EXPECT_EQ(list.GetFormatText(14), u"yyyy-mm-dd");
}

TEST(Formats, AddFormatReusesTextsMapsBuiltInsAndNumbersCustomOnesFrom164) {
    TFormatList list;
    // Both the empty text and "General" map to number 0.
    EXPECT_EQ(list.AddFormat(u""), 0);
    EXPECT_EQ(list.AddFormat(u"General"), 0);
    EXPECT_EQ(list.AddFormat(u"0.00"), 2);
    EXPECT_EQ(list.AddFormat(u"M/D/YY"), 14);
    EXPECT_EQ(list.AddFormat(u"yyyy\"年\"m\"月\"d\"日\""), 31);
    EXPECT_EQ(list.Count(), 0u);  // built-in formats need no FORMAT record
    // Records 100 to 111 hold "fa" to "fl", so "fc" is found as 102 without adding a record.
    for (int i = 0; i < 12; ++i)
        list.Add(TFormatRecord::Make(static_cast<uint16_t>(100 + i), u"f" + std::u16string(1, u'a' + i)));
    EXPECT_EQ(list.AddFormat(u"fc"), 102);
    // A text found nowhere gets the first free number from 164 and one new record, so Count goes
    // from 12 to 13.
    EXPECT_EQ(list.AddFormat(u"0.000"), 164);
    EXPECT_EQ(list.Count(), 13u);
    // Asking again finds the new record instead of numbering a duplicate.
    EXPECT_EQ(list.AddFormat(u"0.000"), 164);
    EXPECT_EQ(list.GetFormatText(164), u"0.000");
    EXPECT_EQ(list.GetFormatText(12), u"# ?/?");
}

TEST(Formats, ANewFormatPassesOverNumbersThatAreTaken) {
    // Two FORMAT records with one number would show the second text's cells with the first text.
    TFormatList list;
    list.Add(TFormatRecord::Make(164, u"x"));
    list.Add(TFormatRecord::Make(165, u"y"));
    EXPECT_EQ(list.AddFormat(u"z"), 166);  // 164 and 165 are taken
    EXPECT_EQ(list.AddFormat(u"w"), 167);
}

TEST(Formats, ABuiltInTextWhoseIndexAFormatRecordTookGetsANumberOfItsOwn) {
    // A file's FORMAT record under 14 replaces the built-in date there; the built-in text then needs
    // its own record.
    TFormatList list;
    list.Add(TFormatRecord::Make(14, u"yyyy-mm-dd"));
    // 14 now holds the file's own text, so the built-in date text counts as custom and takes 164.
    EXPECT_EQ(list.AddFormat(u"M/D/YY"), 164);
    EXPECT_EQ(list.AddFormat(u"yyyy-mm-dd"), 14);
}

// Font index 4 never names a record: records 0 to 3 keep their positions as indices, and the fifth
// record onward is one higher.
TEST(Fonts, AddUniqueSkipsFontIndexFour) {
    TFontList fonts;
    for (int i = 0; i < 4; ++i) {
        auto f = TFontRecord::Make(u"Arial");
        f->SetHeight(static_cast<uint16_t>(200 + 20 * i));
        fonts.Add(std::move(f));
    }
    EXPECT_EQ(fonts.AddUnique(TFontRecord::Make(u"New")), 5u);  // a new font on a list of 4
    for (int i = 0; i < 2; ++i)
        fonts.Add(TFontRecord::Make(u"Other" + std::u16string(1, u'0' + i)));
    // Other0 is record 5 of the list, so its font index is 6.
    EXPECT_EQ(fonts.AddUnique(TFontRecord::Make(u"Other0")), 6u);  // identical to entry 5
    auto second = TFontRecord::Make(u"Arial");
    second->SetHeight(220);
    // A match among the first four records comes back as its position unchanged.
    EXPECT_EQ(fonts.AddUnique(std::move(second)), 1u);
    // FontOfIndex takes the font index, so 6 reaches Other0, while Get takes the record position.
    EXPECT_EQ(fonts.FontOfIndex(6)->GetFontName(), u"Other0");
}

// AddUnique looks records up by a hash of their bodies; it must answer what a scan from index 0 does.
TEST(XFs, HashedAddUniqueAnswersWhatALinearScanWould) {
    TXFList hashed;
    std::vector<std::vector<uint8_t>> linear;
    // The reference model: the first equal body wins; otherwise the body is appended and its
    // position returned.
    auto linearAdd = [&](const TXFRecord& r) {
        std::vector<uint8_t> body(r.Data(), r.Data() + r.DataSize());
        for (size_t i = 0; i < linear.size(); ++i)
            if (linear[i] == body)
                return i;
        linear.push_back(body);
        return linear.size() - 1;
    };
    // Start from a list that holds a duplicate, as a file may.
    for (int i = 0; i < 3; ++i) {
        // Bodies 0, 1, 0: the model keeps the duplicate too, so a later match must answer position
        // 0, not 2.
        auto x = TXFRecord::Make(static_cast<uint16_t>(i % 2), 1, 0);
        linear.emplace_back(x->Data(), x->Data() + x->DataSize());
        hashed.Add(std::move(x));
    }
    // A fixed seed repeats the same sequence on each run; the small ranges give at most 6 × 3 × 5
    // = 90 bodies, so most of the 5000 adds are hits.
    std::mt19937 rng(3);
    for (int i = 0; i < 5000; ++i) {
        auto x = TXFRecord::Make(static_cast<uint16_t>(rng() % 6), static_cast<uint8_t>(rng() % 3), 0);
        x->SetPatternColor(static_cast<uint8_t>(8 + rng() % 5));
        size_t expected = linearAdd(*x);
        // ASSERT stops at the first mismatch, so one fault does not fill the log.
        ASSERT_EQ(hashed.AddUnique(std::move(x)), expected);
    }
    EXPECT_EQ(hashed.Count(), linear.size());
}

TEST(Fonts, HashedAddUniqueAnswersWhatALinearScanWould) {
    TFontList hashed;
    std::vector<std::vector<uint8_t>> linear;
    std::mt19937 rng(5);
    for (int i = 0; i < 3000; ++i) {
        // Two names, four heights and eight style values give at most 64 bodies over 3000 adds.
        auto f = TFontRecord::Make(rng() % 2 ? u"Arial" : u"宋体");
        f->SetHeight(static_cast<uint16_t>(200 + 20 * (rng() % 4)));
        f->SetStyle(static_cast<uint8_t>(rng() % 8));
        std::vector<uint8_t> body(f->Data(), f->Data() + f->DataSize());
        size_t position = linear.size();
        for (size_t k = 0; k < linear.size(); ++k) {
            if (linear[k] == body) {
                position = k;
                break;
            }
        }
        if (position == linear.size())
            linear.push_back(body);
        // Positions past 3 shift by one to step over font index 4, so position 4 is expected as
        // index 5.
        ASSERT_EQ(hashed.AddUnique(std::move(f)), position > 3 ? position + 1 : position);
    }
}

TEST(Formats, HashedAddFormatAnswersWhatALinearScanWould) {
    // The list starts as a file leaves it: one text under two numbers, one number with two texts.
    TFormatList hashed;
    std::vector<std::pair<uint16_t, std::u16string>> linear = {
        {164, u"0.0"}, {165, u"0.0"}, {166, u"@"}, {166, u"#"}};
    for (const auto& [index, text] : linear)
        hashed.Add(TFormatRecord::Make(index, text));
    // The model's rules in order: empty text is 0, then the first record with that text, then a
    // built-in number under 164 that no record has taken, then the lowest free number from 164.
    auto linearAdd = [&](const std::u16string& text) -> uint16_t {
        if (text.empty())
            return 0;
        for (const auto& [index, t] : linear)
            if (t == text)
                return index;
        auto taken = [&](uint32_t n) {
            for (const auto& e : linear)
                if (e.first == n)
                    return true;
            return false;
        };
        for (uint32_t n = 0; n < 164; ++n)
            if (!taken(n) && BuiltInNumberFormat(n) == text)
                return static_cast<uint16_t>(n);
        uint32_t index = 164;
        while (taken(index))
            ++index;
        linear.emplace_back(static_cast<uint16_t>(index), text);
        return static_cast<uint16_t>(index);
    };
    std::mt19937 rng(9);
    const std::u16string pieces[] = {u"", u"0", u".00", u"%", u"@", u"#", u"0.0"};
    for (int i = 0; i < 2000; ++i) {
        // Texts of one or two pieces can match built-ins such as "0.00", match the records' "0.0"
        // or "@", or be new.
        std::u16string text = pieces[rng() % 7];
        if (rng() % 2)
            text += pieces[rng() % 7];
        ASSERT_EQ(hashed.AddFormat(text), linearAdd(text)) << i;
    }
    // 166 has two records and must read back the first, "@"; 7 and 9 come from the built-in table,
    // since the model only adds numbers from 164.
    for (uint32_t index : {164u, 165u, 166u, 7u, 9u})
        EXPECT_EQ(hashed.GetFormatText(index), [&] {
            for (const auto& [n, t] : linear)
                if (n == index)
                    return t;
            return BuiltInFormatText(index);
        }());
}

TEST(XFs, FieldsSitWhereBiff8KeepsThem) {
    // Make takes font, vertical and horizontal alignment; the pattern colour starts at 64.
    auto xf = TXFRecord::Make(5, 1, 2);
    EXPECT_EQ(xf->GetFont(), 5);
    EXPECT_EQ(xf->GetVertAlign(), 1);
    EXPECT_EQ(xf->GetHorzAlign(), 2);
    EXPECT_EQ(xf->GetPatternColor(), 64);
    // 65 << 7 is 0x2080, and adding 64 (0x40) gives 0x20C0: the pattern colour sits in the low 7
    // bits with the background above it.
    EXPECT_EQ(xf->GetWord(18), 0x20C0) << "pattern colour 64, background 65";
    EXPECT_EQ(xf->GetLong(14) >> 26, 1u) << "fill pattern 1";
    struct Side {
        int side;
        uint8_t color, style;
    };
    // Each side gets its own colour and style, so the packed words below show where every field
    // lives.
    for (const Side s : {Side{0, 10, 1}, Side{1, 11, 2}, Side{2, 12, 3}, Side{3, 13, 4}, Side{4, 14, 5}}) {
        xf->SetBorderColor(s.side, s.color);
        xf->SetBorderStyle(s.side, s.style);
    }
    // At offset 10, styles take 4 bits each in side order 0, 2, 1, 3, and sides 0 and 2 keep 7-bit
    // colours at bits 16 and 23.
    EXPECT_EQ(xf->GetLong(10), 1u | (3u << 4) | (2u << 8) | (4u << 12) | (10u << 16) | (12u << 23));
    // Masked to 26 bits, the long at 14 holds side 1's colour at bit 0, side 3's at bit 7, side
    // 4's at bit 14 and side 4's style at bit 21; the top bits are the fill pattern checked above.
    EXPECT_EQ(xf->GetLong(14) & 0x03FFFFFF, 11u | (13u << 7) | (14u << 14) | (5u << 21));
    EXPECT_EQ(xf->GetBorderColor(5), 14) << "both diagonals share one field";
    xf->SetCellOptions({true, true, true, true, 3, 2, false});
    TXFCellOptions o = xf->GetCellOptions();
    // 35 = 2*16 + 2 + 1: two flag bits sit at the bottom and the value 2 is stored from bit 4.
    EXPECT_EQ(xf->GetWord(4), 2 * 16 + 2 + 1);
    EXPECT_TRUE(o.WrapText && o.ShrinkToFit && o.Locked && o.Hidden);
    EXPECT_EQ(o.Indent, 3);
    xf->SetUsedAttributes(0xFF);
    // The two low bits are not kept, so 0xFF reads back as 0xFC.
    EXPECT_EQ(xf->GetUsedAttributes(), 0xFC);
}

TEST(Fonts, StyleAndUnderline) {
    auto f = TFontRecord::Make(u"宋体");
    // A new font starts at weight 400.
    EXPECT_EQ(f->GetWeight(), 400);
    EXPECT_EQ(f->GetFontName(), u"宋体");
    f->SetStyle(kFontBold | kFontStrikeOut);
    // Bold with strike-out stores 0x0009 in the word at 2 and also raises the weight to 700.
    EXPECT_EQ(f->GetWord(2), 0x0009);
    EXPECT_EQ(f->GetWeight(), 700);
    EXPECT_EQ(f->GetStyle(), kFontBold | kFontStrikeOut);
    f->SetWord(6, 800);
    EXPECT_EQ(f->GetStyle() & kFontBold, 0) << "bold means weight 700 exactly";
    // Underline values 0 to 4 round-trip.
    for (int u = 0; u <= 4; ++u) {
        f->SetUnderline(u);
        EXPECT_EQ(f->GetUnderline(), u);
    }
    f->SetUnderline(9);
    EXPECT_EQ(f->GetByte(10), 0x22) << "other values are ignored";
    // 240 twentieths of a point is 12 pt; 12 × 96 / 72 = 16 pixels, reported negative.
    f->SetHeight(240);  // 12 pt at 96 ppi
    EXPECT_EQ(f->GetFontHandle().Height, -16);
}

TEST(Palette, DefaultColoursAndAddedOnes) {
    auto p = TPaletteRecord::MakeDefault();
    EXPECT_EQ(p->GetColor(10), 0x000000FFu) << "red";
    EXPECT_EQ(p->GetColor(2), 0x000000FFu);
    EXPECT_EQ(p->GetColor(63), 0x00333333u);
    // Indices past 63 do not reach the table: 64 and 0x7FFF give the window text colour, 65 and
    // 200 the window colour.
    EXPECT_EQ(p->GetColor(64), kColorWindowText);
    EXPECT_EQ(p->GetColor(0x7FFF), kColorWindowText);
    EXPECT_EQ(p->GetColor(65), kColorWindow);
    EXPECT_EQ(p->GetColor(200), kColorWindow);
    // A colour already present is found at its index without marking the palette modified.
    EXPECT_EQ(p->FindOrAddColor(0x00FFFFFF), 1u);
    EXPECT_FALSE(p->Modified);
    // A new colour takes index 63 and sets Modified; adding it again finds it there instead of
    // taking another slot.
    EXPECT_EQ(p->FindOrAddColor(0x00123456), 63u);
    EXPECT_TRUE(p->Modified);
    EXPECT_EQ(p->FindOrAddColor(0x00123456), 63u);
    EXPECT_EQ(p->GetColor(63), 0x00123456u);
    // After the loop's additions there is no room left, so one more colour throws, with 55 in its
    // message.
    for (int i = 1; i < 56; ++i)
        p->FindOrAddColor(0x00010000u + static_cast<uint32_t>(i));
    EXPECT_EQ(ErrorOf([&] { p->FindOrAddColor(0x00ABCDEF); }), "过多的条目 (-1 超过最大支持数55)");
}

TEST(Palette, WrittenOnlyWhenModified) {
    auto p = TPaletteRecord::MakeDefault();
    TMemoryStream s;
    TXlsWriter w(s);
    // Unmodified, the palette writes nothing.
    p->WriteTo(w);
    EXPECT_EQ(s.Size(), 0);
    p->FindOrAddColor(0x00123456);
    p->WriteTo(w);
    // A 4-byte record header, a 2-byte count and 56 colours of 4 bytes each: 234 bytes.
    EXPECT_EQ(s.Size(), 4 + 2 + 56 * 4);
}

// A workbook of three worksheets with the given EXTERNSHEET and SUPBOOK records in its globals.
std::unique_ptr<TWorkbook> WorkbookWithReferences(std::vector<uint8_t> externSheet,
                                                  std::vector<std::vector<uint8_t>> supBooks) {
    // The globals hold BOF, three BOUNDSHEET records, the SUPBOOK records, EXTERNSHEET and EOF;
    // each worksheet after them is only a BOF and an EOF.
    Bytes b;
    b.Record(kRecBof, Cat({Le16(0x600), Le16(5)}));
    for (const char* name : {"Sheet1", "Sheet2", "Sheet3"})
        b.Record(kRecBoundSheet, Cat({Le32(0), {0, 0, 6, 0}, std::vector<uint8_t>(name, name + 6)}));
    for (auto& s : supBooks)
        b.Record(kRecSupBook, s);
    b.Record(kRecExternSheet, externSheet);
    b.Record(kRecEof, {});
    for (int i = 0; i < 3; ++i)
        b.Record(kRecBof, Cat({Le16(0x600), Le16(0x10)})).Record(kRecEof, {});
    auto wb = std::make_unique<TWorkbook>();
    TMemoryStream s(b.data);
    wb->LoadFromStream(s);
    return wb;
}

TEST(References, ExternSheetPrefixes) {
    std::vector<uint8_t> self = Cat({Le16(3), {0x01, 0x04}});
    // Another file: "\x01" + drive C, "dir" "\x03" "book.xls", two sheets.
    std::string path = std::string("\x01\x01") + "Cdir\x03" + "book.xls";
    std::vector<uint8_t> other = Cat({Le16(2),
                                      Le16(static_cast<uint16_t>(path.size())),
                                      {0},
                                      std::vector<uint8_t>(path.begin(), path.end()),
                                      Le16(2),
                                      {0},
                                      {'S', '1'},
                                      Le16(2),
                                      {0},
                                      {'S', '2'}});
    // Five entries of three words, book, first sheet and last sheet: (0,1,1), (0,0,2), (0,1,7),
    // (1,1,1) and (1,256,256).
    auto wb = WorkbookWithReferences(
        Cat({Le16(5), Le16(0), Le16(1), Le16(1), Le16(0), Le16(0), Le16(2), Le16(0), Le16(1), Le16(7),
             Le16(1), Le16(1), Le16(1), Le16(1), Le16(256), Le16(256)}),
        {self, other});
    struct Case {
        int index;
        int extra;
        const char* text;
    };
    const Case cases[] = {
        {0, -1, "Sheet2!"},
        {1, -1, "Sheet1:Sheet3!"},
        {2, -1, "#REF!"},  // sheet 7 of three
        {3, -1, "'C:\\dir\\[book.xls]S2'!"},
        {3, 5, "#NAME!"},  // a name in another workbook
        {4, -1, "C:\\dir\\book.xls"},
        {5, -1, "#NAME!"},  // beyond the table
    };
    for (const Case& c : cases) {
        // Starting from "unchanged" shows whether a case writes the text at all.
        std::string text = "unchanged";
        ResolveReferenceName(*wb, kRefExternSheet, c.index, text, c.extra);
        EXPECT_EQ(text, c.text) << c.index;
    }
    std::string text = "unchanged";
    // A defined name resolves to "#NAME?" whatever its index.
    ResolveReferenceName(*wb, kRefDefinedName, 0, text, 0);
    EXPECT_EQ(text, "#NAME?");
    ResolveReferenceName(*wb, kRefSheet, 2, text, 0);
    EXPECT_EQ(text, "Sheet3");
    ResolveReferenceName(*wb, 2, 0, text, 0);
    EXPECT_EQ(text, "Sheet3") << "other kinds leave the text";
}

TEST(Globals, ReadingSortsRecordsAndEndsAtEofOrTheStreamEnd) {
    Bytes b;
    b.Record(kRecBof, Cat({Le16(0x600), Le16(5)}));
    b.Record(kRecFont, Cat({std::vector<uint8_t>(14), {1, 0, 'A'}}));
    b.Record(kRecFormat, Cat({Le16(164), Le16(1), {0}, {'@'}}));
    b.Record(kRecWindow1, std::vector<uint8_t>(18, 1));
    auto wb = std::make_unique<TWorkbook>();
    TMemoryStream s(b.data);  // no EOF: the globals end with the stream
    wb->LoadFromStream(s);
    const TWorkbookGlobals& g = *wb->Globals;
    EXPECT_EQ(g.Fonts.Count(), 1u);
    EXPECT_EQ(g.Fonts.Get(0)->GetFontName(), u"A");
    EXPECT_EQ(g.Formats.GetFormatText(164), u"@");
    ASSERT_NE(g.Window1, nullptr);
    ASSERT_NE(g.Palette, nullptr) << "the default palette";
    EXPECT_EQ(g.Palette->GetColor(10), 0x000000FFu);

    Bytes bof;
    // A second BOF before any EOF makes the load fail with this message.
    bof.Record(kRecBof, Cat({Le16(0x600), Le16(5)})).Record(kRecBof, Cat({Le16(0x600), Le16(5)}));
    TMemoryStream s2(bof.data);
    TWorkbook wb2;
    EXPECT_EQ(ErrorOf([&] { wb2.LoadFromStream(s2); }), "读取记录失败. 文件无效");
}

TEST(Globals, WrittenInTheirOrderWithADefaultWindow1) {
    TWorkbook wb;
    wb.Globals->Fonts.Add(TFontRecord::Make(u"A"));
    wb.Globals->Formats.Add(TFormatRecord::Make(164, u"@"));
    wb.Globals->XFs.Add(TXFRecord::Make(0, 0, 0));
    wb.Globals->Styles.Add(TStyleRecord::Make(0xFF038000));
    wb.Globals->GetPalette().FindOrAddColor(0x00123456);
    wb.Globals->SharedStrings.AddString(u"s");
    TMemoryStream s;
    TXlsWriter w(s);
    wb.Globals->Write(w);
    std::vector<uint16_t> ids;
    // Only the record ids are kept, to compare the order in which the globals are written.
    for (const auto& r : SplitRecords(s.Bytes()))
        ids.push_back(r.id);
    // The order is fixed, and a Window1 record is written even though none was added.
    EXPECT_EQ(ids, (std::vector<uint16_t>{kRecBof, kRecInterfaceHdr, kRecMms, kRecInterfaceEnd, kRecWindow1,
                                          kRecFont, kRecFormat, kRecXf, kRecStyle, kRecPalette, kRecSst,
                                          kRecExtSst, kRecEof}));
    auto records = SplitRecords(s.Bytes());
    // Record 4 is the Window1 body written by default.
    EXPECT_EQ(records[4].body, (std::vector<uint8_t>{0xE0, 0x01, 0x4B, 0x00, 0x8B, 0x29, 0xA0, 0x23, 0x38,
                                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x58, 0x02}));
    // Record 1 is the InterfaceHdr body.
    EXPECT_EQ(records[1].body, (std::vector<uint8_t>{0xB0, 0x04}));
}

}  // namespace
}  // namespace pelsora
