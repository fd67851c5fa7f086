#include "compare/settings_record.h"

#include <gtest/gtest.h>

#include <functional>

#include "compare_fixture.h"

namespace pelsora {
namespace {

using testing::TSheet;

TCompareSetup KeyedRecord() {
    TCompareSetup r;
    r.Mode = u"列式比较";
    r.RegionAction = u"";
    r.File1.FirstRow = TSetupNumber::Of(2);
    r.File1.LastRow = TSetupNumber::Of(40);
    r.File2.FirstRow = TSetupNumber::Of(3);
    r.File2.LastRow = TSetupNumber::Of(41);
    r.File1.Key1 = TSetupNumber::Of(1);
    r.File1.Key2 = TSetupNumber::Of(4);
    r.File2.Key1 = TSetupNumber::Of(2);
    r.File2.Key2 = TSetupNumber::Of(0);
    r.Colors.Differ = 0x000000FF;
    r.Colors.NoPartner = 0x0000FFFF;
    r.Colors.Same = 0x0098F887;
    r.Pairs = {{TColumnRef::Parse(u"3-C"), TColumnRef::Parse(u"5-E"), u"更新文件1"},
               {TColumnRef::Parse(u"7-G"), TColumnRef::Parse(u"7-G"), u"文件2比对并设置颜色"}};
    return r;
}

TEST(SettingsRecord, WhatIsWrittenReadsBackCellByCell) {
    TDezeDataGrid g;
    TSheet{}.Fill(g);
    g.SetRowCount(kSetFirstPairRow);
    const TCompareSetup r = KeyedRecord();
    WriteCompareSetup(g, r, [&] { g.SetRowCount(g.RowCount() + 1); });

    EXPECT_EQ(g.RowCount(), kSetFirstPairRow + 2);
    EXPECT_EQ(g.Cells(2, 4).AsInteger(), 2);
    EXPECT_EQ(g.Cells(3, 7).AsInteger(), 0);
    EXPECT_EQ(g.Cells(2, 9).Color(), 0x0000FFFFu);
    EXPECT_EQ(g.Cells(1, 14).AsString(), u"7-G");
    EXPECT_EQ(g.Cells(3, 13).AsString(), u"更新文件1");

    TNumberReader numbers;
    EXPECT_EQ(ReadStoredSetup(g, numbers), r);
    EXPECT_TRUE(numbers.Ok());
}

// The options and a pair's own tolerance live in cells that the settings file keeps; a sheet written
// before options existed reads them all off.
// Each single value a command writes lands where the one reader takes it from, and nowhere else.
TEST(SettingsRecord, SingleValuesAreWrittenWhereTheReaderReadsThem) {
    TDezeDataGrid g;
    TSheet{}.Fill(g);
    g.SetRowCount(kSetFirstPairRow + 1);
    const TCompareSetup before = ReadCompareSetup(g);
    struct Case {
        const char* name;
        std::function<void(TDezeDataGrid&)> write;
        std::function<void(TCompareSetup&)> expect;
    };
    const Case cases[] = {
        {"first row of file 2",
         [](auto& s) { WriteSetupNumber(s, &TCompareSetup::File2, &TSetupFile::FirstRow, 7); },
         [](auto& e) { e.File2.FirstRow = TSetupNumber::Of(7); }},
        {"second key of file 1",
         [](auto& s) { WriteSetupNumber(s, &TCompareSetup::File1, &TSetupFile::Key2, 4); },
         [](auto& e) { e.File1.Key2 = TSetupNumber::Of(4); }},
        {"mode", [](auto& s) { WriteSetupMode(s, kModeRegion); }, [](auto& e) { e.Mode = kModeRegion; }},
        {"region action", [](auto& s) { WriteRegionAction(s, kRegionMark); },
         [](auto& e) { e.RegionAction = kRegionMark; }},
        {"same colour", [](auto& s) { WriteMarkColor(s, &TMarkColors::Same, 0x00123456); },
         [](auto& e) { e.Colors.Same = 0x00123456; }},
        {"file 2 column of the pair",
         [](auto& s) { WritePairColumn(s, kSetFirstPairRow, &TCompareSetup::File2, 3); },
         [](auto& e) { e.Pairs[0].File2 = TColumnRef::Of(3); }},
        {"pair action", [](auto& s) { WritePairAction(s, kSetFirstPairRow, u"更新文件2"); },
         [](auto& e) { e.Pairs[0].Action = u"更新文件2"; }},
    };
    for (const Case& c : cases) {
        TDezeDataGrid sheet;
        TSheet{}.Fill(sheet);
        sheet.SetRowCount(kSetFirstPairRow + 1);
        c.write(sheet);
        TCompareSetup expected = before;
        c.expect(expected);
        EXPECT_EQ(ReadCompareSetup(sheet), expected) << c.name;
    }
    EXPECT_EQ(ReadSetupPair(g, kSetFirstPairRow), before.Pairs[0]);
}

TEST(SettingsRecord, OptionsAndPairTolerancesReadBack) {
    TDezeDataGrid g;
    TSheet{}.Fill(g);
    g.SetRowCount(kSetFirstPairRow);
    TCompareSetup r = KeyedRecord();
    TNumberReader numbers;
    EXPECT_EQ(ReadStoredSetup(g, numbers).Options, TCompareOptions{});

    r.Options.IgnoreWidth = r.Options.Trim = r.Options.ByValue = true;
    r.Options.Tolerance = {0.005, 1E-05};
    r.Pairs[1].Tolerance = TTolerance{0.01, 0};
    WriteCompareSetup(g, r, [&] { g.SetRowCount(g.RowCount() + 1); });
    EXPECT_EQ(ReadStoredSetup(g, numbers), r);

    // All off again leaves no option text behind.
    WriteCompareOptions(g, {});
    EXPECT_EQ(ReadCompareOptions(g), TCompareOptions{});
    EXPECT_EQ(g.Cells(kSetColLabel, kSetRowOptions).AsString(), u"");
}

// The region alignment lives in the fixed cell of the hidden row, beside the options and apart from
// them; a sheet without it aligns nothing.
TEST(SettingsRecord, RegionAlignmentReadsBackBesideTheOptions) {
    TDezeDataGrid g;
    TSheet{}.Fill(g);
    g.SetRowCount(kSetFirstPairRow);
    TNumberReader numbers;
    EXPECT_EQ(ReadStoredSetup(g, numbers).Alignment, TRegionAlignment{});

    TCompareSetup r = KeyedRecord();
    r.Mode = u"区域比较";
    r.Alignment = {true, true};
    r.Options.IgnoreCase = true;
    WriteCompareSetup(g, r, [&] { g.SetRowCount(g.RowCount() + 1); });
    EXPECT_EQ(ReadStoredSetup(g, numbers), r);
    EXPECT_EQ(g.Cells(kSetColAlignment, kSetRowOptions).AsString(), u"align-rows align-columns");

    WriteCompareOptions(g, {});
    EXPECT_EQ(ReadRegionAlignment(g), (TRegionAlignment{true, true}));
    WriteRegionAlignment(g, {false, true});
    EXPECT_EQ(ReadRegionAlignment(g), (TRegionAlignment{false, true}));
    EXPECT_EQ(ReadCompareOptions(g), TCompareOptions{});
    WriteRegionAlignment(g, {});
    EXPECT_EQ(g.CellAt(kSetColAlignment, kSetRowOptions)
                  ? g.Cells(kSetColAlignment, kSetRowOptions).AsString()
                  : std::u16string(),
              u"");
}

// "Marked only" for rows without a partner is one more word among the option names: a sheet without
// it (every sheet of earlier versions) appends as before, and the options and the word are written
// without losing each other.
TEST(SettingsRecord, UnmatchedMarkedOnlyIsAWordAmongTheOptionNames) {
    TDezeDataGrid g;
    TSheet{}.Fill(g);
    g.SetRowCount(kSetFirstPairRow);
    TNumberReader numbers;
    EXPECT_FALSE(ReadStoredSetup(g, numbers).UnmatchedMarkedOnly);

    TCompareSetup r = KeyedRecord();
    r.UnmatchedMarkedOnly = true;
    WriteCompareSetup(g, r, [&] { g.SetRowCount(g.RowCount() + 1); });
    EXPECT_EQ(ReadStoredSetup(g, numbers), r);
    EXPECT_EQ(g.Cells(kSetColLabel, kSetRowOptions).AsString(), u"unmatched-marked-only");

    TCompareOptions o;
    o.IgnoreCase = true;
    WriteCompareOptions(g, o);
    EXPECT_EQ(g.Cells(kSetColLabel, kSetRowOptions).AsString(), u"ignore-case unmatched-marked-only");
    EXPECT_TRUE(ReadUnmatchedMarkedOnly(g));
    EXPECT_EQ(ReadCompareOptions(g), o);

    WriteUnmatchedMarkedOnly(g, false);
    EXPECT_FALSE(ReadUnmatchedMarkedOnly(g));
    EXPECT_EQ(ReadCompareOptions(g), o);
    WriteCompareOptions(g, {});
    EXPECT_EQ(g.Cells(kSetColLabel, kSetRowOptions).AsString(), u"");
}

// 比较公式 and the formula colour are words among the option names too: a sheet without them compares
// values only and marks formula differences in the default colour; each word survives the others'
// writes, and a damaged colour reads as the default.
TEST(SettingsRecord, FormulasAndTheirColourAreWordsAmongTheOptionNames) {
    TDezeDataGrid g;
    TSheet{}.Fill(g);
    g.SetRowCount(kSetFirstPairRow);
    TNumberReader numbers;
    const TCompareSetup before = ReadStoredSetup(g, numbers);
    EXPECT_FALSE(before.Options.Formulas);
    EXPECT_EQ(before.Colors.Formula, kDefaultFormulaColor);

    TCompareSetup r = KeyedRecord();
    r.Options.Formulas = true;
    r.Colors.Formula = 0x00123456;
    r.UnmatchedMarkedOnly = true;
    WriteCompareSetup(g, r, [&] { g.SetRowCount(g.RowCount() + 1); });
    EXPECT_EQ(ReadStoredSetup(g, numbers), r);
    EXPECT_EQ(g.Cells(kSetColLabel, kSetRowOptions).AsString(),
              u"formulas unmatched-marked-only formula-color=1193046");

    WriteCompareOptions(g, {});
    WriteUnmatchedMarkedOnly(g, false);
    EXPECT_EQ(ReadFormulaColor(g), 0x00123456u);
    WriteFormulaColor(g, kDefaultFormulaColor);
    EXPECT_EQ(g.Cells(kSetColLabel, kSetRowOptions).AsString(), u"");

    for (const char16_t* damaged :
         {u"formula-color=", u"formula-color=x", u"formula-color=-1", u"formula-color=1.5"}) {
        g.Cells(kSetColLabel, kSetRowOptions).SetAsString(damaged);
        EXPECT_EQ(ReadFormulaColor(g), kDefaultFormulaColor);
    }
}

TEST(SettingsRecord, DamagedOptionCellsReadAsNoTolerance) {
    struct Case {
        const char* name;
        std::u16string abs, pair;
    };
    const Case cases[] = {
        {"negative", u"-1", u"-1 -1"},
        {"not a number", u"x", u"x y"},
        {"beyond double", u"1E999", u"1E999 1E999"},
    };
    for (const Case& c : cases) {
        TDezeDataGrid g;
        TSheet{}.Fill(g);
        g.Cells(kSetColLabel, kSetRowOptions).SetAsString(u"by-value unknown trim");
        g.Cells(kSetColFirst, kSetRowOptions).SetAsString(c.abs);
        g.SetRowCount(kSetFirstPairRow + 1);
        g.Cells(kPairColTolerance, kSetFirstPairRow).SetAsString(c.pair);
        const TCompareOptions o = ReadCompareOptions(g);
        EXPECT_TRUE(o.ByValue && o.Trim && !o.IgnoreCase) << c.name;
        EXPECT_EQ(o.Tolerance, TTolerance{}) << c.name;
        EXPECT_EQ(ReadPairTolerance(g, kSetFirstPairRow), TTolerance{}) << c.name;
    }
}

// The same cell is reported under the same label by the compare command, the row pruning and the
// configuration save; the column rows say what the mode makes of them.
TEST(SettingsRecord, EveryBadNumberCellIsReportedUnderItsLabelInSheetOrder) {
    struct Case {
        const char* name;
        std::u16string mode;
        std::string problems;
    };
    const Case cases[] = {
        {"keyed column comparison", u"列式比较",
         "文件1终止行“x”不是整数\r文件1的关键列2“y”不是整数\r文件2的关键列“z”不是整数"},
        {"region comparison", u"区域比较",
         "文件1终止行“x”不是整数\r文件1的终止列“y”不是整数\r文件2的起始列“z”不是整数"},
        {"no mode yet", u"", "文件1终止行“x”不是整数\r文件1的关键列2“y”不是整数\r文件2的关键列“z”不是整数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSheet sheet;
        sheet.Mode = c.mode;
        sheet.F1Last = u"x";
        sheet.F1Col2 = u"y";
        sheet.F2Col1 = u"z";
        TDezeDataGrid g;
        sheet.Fill(g);
        TNumberReader numbers;
        const TCompareSetup r = ReadStoredSetup(g, numbers);
        EXPECT_EQ(numbers.Problems().Chinese(), c.problems);
        EXPECT_EQ(r.File1.LastRow.Or0(), 0);
        EXPECT_EQ(r.File1.FirstRow.Or0(), 1);
    }
}

}  // namespace
}  // namespace pelsora
