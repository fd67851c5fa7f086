/*
 * Tests the scoped TBulkUpdate guard on one grid or on both panes. While it is open, the grid's
 * update count is raised, and a load also turns automatic row height off. Leaving the scope,
 * normally or through an exception, lowers the count again and restores row height before the
 * grid's own end-of-update repaint. A grid still held by an outer BeginUpdate keeps that update
 * open and is not repainted.
 */
#include "grid/bulk_update.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pelsora {
namespace {

// What the grid looks like at the one repaint the end of the update asks for.
struct TRepaintSeen {
    int Count = 0;
    bool AutoRowHeight = false;
};

// Counts every repaint and records whether row height was on at that moment; the lambda holds grid
// and seen by reference, so both must outlive the grid's handler.
void Watch(TDezeDataGrid& grid, TRepaintSeen& seen) {
    grid.OnInvalidate = [&] {
        ++seen.Count;
        seen.AutoRowHeight = grid.AutoRowHeight();
    };
}

TEST(BulkUpdate, ALoadTurnsRowHeightsOffAndGivesThemBackBeforeTheRepaint) {
    TDezeDataGrid grid;
    grid.SetAutoRowHeight(true);
    TRepaintSeen seen;
    Watch(grid, seen);
    {
        TBulkUpdate loading(grid, TBulkUpdate::kLoad);
        EXPECT_EQ(grid.UpdateCount(), 1);
        EXPECT_FALSE(grid.AutoRowHeight());
        grid.Refresh();  // a repaint asked for directly still happens
    }
    EXPECT_EQ(grid.UpdateCount(), 0);
    // Two repaints: the direct Refresh and the one the end of the update asks for; the second saw
    // row height already back on.
    EXPECT_EQ(seen.Count, 2);
    EXPECT_TRUE(seen.AutoRowHeight);
}

TEST(BulkUpdate, EveryGridLeavesTheStateWhenTheWorkThrows) {
    struct Case {
        const char* name;
        bool twoGrids;
        TBulkUpdate::TKind kind;
    };
    const Case cases[] = {
        {"a load of one grid", false, TBulkUpdate::kLoad},
        {"a paint update of one grid", false, TBulkUpdate::kPaint},
        {"both panes of a comparison", true, TBulkUpdate::kPaint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid first, second;
        first.SetAutoRowHeight(false);
        second.SetAutoRowHeight(true);
        TRepaintSeen seen1, seen2;
        Watch(first, seen1);
        Watch(second, seen2);
        // Because of this open update, leaving the guard brings the count to 1, not 0, and gives
        // the second grid no repaint.
        second.BeginUpdate();  // an outer update stays open
        try {
            if (c.twoGrids) {
                TBulkUpdate bulk(first, second);
                throw std::runtime_error("stop");
            }
            TBulkUpdate bulk(first, c.kind);
            throw std::runtime_error("stop");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(first.UpdateCount(), 0);
        EXPECT_FALSE(first.AutoRowHeight());
        EXPECT_EQ(seen1.Count, 1);
        EXPECT_EQ(second.UpdateCount(), 1);
        EXPECT_TRUE(second.AutoRowHeight());
        EXPECT_EQ(seen2.Count, 0);
    }
}

}  // namespace
}  // namespace pelsora
