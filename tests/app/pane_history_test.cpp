/*
 * Drives a pane history bound to two grids and checks what it reports after each kind of run. Run
 * takes the panes it may touch, an undo caption and a callback, and returns the callback's
 * message. The tests then read the per-pane flags, the revision counters and the undo levels. Undo
 * puts back only panes a run really changed. Edited, Opened and Saved decide whether the undo step
 * outlives them, and the levels are bounded by a byte budget and by kMaxUndoSteps. SamePaneContent
 * is the yardstick for "really changed": it covers content, formats and layout, but not the cursor
 * or the scroll position.
 */
#include "app/pane_history.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace pelsora {
namespace {

// Members are built in declaration order, so both grids exist before the history takes them. Each
// pane starts with its own text in cell (1,1), so an undo can be recognised by that text coming
// back.
struct Panes {
    TDezeDataGrid excel1, excel2;
    TPaneHistory history{excel1, excel2};

    // The starting texts are written straight into the grids, not through a run, so they are the
    // state that the first undo must return to.
    Panes() {
        excel1.Cells(1, 1).SetAsString(u"一");
        excel2.Cells(1, 1).SetAsString(u"二");
    }
};

// A run that writes a cell of each pane it touches and then ends as `ending` says; RanWritingTheSame
// writes what the cell holds already.
enum class Ending { Ran, RanWritingTheSame, StoppedByChecks, Threw };

// RanWritingTheSame writes the text and the colour back unchanged, so only a comparison of
// content, not the mere fact of a write, can tell that nothing changed. For Threw the cell is
// already altered when the exception leaves, so the pane really differs from its copy.
std::string Write(TDezeDataGrid& grid, Ending ending) {
    if (ending == Ending::RanWritingTheSame) {
        grid.Cells(1, 1).SetAsString(grid.Cells(1, 1).AsString());
        grid.Cells(1, 1).SetColor(grid.Cells(1, 1).Color());
        return "";
    }
    grid.Cells(1, 1).SetAsString(u"改");
    if (ending == Ending::Threw)
        throw std::runtime_error("half way");
    // A non-empty result is how a run reports that its checks stopped it; "checks" is only a
    // marker.
    return ending == Ending::StoppedByChecks ? "checks" : "";
}

TEST(PaneHistory, ARunSetsTheFlagsAndKeepsOneUndoStepByHowItEnded) {
    struct Case {
        const char* name;
        Ending ending;
        bool changed;  // flags set and an undo step kept
    };
    const Case cases[] = {
        {"a run that ran changed its pane", Ending::Ran, true},
        {"a run that left every cell as it was changed nothing", Ending::RanWritingTheSame, false},
        {"a run stopped by its checks changed nothing", Ending::StoppedByChecks, false},
        {"a run that threw half way may have changed its pane", Ending::Threw, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panes p;
        // Taken before the run so the check at the end can see that every ending moves the
        // revision, even one that changed nothing.
        const uint64_t before = p.history.Revision(Pane::File2);
        std::string message;
        try {
            message = p.history.Run({Pane::File2}, "撤销", [&] { return Write(p.excel2, c.ending); });
        } catch (const std::runtime_error&) {
            EXPECT_EQ(c.ending, Ending::Threw);
        }
        // When the callback throws, the assignment never happens and message keeps its empty
        // start, so only StoppedByChecks leaves text here.
        EXPECT_EQ(message.empty(), c.ending != Ending::StoppedByChecks);
        EXPECT_EQ(p.history.ChangedByRun(Pane::File2), c.changed);
        EXPECT_EQ(p.history.Modified(Pane::File2), c.changed);
        EXPECT_FALSE(p.history.ChangedByRun(Pane::File1)) << "a pane the run did not take stays as it was";
        // An undo step exists exactly when the pane was changed; a stopped run or a same-value
        // write keeps none.
        EXPECT_EQ(p.history.CanUndo(), c.changed);
        EXPECT_NE(p.history.Revision(Pane::File2), before);
        // Undo returns File2 to "二". Because the pane was unmodified before the run, its Modified
        // flag goes back to false and no further level remains.
        if (c.changed) {
            EXPECT_EQ(p.history.UndoCaption().Chinese(), "撤销");
            ASSERT_TRUE(p.history.Undo());
            EXPECT_EQ(p.excel2.Cells(1, 1).AsString(), u"二");
            EXPECT_FALSE(p.history.Modified(Pane::File2));
            EXPECT_FALSE(p.history.CanUndo());
        }
    }
}

TEST(PaneHistory, UndoLeavesAPaneThatTheRunDidNotTakeAndRestoresTheFlagsOfBefore) {
    Panes p;
    // File1 is changed by hand and reported with Edited, so it carries an unsaved edit that
    // belongs to no run.
    p.excel1.CellTextEdited(1, 1, u"手改");
    p.history.Edited(Pane::File1);
    p.history.Run({Pane::File2}, "撤销", [&] { return Write(p.excel2, Ending::Ran); });
    p.excel1.Cells(2, 2).SetAsString(u"之后");  // not through the history: undo must not touch it
    // The run took only File2, so this undo must restore File2 and keep both the direct write at
    // (2,2) and File1's earlier Modified flag.
    ASSERT_TRUE(p.history.Undo());
    EXPECT_EQ(p.excel1.Cells(2, 2).AsString(), u"之后");
    EXPECT_EQ(p.excel2.Cells(1, 1).AsString(), u"二");
    EXPECT_TRUE(p.history.Modified(Pane::File1)) << "the edit before the run is still unsaved";
    EXPECT_FALSE(p.history.Undo()) << "one step only";
}

// Each case starts from one undoable run on File1 and then applies one pane event. An edit keeps
// the pane modified but drops the copy, an open clears both, and a save clears the flag but keeps
// the step.
TEST(PaneHistory, OpeningEditingAndSavingEndWhatUndoCanTakeBack) {
    struct Case {
        const char* name;
        void (*after)(TPaneHistory&);
        bool modified1, undo;
    };
    const Case cases[] = {
        {"an edit keeps the pane modified and drops the copy", [](TPaneHistory& h) { h.Edited(Pane::File1); },
         true, false},
        {"an open forgets everything of the last file", [](TPaneHistory& h) { h.Opened(Pane::File1); }, false,
         false},
        {"a save leaves the undo step", [](TPaneHistory& h) { h.Saved(Pane::File1); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panes p;
        p.history.Run({Pane::File1}, "撤销", [&] { return Write(p.excel1, Ending::Ran); });
        const uint64_t before = p.history.Revision(Pane::File1);
        c.after(p.history);
        EXPECT_EQ(p.history.Modified(Pane::File1), c.modified1);
        EXPECT_EQ(p.history.CanUndo(), c.undo);
        // The revision moves exactly when the undo step is dropped (edit or open). A save leaves
        // the cells alone, so it is the one case with an unchanged revision.
        EXPECT_EQ(p.history.Revision(Pane::File1) != before, !c.undo) << "a save changes no cell";
    }
}

TEST(PaneHistory, OnlyThePanesARunReallyChangedAreFlaggedAndUndone) {
    Panes p;
    // Both panes are taken but only excel1 is written, so File2's copy matches its grid and it
    // must be neither flagged nor restored.
    p.history.Run({Pane::File1, Pane::File2}, "撤销", [&] { return Write(p.excel1, Ending::Ran); });
    EXPECT_TRUE(p.history.Modified(Pane::File1));
    EXPECT_FALSE(p.history.Modified(Pane::File2)) << "taken by the run, but left as it was";
    EXPECT_FALSE(p.history.ChangedByRun(Pane::File2));
    p.excel2.Cells(3, 3).SetAsString(u"之后");  // not through the history: undo must not touch it
    ASSERT_TRUE(p.history.Undo());
    EXPECT_EQ(p.excel1.Cells(1, 1).AsString(), u"一");
    EXPECT_EQ(p.excel2.Cells(3, 3).AsString(), u"之后");
}

// Undo takes back run after run, newest first, as far as the budget of bytes keeps the copies: the
// oldest step goes first, and the newest is kept whatever it costs.
TEST(PaneHistory, UndoLevelsStayWithinTheBudgetDroppingTheOldestFirst) {
    struct Case {
        const char* name;
        size_t stepsInBudget;  // the budget in steps of one pane copy; 0: less than one step
        int runs;
        std::vector<std::u16string> undone;  // file 1's cell after each undo, newest first
    };
    const std::u16string first = u"一";
    const Case cases[] = {
        {"every run kept", 10, 3, {u"第2次", u"第1次", first}},
        {"the oldest of three dropped", 2, 3, {u"第2次", u"第1次"}},
        {"the newest kept beyond the budget", 0, 3, {u"第2次"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panes p;
        // One step is the size in bytes of one copy of pane 1; the budget is given in multiples of
        // it.
        const size_t step = PaneCopyBytes(p.excel1);
        // Zero steps becomes half a copy. Even the newest copy then exceeds the budget, which
        // exercises the rule that the newest is kept anyway.
        p.history.SetUndoBudget(c.stepsInBudget == 0 ? step / 2 : c.stepsInBudget * step);
        for (int k = 1; k <= c.runs; ++k) {
            // Builds "第k次" from one digit, which suffices because runs never exceed 3. With a
            // budget of 2 steps and 3 runs, undo yields "第2次" then "第1次", and the copy holding "一"
            // is dropped.
            const std::u16string text = u"第" + std::u16string(1, char16_t(u'0' + k)) + u"次";
            p.history.Run({Pane::File1}, "撤销", [&] {
                p.excel1.Cells(1, 1).SetAsString(text);
                return std::string();
            });
        }
        EXPECT_EQ(p.history.UndoLevels(), c.undone.size());
        std::vector<std::u16string> undone;
        while (p.history.Undo())
            undone.push_back(p.excel1.Cells(1, 1).AsString());
        EXPECT_EQ(undone, c.undone);
        EXPECT_FALSE(p.history.CanUndo());
    }
}

TEST(PaneHistory, TheLevelsAreBoundedInNumberToo) {
    Panes p;
    // Five runs past the cap, each writing a different integer, so every run changes the pane and
    // tries to add a level.
    for (size_t k = 0; k < TPaneHistory::kMaxUndoSteps + 5; ++k) {
        p.history.Run({Pane::File2}, "撤销", [&] {
            p.excel2.Cells(1, 1).SetAsInteger(static_cast<int>(k));
            return std::string();
        });
    }
    EXPECT_EQ(p.history.UndoLevels(), TPaneHistory::kMaxUndoSteps);
}

TEST(SamePaneContent, SeesWhatAPersonSeesOrASaveWrites) {
    struct Case {
        const char* name;
        void (*change)(TDezeDataGrid&);
        bool same;
    };
    const Case cases[] = {
        {"a copy", [](TDezeDataGrid&) {}, true},
        {"another selection and scroll position",
         [](TDezeDataGrid& g) {
             g.SetCurCell(2, 2);
             g.SetTopRow(2);
         },
         true},
        {"a text", [](TDezeDataGrid& g) { g.Cells(2, 2).SetAsString(u"改"); }, false},
        {"a number for its text", [](TDezeDataGrid& g) { g.Cells(1, 2).SetAsFloat(12); }, false},
        {"a background", [](TDezeDataGrid& g) { g.Cells(2, 2).SetColor(0x00FFFF); }, false},
        {"a font",
         [](TDezeDataGrid& g) {
             TZcFont f = g.Cells(2, 2).Font();
             f.Height -= 2;
             g.Cells(2, 2).SetFont(f);
         },
         false},
        {"a row appended", [](TDezeDataGrid& g) { g.SetRowCount(g.RowCount() + 1); }, false},
        {"a row deleted", [](TDezeDataGrid& g) { g.DeleteRows(1, 1); }, false},
        {"a row hidden", [](TDezeDataGrid& g) { g.Rows(2).SetVisible(false); }, false},
        {"a column wider", [](TDezeDataGrid& g) { g.SetColWidth(2, 200); }, false},
        {"a merged area", [](TDezeDataGrid& g) { g.MergeCells(1, 1, 2, 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid a, b;
        a.Cells(1, 2).SetAsString(u"12");
        a.Cells(2, 2).SetAsString(u"文字");
        a.Cells(2, 3).SetColor(0x00C8FFC8);
        // b starts as a content copy of a, then each case alters b only. Both argument orders are
        // checked, so the comparison must give the same answer either way.
        b.AssignContent(a);
        c.change(b);
        EXPECT_EQ(SamePaneContent(a, b), c.same);
        EXPECT_EQ(SamePaneContent(b, a), c.same);
    }
}

TEST(PaneHistory, WithoutUndoARunKeepsNoCopyButSetsTheFlags) {
    Panes p;
    p.history.Run({Pane::File1}, "撤销", [&] { return Write(p.excel1, Ending::Ran); });
    // The first run kept a copy; after undo is switched off, the second run keeps none and also
    // loses that earlier copy, while the changed flags still follow the run.
    p.history.SetUndoKept(false);
    p.history.Run({Pane::File1}, "撤销", [&] { return Write(p.excel1, Ending::Ran); });
    EXPECT_FALSE(p.history.CanUndo()) << "the copy of an earlier run no longer matches the pane";
    EXPECT_TRUE(p.history.ChangedByRun(Pane::File1));
    EXPECT_TRUE(p.history.AnyChangedByRun());
}

}  // namespace
}  // namespace pelsora
