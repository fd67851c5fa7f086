#pragma once
// Two generated price lists that a quick set-up has to see through: an ID column, a serial number,
// columns reordered, renamed and missing, rows inserted, deleted and shuffled, cells changed.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "app/workbook_files.h"
#include "compare/settings_cells.h"
#include "grid/grid.h"
#include "platform/codepage.h"

namespace pelsora::test {

// A price list: a serial number, an ID, a name, a size, a price, a quantity, a note.
struct Item {
    int id;
    std::string name, size;
    double price, quantity;
};

// File 1 (.xls): 序号 编号 名称 规格 单价 数量 备注, the items in order.
// File 2 (.xlsx): 编号 数量 名称 序号 价格 规格 产地 — columns reordered, 单价 renamed, 备注 gone, 产地
// new; rows shuffled, some deleted, some inserted, some names, sizes and quantities changed, and its
// serial numbers counted anew.
inline void MakePriceListPair(const std::string& file1, const std::string& file2) {
    std::mt19937 rng(2023);
    std::vector<Item> items;
    for (int i = 0; i < 60; ++i)
        items.push_back({1001 + i, "品名" + std::to_string(i % 45), "规格" + std::to_string(i % 7),
                         1.25 * (i % 13), static_cast<double>(i % 9)});
    TDezeDataGrid g1, g2;
    g1.SetColCount(8);
    g1.SetRowCount(static_cast<int>(items.size()) + 2);
    const char* titles1[] = {"序号", "编号", "名称", "规格", "单价", "数量", "备注"};
    for (int c = 0; c < 7; ++c)
        g1.Cells(c + 1, 1).SetAsString(Utf8ToUtf16(titles1[c]));
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        const Item& it = items[i];
        g1.Cells(1, row).SetAsInteger(static_cast<int32_t>(i) + 1);
        g1.Cells(2, row).SetAsString(Utf8ToUtf16("SP" + std::to_string(it.id)));
        g1.Cells(3, row).SetAsString(Utf8ToUtf16(it.name));
        g1.Cells(4, row).SetAsString(Utf8ToUtf16(it.size));
        g1.Cells(5, row).SetAsFloat(it.price);
        g1.Cells(6, row).SetAsFloat(it.quantity);
        g1.Cells(7, row).SetAsString(u"备注");
    }

    std::vector<Item> second;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i % 11 == 5)
            continue;  // deleted
        Item it = items[i];
        if (i % 7 == 3)
            it.name += "（新）";
        if (i % 9 == 4)
            it.quantity += 1;
        if (i % 13 == 6)
            it.size = "大";
        second.push_back(it);
        if (i % 17 == 8)
            second.push_back({2001 + static_cast<int>(i), "新品", "规格1", 9.5, 3});  // inserted
    }
    std::shuffle(second.begin(), second.end(), rng);
    g2.SetColCount(8);
    g2.SetRowCount(static_cast<int>(second.size()) + 2);
    const char* titles2[] = {"编号", "数量", "名称", "序号", "价格", "规格", "产地"};
    for (int c = 0; c < 7; ++c)
        g2.Cells(c + 1, 1).SetAsString(Utf8ToUtf16(titles2[c]));
    for (size_t i = 0; i < second.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        const Item& it = second[i];
        g2.Cells(1, row).SetAsString(Utf8ToUtf16("SP" + std::to_string(it.id)));
        g2.Cells(2, row).SetAsFloat(it.quantity);
        g2.Cells(3, row).SetAsString(Utf8ToUtf16(it.name));
        g2.Cells(4, row).SetAsInteger(static_cast<int32_t>(i) + 1);
        g2.Cells(5, row).SetAsFloat(it.price);
        g2.Cells(6, row).SetAsString(Utf8ToUtf16(it.size));
        g2.Cells(7, row).SetAsString(u"本地");
    }
    SaveWorkbookFromPane(g1, file1, u"价目");
    SaveWorkbookFromPane(g2, file2, u"价目");
}

// Both lists opened in the panes and a keyed comparison from row 2, as a person starts one. False when a
// pane did not open.
inline bool OpenPriceListsKeyed(Workbench& wb, const std::string& file1, const std::string& file2) {
    if (!wb.Panes().LoadWorkbook(Pane::File1, file1, 0) || !wb.Panes().LoadWorkbook(Pane::File2, file2, 0))
        return false;
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowMode).SetAsString(std::u16string(kModeKeyed));
    wb.Settings().ApplyMode();
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowFile1Rows).SetAsInteger(2);
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowFile2Rows).SetAsInteger(2);
    return true;
}

}  // namespace pelsora::test
