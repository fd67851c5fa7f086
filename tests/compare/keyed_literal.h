/*
 * Performs a keyed comparison of two grid panes with plain nested loops. For each file 1 row in
 * range, every untagged file 2 row whose one or two key texts equal its own is tagged with the
 * file 1 row number, and its column pairs are compared: a difference triggers the pair's action,
 * and equal cells may be colored. Unmatched file 1 rows get the no-partner color on their key.
 * Then, if that color is neither white nor black, untagged rows of one file may be appended to the
 * other. Row tags serve as the match marks throughout and are cleared on every data row at the
 * end.
 */
#pragma once
// Keyed column comparison written down step by step as a row-by-row scan: every file 1 row examines
// every file 2 row of the range. The engine's indexed version must give exactly this result; the
// tests compare both on random panes and the benchmark times both.
#include <algorithm>
#include <string>

#include "compare/compare_options.h"
#include "compare/keyed_compare.h"
#include "platform/codepage.h"

namespace pelsora::literal {

// All key and action comparisons below work on this 8-bit form, so two texts that convert to the
// same bytes count as equal.
inline std::string Ansi(std::u16string_view t) {
    return Codepage::FromUnicode(t);
}

// Strips every byte at or below 32, which covers the controls and the space, from both ends; only
// the difference actions are matched on this trimmed form, while the same-color branch uses the
// untrimmed action.
inline std::string TrimControls(std::string t) {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32)
        t.erase(t.begin());
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32)
        t.pop_back();
    return t;
}

// An empty action is never in a group; otherwise any action that occurs as a substring of the
// group text counts, so a fragment of a group name matches as well as the whole name.
inline bool InGroup(const std::string& action, std::u16string_view group) {
    return !action.empty() && Ansi(group).find(action) != std::string::npos;
}

// Compares through ColorToRGB rather than the TColor value itself, so any color converting to pure
// white or pure black is treated as no color.
inline bool WhiteOrBlack(TColor c) {
    return ColorToRGB(c) == 0x00FFFFFF || ColorToRGB(c) == 0;
}

inline void KeyedComparison(TDezeDataGrid& e1, TDezeDataGrid& e2, const TKeyedSettings& s,
                            TCompareProgress& progress) {
    const TColor differ = s.Colors.Differ, noPartner = s.Colors.NoPartner, same = s.Colors.Same;
    // Rows outside a pane are not visited; fixed cells are never written.
    const int T1 = std::max(s.First1, 1), B1 = std::min(s.Last1, e1.RowCount() - 1);
    const int T2 = std::max(s.First2, 1), B2 = std::min(s.Last2, e2.RowCount() - 1);
    // Keys under the text options go through utf8proc itself, not the engine's ASCII shortcut.
    auto key = [&](TDezeDataGrid& g, int col, int row) {
        // An unset key column gives an empty string, which equals another unset key or an empty
        // cell, so with both sides unset every untagged row pair matches.
        if (col <= 0)
            return std::string();
        std::u16string text = g.Cells(col, row).AsString();
        return Ansi(HasTextOptions(s.Options) ? NormalizedTextByUtf8proc(text, s.Options) : text);
    };

    for (int r1 = T1; r1 <= B1; ++r1) {
        // Progress is reported once per file 1 row, before its scan; the equivalence test compares
        // these positions with those of the indexed run.
        progress.SetPosition(r1);
        progress.Repaint();
        bool matched = false;
        for (int r2 = T2; r2 <= B2; ++r2) {
            // A tagged file 2 row already has a partner or carries a leftover tag and is skipped,
            // so each file 2 row pairs with at most one file 1 row, the first in order.
            if (!e2.Rows(r2).Tag().empty())
                continue;
            // Keys are read again for every row pair because earlier actions on pairs that sit on
            // key columns may have rewritten them during the run.
            std::string k1 = key(e1, s.File1Key1, r1), k2 = key(e1, s.File1Key2, r1);
            std::string j1 = key(e2, s.File2Key1, r2), j2 = key(e2, s.File2Key2, r2);
            if (!(k1 == j1 && k2 == j2))
                continue;
            // The tag is the file 1 row number, for example "3" for row 3, written on both rows;
            // it is what the append phase below reads as matched.
            std::string tag = std::to_string(r1);
            e1.Rows(r1).SetTag(std::u16string(tag.begin(), tag.end()));
            e2.Rows(r2).SetTag(std::u16string(tag.begin(), tag.end()));
            matched = true;
            // A matched file 1 row keeps scanning the remaining file 2 rows, so it can pair with
            // several of them.
            for (const TColumnPair& p : s.Pairs) {
                const int c1 = p.Col1, c2 = p.Col2;
                std::u16string a = e1.Cells(c1, r1).AsString();
                std::u16string b = e2.Cells(c2, r2).AsString();
                if (!TTextComparer(s.Options, p.Tolerance).Same(a, b)) {
                    std::string act = TrimControls(Ansi(p.Action));
                    // Each action writes only when its target column is 1 or more; an action equal
                    // to none of the six names leaves the cells unchanged.
                    if (act == Ansi(u"更新文件1") && c1 >= 1) {
                        e1.Cells(c1, r1).SetValue(e2.Cells(c2, r2).Value());
                    } else if (act == Ansi(u"更新文件2") && c2 >= 1) {
                        e2.Cells(c2, r2).SetValue(e1.Cells(c1, r1).Value());
                    } else if (act == Ansi(u"文件1设置颜色") && c1 >= 1) {
                        e1.Cells(c1, r1).SetColor(differ);
                    } else if (act == Ansi(u"文件2设置颜色") && c2 >= 1) {
                        e2.Cells(c2, r2).SetColor(differ);
                    } else if (act == Ansi(u"文件1比对并设置颜色") && c1 >= 1) {
                        // Writes this file's text followed by the other file's text in brackets,
                        // so "a" against "b" becomes "a [b]", and then colors the cell.
                        e1.Cells(c1, r1).SetAsString(a + u" [" + b + u"]");
                        e1.Cells(c1, r1).SetColor(differ);
                    } else if (act == Ansi(u"文件2比对并设置颜色") && c2 >= 1) {
                        e2.Cells(c2, r2).SetAsString(b + u" [" + a + u"]");
                        e2.Cells(c2, r2).SetColor(differ);
                    }
                } else if (!WhiteOrBlack(same)) {
                    std::string act = Ansi(p.Action);
                    if (InGroup(act, kGroupFile1) && c1 >= 1)
                        e1.Cells(c1, r1).SetColor(same);
                    if (InGroup(act, kGroupFile2) && c2 >= 1)
                        e2.Cells(c2, r2).SetColor(same);
                }
            }
        }
        // A file 1 row without a partner marks only its first key cell, and only when that key
        // column is 1 or more.
        if (!matched && s.File1Key1 >= 1)
            e1.Cells(s.File1Key1, r1).SetColor(noPartner);
    }

    // Whether unmatched rows are appended depends on the first pair's action alone; with no pairs,
    // or with a white or black no-partner color, the phase is skipped.
    if (!WhiteOrBlack(noPartner) && !s.Pairs.empty()) {
        const std::string act = Ansi(s.Pairs.front().Action);
        // Copies one cell into the appended row n. Numbers keep their value and, if it is set, the
        // source's number format; anything else is copied as text. The cell then gets the
        // no-partner color, and a target column below 1 is ignored.
        auto put = [&](TDezeDataGrid& to, int col, int n, TDezeDataGrid& from, int fromCol, int r) {
            if (col < 1)
                return;
            TZcCellRef source = from.Cells(fromCol, r);
            if (source.ValueType() == zvtNumber || source.ValueType() == zvtInteger) {
                to.Cells(col, n).SetValue(source.Value());
                const std::u16string format = from.CellStyle(fromCol, r).FormatString;
                if (!format.empty()) {
                    TZcStyle style = to.Cells(col, n).Style();
                    style.FormatString = format;
                    to.Cells(col, n).SetStyle(style);
                }
            } else
                to.Cells(col, n).SetAsString(source.AsString());
            to.Cells(col, n).SetColor(noPartner);
        };
        auto colorWhole = [&](TDezeDataGrid& g, int first, int last) {
            // Colors every column of each untagged data row in the clamped range; appended rows
            // carry no tag, so they are colored too whenever Last reaches them.
            for (int r = std::max(first, 1); r <= std::min(last, g.RowCount() - 1); ++r) {
                if (g.Rows(r).Tag().empty()) {
                    for (int c = 1; c <= g.ColCount() - 1; ++c)
                        g.Cells(c, r).SetColor(noPartner);
                }
            }
        };
        // Each untagged file 2 row grows file 1 by one row at its end; both this branch and the
        // next run when the action lies in both groups.
        if (InGroup(act, kGroupFile1)) {
            for (int r2 = T2; r2 <= B2; ++r2) {
                if (!e2.Rows(r2).Tag().empty())
                    continue;
                e1.SetRowCount(e1.RowCount() + 1);
                const int n = e1.RowCount() - 1;
                if (s.File1Key1 > 0)
                    put(e1, s.File1Key1, n, e2, s.File2Key1, r2);
                if (s.File1Key2 > 0)
                    put(e1, s.File1Key2, n, e2, s.File2Key2, r2);
                for (const TColumnPair& p : s.Pairs)
                    put(e1, p.Col1, n, e2, p.Col2, r2);
            }
            colorWhole(e1, s.First1, s.Last1);
        }
        if (InGroup(act, kGroupFile2)) {
            // The bound uses file 1's row count as it is now, after any rows appended above, so
            // appended rows up to Last1 are visited as well and, being untagged, are copied to
            // file 2.
            for (int r1 = T1; r1 <= std::min(s.Last1, e1.RowCount() - 1); ++r1) {
                if (!e1.Rows(r1).Tag().empty())
                    continue;
                e2.SetRowCount(e2.RowCount() + 1);
                const int n = e2.RowCount() - 1;
                if (s.File2Key1 > 0)
                    put(e2, s.File2Key1, n, e1, s.File1Key1, r1);
                if (s.File2Key2 > 0)
                    put(e2, s.File2Key2, n, e1, s.File1Key2, r1);
                for (const TColumnPair& p : s.Pairs)
                    put(e2, p.Col2, n, e1, p.Col1, r1);
            }
            colorWhole(e2, s.First2, s.Last2);
        }
    }

    // Clears the tag of every data row, including leftover tags that were present before the run.
    for (int r = 1; r <= e1.RowCount() - 1; ++r)
        e1.Rows(r).SetTag(u"");
    for (int r = 1; r <= e2.RowCount() - 1; ++r)
        e2.Rows(r).SetTag(u"");
}

}  // namespace pelsora::literal
