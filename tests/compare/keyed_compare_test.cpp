/*
 * Tests the keyed comparison, which pairs rows of two grid panes by key text and then acts on each
 * configured column pair. Each test fills the panes with FillPane, so the first data row is row 1
 * and column 1 holds the key. It builds settings through Settings, runs RunKeyedComparison through
 * Compare, and then checks cell texts, value types, colours, row counts and row tags. The action
 * strings are the texts the comparison reads, and the cases vary them one by one against the same
 * small panes.
 */
#include <gtest/gtest.h>

#include "compare/keyed_compare.h"
#include "compare_fixture.h"
#include "grid/shown_text.h"
#include "platform/codepage.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// The first entry of the Colors list, taken for a pair whose two values differ.
constexpr TColor kDiffer = 0x000000FF;
constexpr TColor kNoPartner = 0x0090EE90;  // light green
// The colour for equal values, passed as the third entry of Colors; which file's cell takes it
// depends on the action's group text.
constexpr TColor kSame = 0x0098F887;

// Keys in column 1 on both sides, rows 1 .. last of each pane, one pair per entry.
TKeyedSettings Settings(const TDezeDataGrid& e1, const TDezeDataGrid& e2, std::vector<TColumnPair> pairs,
                        TColor same = kSame, TColor noPartner = kNoPartner) {
    // Row 0 is the fixed row, so the last data row is RowCount() - 1; after FillPane with one row,
    // RowCount is 2 and Last is 1. Colors holds, in order, the differ, no-partner and same
    // colours.
    TKeyedSettings s;
    s.First1 = s.First2 = 1;
    s.Last1 = e1.RowCount() - 1;
    s.Last2 = e2.RowCount() - 1;
    s.File1Key1 = s.File2Key1 = 1;
    s.Colors = {kDiffer, noPartner, same};
    s.Pairs = std::move(pairs);
    return s;
}

// The progress recorder is thrown away and no run record is passed, so only the changes to the
// panes are left to check.
void Compare(TDezeDataGrid& e1, TDezeDataGrid& e2, const TKeyedSettings& s) {
    TProgressRecorder progress;
    RunKeyedComparison(e1, e2, s, progress);
}

// color1 and color2 are the colours the pair's cells in file 1 and file 2 are expected to end
// with; kColorWindow means the cell was left uncoloured.
struct ActionCase {
    const char* name;
    std::u16string action;
    std::u16string text1, text2;  // the pair's cells afterwards
    TColor color1, color2;
};

// Every case compares "12" in file 1 with "13" in file 2 under the same key. The no-partner colour
// is white, which the later tests show turns off the unmatched pass, so only the action under test
// changes the panes.
TEST(KeyedComparison, ActionsOnDifferingValues) {
    const ActionCase cases[] = {
        {"update file 1 takes file 2's value", u"更新文件1", u"13", u"13", kColorWindow, kColorWindow},
        {"update file 2", u"更新文件2", u"12", u"12", kColorWindow, kColorWindow},
        {"colour file 1", u"文件1设置颜色", u"12", u"13", kDiffer, kColorWindow},
        {"colour file 2", u"文件2设置颜色", u"12", u"13", kColorWindow, kDiffer},
        {"annotate file 1 with a blank before the bracket", u"文件1比对并设置颜色", u"12 [13]", u"13",
         kDiffer, kColorWindow},
        {"annotate file 2", u"文件2比对并设置颜色", u"12", u"13 [12]", kColorWindow, kDiffer},
        {"surrounding blanks and control characters are trimmed", u" \t更新文件1 ", u"13", u"13",
         kColorWindow, kColorWindow},
        {"any other text does nothing", u"更新", u"12", u"13", kColorWindow, kColorWindow},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid e1, e2;
        FillPane(e1, {{u"k", u"12"}});
        FillPane(e2, {{u"k", u"13"}});
        Compare(e1, e2, Settings(e1, e2, {{2, 2, c.action}}, kSame, kColorWhite));
        EXPECT_EQ(e1.Cells(2, 1).AsString(), c.text1);
        EXPECT_EQ(e2.Cells(2, 1).AsString(), c.text2);
        EXPECT_EQ(e1.Cells(2, 1).Color(), c.color1);
        EXPECT_EQ(e2.Cells(2, 1).Color(), c.color2);
    }
}

// File 2's column 2 is set to the number 2.5 after the fill, so the update must copy a number
// rather than its text, and column 3 checks that copying an empty cell clears file 1's value.
TEST(KeyedComparison, UpdateCopiesTheTypedValue) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k", u"x", u"y"}});
    FillPane(e2, {{u"k", u"", u""}});
    e2.Cells(2, 1).SetAsFloat(2.5);
    Compare(e1, e2, Settings(e1, e2, {{2, 2, u"更新文件1"}, {3, 3, u"更新文件1"}}));
    EXPECT_EQ(e1.Cells(2, 1).ValueType(), zvtNumber);
    EXPECT_EQ(e1.Cells(2, 1).AsFloat(), 2.5);
    EXPECT_EQ(e1.Cells(3, 1).ValueType(), zvtNull);  // an empty file 2 cell empties file 1's
}

struct SameCase {
    const char* name;
    std::u16string action;
    TColor same;
    TColor color1, color2;
};

// File 1 holds the text "5" and file 2 the integer 5, so the values are equal as texts and only
// the same colour is in play. The action is matched against each file's group text without
// trimming, unlike the actions themselves, so " 更新文件1" marks neither file while "文件" is a part of
// both group texts and marks both.
TEST(KeyedComparison, SameColourFollowsTheUntrimmedActionGroups) {
    const SameCase cases[] = {
        {"file 1 group", u"文件1设置颜色", kSame, kSame, kColorWindow},
        {"file 2 group", u"更新文件2", kSame, kColorWindow, kSame},
        {"a leading blank leaves the group", u" 更新文件1", kSame, kColorWindow, kColorWindow},
        {"a part of both group texts marks both", u"文件", kSame, kSame, kSame},
        {"white never marks", u"文件1设置颜色", kColorWhite, kColorWindow, kColorWindow},
        {"black never marks", u"文件1设置颜色", kColorBlack, kColorWindow, kColorWindow},
        {"the window colour is white", u"文件1设置颜色", kColorWindow, kColorWindow, kColorWindow},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid e1, e2;
        FillPane(e1, {{u"k", u"5"}});
        FillPane(e2, {{u"k", u""}});
        e2.Cells(2, 1).SetAsInteger(5);  // equal as texts
        Compare(e1, e2, Settings(e1, e2, {{2, 2, c.action}}, c.same, kColorWhite));
        EXPECT_EQ(e1.Cells(2, 1).Color(), c.color1);
        EXPECT_EQ(e2.Cells(2, 1).Color(), c.color2);
    }
}

// Values compare case by case, so "abc" and "ABC" differ and file 1's cell takes the differ
// colour.
TEST(KeyedComparison, ValuesDifferingOnlyInCaseDiffer) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k", u"abc"}});
    FillPane(e2, {{u"k", u"ABC"}});
    Compare(e1, e2, Settings(e1, e2, {{2, 2, u"文件1设置颜色"}}));
    EXPECT_EQ(e1.Cells(2, 1).Color(), kDiffer);
}

struct KeyCase {
    const char* name;
    std::u16string key1, key2;
    bool match;
};

// A match shows up as file 2's value annotated into file 1 ("x [y]"); a miss leaves "x". The emoji
// case passes because the code-page conversion turns it into "?", the same byte as the literal
// "?".
TEST(KeyedComparison, KeysCompareAsCodePageBytes) {
    const KeyCase cases[] = {
        {"equal texts", u"甲乙", u"甲乙", true},
        {"case matters", u"a", u"A", false},
        {"empty keys match", u"", u"", true},
        {"a character outside GBK reads as ?", u"\U0001F600", u"?", true},
        {"blanks matter", u"a ", u"a", false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid e1, e2;
        FillPane(e1, {{c.key1, u"x"}});
        FillPane(e2, {{c.key2, u"y"}});
        Compare(e1, e2, Settings(e1, e2, {{2, 2, u"文件1比对并设置颜色"}}, kSame, kColorWhite));
        EXPECT_EQ(e1.Cells(2, 1).AsString(), c.match ? u"x [y]" : u"x");
    }
}

// A key text appended in place gives the bytes of Codepage::FromUnicode after what the key held.
TEST(KeyedComparison, KeyTextsAppendTheirCodePageBytes) {
    // The texts cover an empty key, plain ASCII, CJK, mixed text, a character outside the code
    // page, a long run and the boundary characters U+007F and U+0080.
    const std::u16string texts[] = {
        u"", u"K000123", u"甲乙", u"a甲", u"甲a", u"\U0001F600 x", std::u16string(40, u'z'), u"\x7F\x80"};
    // The second prefix is built with an explicit length of 7 so its zero bytes stay in the
    // string, which checks that the bytes are added after the whole prefix.
    for (const std::string& before : {std::string(), std::string("\x03\0\0\0abc", 7)}) {
        for (const std::u16string& text : texts) {
            std::string key = before;
            AppendKeyText(key, text);
            EXPECT_EQ(key, before + Codepage::FromUnicode(text)) << Utf16ToUtf8(text);
        }
    }
}

// File 1's key is the number 12 and file 2's key is the text "12", so the pair matches only
// through the key's text, and the update proves the match.
TEST(KeyedComparison, NumberAndTextKeysMatchByTheirText) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"", u"x"}});
    e1.Cells(1, 1).SetAsFloat(12);
    FillPane(e2, {{u"12", u"y"}});
    Compare(e1, e2, Settings(e1, e2, {{2, 2, u"更新文件1"}}));
    EXPECT_EQ(e1.Cells(2, 1).AsString(), u"y");
}

// Both file 1 rows carry key "k", but the single file 2 row goes only to the first one. The second
// row is left without a partner, so its key cell takes the no-partner colour even though that
// colour is black.
TEST(KeyedComparison, TwoFile1RowsShareOnePartner) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k", u"a"}, {u"k", u"a"}});
    FillPane(e2, {{u"k", u"b"}});
    Compare(e1, e2, Settings(e1, e2, {{2, 2, u"文件1比对并设置颜色"}}, kSame, kColorBlack));
    EXPECT_EQ(e1.Cells(2, 1).AsString(), u"a [b]");
    EXPECT_EQ(e1.Cells(1, 1).Color(), kColorWindow);
    EXPECT_EQ(e1.Cells(2, 2).AsString(), u"a");
    EXPECT_EQ(e1.Cells(1, 2).Color(), kColorBlack);  // no partner: key 1 cell, even in black
    EXPECT_EQ(e1.Cells(2, 2).Color(), kColorWindow);
}

// File 2's "j" row is skipped and both "k" rows are partners, so the annotations follow file 2's
// row order: "[b]" and then "[c]".
TEST(KeyedComparison, OneFile1RowTakesEveryPartnerAndActsOncePerPartner) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k", u"a"}});
    FillPane(e2, {{u"k", u"b"}, {u"j", u"x"}, {u"k", u"c"}});
    Compare(e1, e2, Settings(e1, e2, {{2, 2, u"文件1比对并设置颜色"}}, kSame, kColorWhite));
    EXPECT_EQ(e1.Cells(2, 1).AsString(), u"a [b] [c]");
}

TEST(KeyedComparison, Key2UsedOnFile1OnlyMatchesEmptyKey2Texts) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k", u"a", u""}, {u"k", u"a", u"z"}});
    FillPane(e2, {{u"k", u"b"}, {u"k", u"c"}});
    // Key 2 is set on file 1 only, with File2Key2 left unset. The first file 1 row's empty column
    // 3 still matches both file 2 rows, while the second row's "z" matches none, so that row gets
    // no annotation and its key cell takes the white no-partner colour.
    TKeyedSettings s = Settings(e1, e2, {{2, 2, u"文件1比对并设置颜色"}}, kSame, kColorWhite);
    s.File1Key2 = 3;
    Compare(e1, e2, s);
    EXPECT_EQ(e1.Cells(2, 1).AsString(), u"a [b] [c]");
    EXPECT_EQ(e1.Cells(2, 2).AsString(), u"a");
    EXPECT_EQ(e1.Cells(1, 2).Color(), kColorWhite);
}

TEST(KeyedComparison, RewritingTheFile1KeyChangesTheRestOfTheScan) {
    // The first pair writes file 1's key column: after the first partner the row's key is "B", so the
    // next "A" row no longer matches and the "B" row below it does.
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"A", u"x"}});
    FillPane(e2, {{u"", u"A", u"B", u"r1"}, {u"", u"A", u"C", u"r2"}, {u"", u"B", u"B", u"r3"}});
    // The first pair copies file 2's column 3 into file 1's key column, and the second pair
    // annotates file 1's column 2 with file 2's column 4. With File2Key1 = 2, file 2's keys read
    // A, A, B: row r1 matches and rewrites the key to "B", r2 ("A") then misses, and r3 ("B")
    // matches.
    TKeyedSettings s =
        Settings(e1, e2, {{1, 3, u"更新文件1"}, {2, 4, u"文件1比对并设置颜色"}}, kColorWhite, kColorWhite);
    s.File2Key1 = 2;
    Compare(e1, e2, s);
    EXPECT_EQ(e1.Cells(1, 1).AsString(), u"B");
    EXPECT_EQ(e1.Cells(2, 1).AsString(), u"x [r1] [r3]");
}

TEST(KeyedComparison, UnmatchedRowsAppendedToFile2AndColouredInFile2) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k1", u"a", u"p"}, {u"u1", u"b", u"q"}});
    e1.Cells(2, 2).SetAsFloat(7);
    FillPane(e2, {{u"k1", u"a", u"r"}, {u"u2", u"c", u"s", u"t"}});
    // The first pair's action writes file 2, so file 1's unmatched "u1" row is appended to file 2.
    // Its columns 2 and 3 are copied through the pairs into file 2's columns 2 and 4, and file 2's
    // column 3 of that row is left untouched.
    TKeyedSettings s = Settings(e1, e2, {{2, 2, u"文件2设置颜色"}, {3, 4, u"更新文件2"}}, kColorWhite);
    Compare(e1, e2, s);
    EXPECT_EQ(e1.Cells(1, 2).Color(), kNoPartner);
    ASSERT_EQ(e2.RowCount(), 4);  // file 1's u1 appended below file 2's last row
    EXPECT_EQ(e2.Cells(1, 3).AsString(), u"u1");
    EXPECT_EQ(e2.Cells(2, 3).AsString(), u"7");
    EXPECT_EQ(e2.Cells(2, 3).ValueType(), zvtNumber);  // a number stays a number
    EXPECT_EQ(e2.Cells(4, 3).ValueType(), zvtString);
    EXPECT_EQ(e2.Cells(4, 3).AsString(), u"q");
    for (int col : {1, 2, 4})
        EXPECT_EQ(e2.Cells(col, 3).Color(), kNoPartner);
    EXPECT_EQ(e2.Cells(3, 3).Color(), kColorWindow);
    for (int col = 1; col < e2.ColCount(); ++col) {
        EXPECT_EQ(e2.Cells(col, 2).Color(), kNoPartner);  // u2 coloured whole
        EXPECT_EQ(e2.Cells(col, 1).Color(), kColorWindow);
    }
    EXPECT_EQ(e1.RowCount(), 3);
    EXPECT_EQ(e1.Cells(2, 2).Color(), kColorWindow);  // file 1's own rows are not coloured whole
}

// Mirror of the previous test: the action writes file 1, so file 2's "u2" row is appended to file
// 1 at row 3, and file 1's own unmatched row takes the no-partner colour. File 2 keeps its size
// and colours.
TEST(KeyedComparison, UnmatchedRowsAppendedToFile1) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k1", u"a"}, {u"u1", u"b"}});
    FillPane(e2, {{u"u2", u"c"}, {u"k1", u"a"}});
    Compare(e1, e2, Settings(e1, e2, {{2, 2, u"文件1比对并设置颜色"}}, kColorWhite));
    ASSERT_EQ(e1.RowCount(), 4);
    EXPECT_EQ(e1.Cells(1, 3).AsString(), u"u2");
    EXPECT_EQ(e1.Cells(2, 3).AsString(), u"c");
    EXPECT_EQ(e1.Cells(2, 2).Color(), kNoPartner);
    EXPECT_EQ(e1.Cells(2, 1).Color(), kColorWindow);
    EXPECT_EQ(e2.RowCount(), 3);
    EXPECT_EQ(e2.Cells(2, 1).Color(), kColorWindow);
}

// The appended row shows what its source row shows: a date stays a date, 88.00 keeps its decimals
// (alike in a saved file, which writes the cell's format).
TEST(KeyedComparison, AppendedNumbersKeepTheirNumberFormat) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k1", u"a", u"b", u"c"}});
    FillPane(e2, {{u"u2", u"", u"", u"text"}, {u"k1", u"a", u"b", u"c"}});
    // Sets a number and a style with the given format string on file 2's row 1, the unmatched row
    // that is later appended to file 1.
    auto formatted = [&](int col, double value, const char16_t* format) {
        e2.Cells(col, 1).SetAsFloat(value);
        TZcStyle style;
        style.FormatString = format;
        e2.Cells(col, 1).SetStyle(style);
    };
    formatted(2, 45444, u"yyyy-mm-dd");
    formatted(3, 88, u"0.00");
    Compare(
        e1, e2,
        Settings(
            e1, e2,
            {{2, 2, u"文件1比对并设置颜色"}, {3, 3, u"文件1比对并设置颜色"}, {4, 4, u"文件1比对并设置颜色"}},
            kColorWhite));
    ASSERT_EQ(e1.RowCount(), 3);
    struct Case {
        int col;
        const char16_t* shown;
    };
    for (const Case c : {Case{2, u"2024-06-01"}, Case{3, u"88.00"}, Case{4, u"text"}}) {
        SCOPED_TRACE(c.col);
        std::u16string shown;
        TColor color = kColorNone;
        ASSERT_NE(e1.CellAt(c.col, 2), nullptr);
        // Reads the text the appended cell shows under its own style, so the test checks the
        // copied format and not only the stored number.
        CellShownText(*e1.CellAt(c.col, 2), e1.CellStyle(c.col, 2), false, shown, color);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(e1.Cells(c.col, 2).Color(), kNoPartner);
    }
    EXPECT_EQ(e1.Cells(2, 2).ValueType(), zvtNumber) << "the date can still be computed with";
}

// With a white or black no-partner colour, or an action whose untrimmed text names neither file's
// group, no row is appended. File 1's unmatched key cell still takes the no-partner colour,
// whatever colour that is.
TEST(KeyedComparison, NoUnmatchedPassForWhiteBlackOrUngroupedAction) {
    struct Case {
        const char* name;
        TColor noPartner;
        std::u16string action;
    } cases[] = {
        {"white", kColorWhite, u"文件1设置颜色"},
        {"black", kColorBlack, u"文件1设置颜色"},
        {"action with a leading blank", kNoPartner, u" 更新文件1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid e1, e2;
        FillPane(e1, {{u"u1", u"a"}});
        FillPane(e2, {{u"u2", u"b"}});
        Compare(e1, e2, Settings(e1, e2, {{2, 2, c.action}}, kSame, c.noPartner));
        EXPECT_EQ(e1.RowCount(), 2);
        EXPECT_EQ(e2.RowCount(), 2);
        EXPECT_EQ(e1.Cells(1, 1).Color(), c.noPartner);
        EXPECT_EQ(e1.Cells(2, 1).Color(), kColorWindow);
        EXPECT_EQ(e2.Cells(1, 1).Color(), kColorWindow);
    }
}

// Marked only: no row is appended anywhere; the rows without a partner of both files take the
// no-partner colour where they are, whichever file the first pair's action writes.
TEST(KeyedComparison, UnmatchedRowsMarkedOnlyStayWhereTheyAre) {
    // One action writes file 1 and the other writes file 2; with AppendUnmatched off, both must
    // give the same result, with whole rows marked in both files and no rows appended.
    for (const char16_t* action : {u"文件1比对并设置颜色", u"更新文件2"}) {
        SCOPED_TRACE(Utf16ToUtf8(action));
        TDezeDataGrid e1, e2;
        FillPane(e1, {{u"k1", u"a"}, {u"u1", u"b"}});
        FillPane(e2, {{u"u2", u"c"}, {u"k1", u"a"}});
        TKeyedSettings s = Settings(e1, e2, {{2, 2, action}}, kColorWhite);
        s.AppendUnmatched = false;
        Compare(e1, e2, s);
        EXPECT_EQ(e1.RowCount(), 3);
        EXPECT_EQ(e2.RowCount(), 3);
        for (int col = 1; col < e1.ColCount(); ++col) {
            EXPECT_EQ(e1.Cells(col, 2).Color(), kNoPartner);
            EXPECT_EQ(e1.Cells(col, 1).Color(), kColorWindow);
            EXPECT_EQ(e2.Cells(col, 1).Color(), kNoPartner);
            EXPECT_EQ(e2.Cells(col, 2).Color(), kColorWindow);
        }
    }
}

TEST(KeyedComparison, UnmatchedHandlingFollowsColourActionAndChoice) {
    struct Case {
        const char* name;
        TColor noPartner;
        std::u16string action;
        bool append;
        TUnmatchedHandling expected;
    } cases[] = {
        {"file 1 action appends to file 1", kNoPartner, u"文件1设置颜色", true, {true, false, true, false}},
        {"file 2 action appends to file 2", kNoPartner, u"更新文件2", true, {false, true, false, true}},
        {"marked only marks both files", kNoPartner, u"文件1设置颜色", false, {true, true, false, false}},
        {"white does nothing", kColorWhite, u"文件1设置颜色", true, {}},
        {"black does nothing, marked only too", kColorBlack, u"文件2设置颜色", false, {}},
        {"an action of no file does nothing", kNoPartner, u" 更新文件1", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid e1, e2;
        TKeyedSettings s = Settings(e1, e2, {{2, 2, c.action}}, kSame, c.noPartner);
        s.AppendUnmatched = c.append;
        // The expected values are aggregate initialisers of TUnmatchedHandling; an empty one
        // stands for no unmatched handling at all.
        EXPECT_EQ(UnmatchedHandling(s), c.expected);
    }
    // Default settings have no pairs, so there is no first pair whose action could choose a file,
    // and the result is the empty handling.
    TKeyedSettings none;
    EXPECT_EQ(UnmatchedHandling(none), TUnmatchedHandling{}) << "no pair";
}

TEST(KeyedComparison, TagsEndEmptyAndATaggedFile2RowIsSkipped) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k", u"a"}});
    FillPane(e2, {{u"k", u"b"}, {u"k", u"c"}});
    // A tag set before the run makes file 2's first "k" row unmatchable. Only "[c]" is annotated,
    // yet that tag is cleared by the end of the run, as the check over every row including row 0
    // shows.
    e2.Rows(1).SetTag(u"busy");
    Compare(e1, e2, Settings(e1, e2, {{2, 2, u"文件1比对并设置颜色"}}, kSame, kColorWhite));
    EXPECT_EQ(e1.Cells(2, 1).AsString(), u"a [c]");
    for (TDezeDataGrid* g : {&e1, &e2}) {
        for (int r = 0; r < g->RowCount(); ++r)
            EXPECT_EQ(g->Rows(r).Tag(), u"");
    }
}

TEST(KeyedComparison, ARunThatStopsHalfWayLeavesNoTagsAndTheNextRunMatchesEveryRow) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"k1", u"a"}, {u"k2", u"a"}, {u"k3", u"a"}});
    FillPane(e2, {{u"k1", u"b"}, {u"k2", u"b"}, {u"k3", u"b"}});
    TKeyedSettings s = Settings(e1, e2, {{2, 2, u"文件1设置颜色"}}, kSame, kColorWhite);
    TProgressRecorder stopping;
    // Throwing from the third repaint stops the run partway. The exception reaches the caller, and
    // the rows must still end with empty tags.
    stopping.OnRepaint = [&] {
        if (stopping.Repaints == 3)
            throw std::runtime_error("stopped");
    };
    EXPECT_THROW(RunKeyedComparison(e1, e2, s, stopping), std::runtime_error);
    for (TDezeDataGrid* g : {&e1, &e2})
        for (int r = 0; r < g->RowCount(); ++r)
            EXPECT_EQ(g->Rows(r).Tag(), u"") << "row " << r;

    // With no-partner set to white, a key cell left at kColorWindow proves its row found a
    // partner, so no stale tag from the stopped run blocked a match.
    Compare(e1, e2, s);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(e1.Cells(1, r).Color(), kColorWindow) << "row " << r << " found its partner";
}

TEST(KeyedComparison, NeverWritesFixedCellsOrRowsOutsideThePanes) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"a", u"x"}, {u"b", u"y"}});
    FillPane(e2, {{u"c", u"z"}});
    e1.Cells(0, 1).SetAsString(u"h");  // a fixed-column text that a pair on column 0 would read
    // The pairs use column 0 on either side, and the row bounds reach past both panes, so every
    // fixed cell and every out-of-range row must be skipped rather than read or written.
    TKeyedSettings s = Settings(e1, e2, {{0, 2, u"更新文件1"}, {2, 0, u"文件2比对并设置颜色"}});
    s.File1Key1 = 0;  // used by no match, and the no-partner mark has no column to go to
    s.First1 = -3;
    s.Last1 = 1000;
    s.First2 = 0;
    s.Last2 = 50;
    const std::string fixed = Utf16ToUtf8(e1.Cells(0, 1).AsString());
    Compare(e1, e2, s);
    EXPECT_EQ(Utf16ToUtf8(e1.Cells(0, 1).AsString()), fixed);
    for (TDezeDataGrid* g : {&e1, &e2}) {
        for (int c = 0; c < g->ColCount(); ++c)
            EXPECT_EQ(g->Cells(c, 0).Color(), kColorWindow);
        for (int r = 0; r < g->RowCount(); ++r)
            EXPECT_EQ(g->Cells(0, r).Color(), kColorWindow);
    }
    // Keys of file 1 are all empty, so the one file 2 row with a non-empty key stays unmatched and
    // is appended; nothing else grows.
    EXPECT_EQ(e1.RowCount(), 4);
    EXPECT_EQ(e2.RowCount(), 2);
}

}  // namespace
