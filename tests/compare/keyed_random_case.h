#pragma once
#include <random>

#include "compare/keyed_compare.h"
#include "compare/settings_cells.h"
#include "grid/grid.h"

namespace pelsora::testing {

// One random case: two panes and the settings, built identically from a seed so that each
// implementation gets its own copy. With options, the texts are noise that the options may remove and
// the settings take random comparison options and pair tolerances.
struct RandomCase {
    TDezeDataGrid e1, e2;
    TKeyedSettings s;

    explicit RandomCase(unsigned seed, bool withOptions = false) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // Few distinct values, so keys repeat; "?" and a character outside GBK meet as 8-bit texts;
        // the number 1 and the text "1" read alike.
        const std::u16string plain[] = {u"", u"a", u"b", u"A", u"甲", u"?", u"\U0001F600", u"1", u"a [b]"};
        const std::u16string noisy[] = {u"a",         u"Ａ",  u" a", u"a\u3000", u"1,000",
                                        u"1000.0004", u"1E3", u"ß",  u"SS"};
        const std::u16string* texts = withOptions ? noisy : plain;
        auto fill = [&](TDezeDataGrid& g) {
            const int rows = pick(9);
            g.SetRowCount(rows + 1);
            g.SetColCount(6);
            for (int r = 1; r <= rows; ++r) {
                for (int c = 1; c < 6; ++c) {
                    int v = pick(11);
                    if (v == 9)
                        g.Cells(c, r).SetAsFloat(1);
                    else if (v == 10)
                        g.Cells(c, r).SetAsInteger(2);
                    else
                        g.Cells(c, r).SetAsString(texts[v]);
                }
                if (pick(12) == 0)
                    g.Rows(r).SetTag(u"t");  // a tag left from elsewhere
            }
        };
        fill(e1);
        fill(e2);

        const int firsts[] = {-1, 0, 1, 1, 2};
        auto last = [&](const TDezeDataGrid& g) {
            const int options[] = {g.RowCount() - 1, g.RowCount() - 1, g.RowCount() - 2, g.RowCount() + 3, 0};
            return options[pick(5)];
        };
        s.First1 = firsts[pick(5)];
        s.Last1 = last(e1);
        s.First2 = firsts[pick(5)];
        s.Last2 = last(e2);
        const int key1s[] = {1, 1, 1, 2, 0, -1};
        const int key2s[] = {0, 0, 0, 2, 3};
        s.File1Key1 = key1s[pick(6)];
        s.File1Key2 = key2s[pick(5)];
        s.File2Key1 = key1s[pick(6)];
        s.File2Key2 = key2s[pick(5)];

        const std::u16string actions[] = {u"更新文件1",
                                          u"更新文件2",
                                          u"文件1设置颜色",
                                          u"文件2设置颜色",
                                          u"文件1比对并设置颜色",
                                          u"文件2比对并设置颜色",
                                          u" 更新文件1",
                                          u"文件1比对并设置颜色 ",
                                          u"",
                                          u"文件",
                                          u"1",
                                          u"x"};
        const int pairs = 1 + pick(4);
        for (int i = 0; i < pairs; ++i) {
            TColumnPair p;
            // Pairs on the key columns make the actions rewrite keys during the run.
            p.Col1 = pick(3) == 0 ? s.File1Key1 : pick(7) - 1;
            p.Col2 = pick(3) == 0 ? s.File2Key1 : pick(7) - 1;
            p.Action = actions[pick(12)];
            s.Pairs.push_back(p);
        }
        const TColor colors[] = {0x000000FF,   kColorWhite,      kColorBlack,
                                 kColorWindow, kColorWindowText, 0x0090EE90};
        s.Colors = {colors[pick(6)], colors[pick(6)], colors[pick(6)]};
        if (!withOptions)
            return;
        s.Options.IgnoreWidth = pick(2);
        s.Options.IgnoreCase = pick(2);
        s.Options.Trim = pick(2);
        s.Options.IgnoreSpace = pick(3) == 0;
        s.Options.ByValue = pick(2);
        s.Options.Tolerance = {pick(2) * 0.001, 0};
        for (TColumnPair& p : s.Pairs) {
            if (pick(3) == 0)
                p.Tolerance = TTolerance{0, pick(2) * 1e-6};
        }
    }
};

}  // namespace pelsora::testing
