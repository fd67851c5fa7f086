// Builds the two example workbooks of the demo configuration: a stock list and a later version of it,
// with a few changed prices and quantities, two items gone and three new ones. Run by hand when the
// examples change; the results are kept in examples/.
//   make_examples OUTPUT_DIR
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "xlsio/grid_entry.h"

namespace {

struct Item {
    const char16_t* code;
    const char16_t* name;
    const char16_t* size;
    const char16_t* unit;
    double price;
    int stock;
};

// Thirty items of an office supplies stock list.
const Item kItems[] = {
    {u"BG-1001", u"签字笔", u"0.5mm 黑色", u"支", 2.5, 1200},
    {u"BG-1002", u"签字笔", u"0.5mm 红色", u"支", 2.5, 300},
    {u"BG-1003", u"铅笔", u"HB", u"支", 0.8, 2000},
    {u"BG-1004", u"橡皮", u"4B 大号", u"块", 1.5, 450},
    {u"BG-1005", u"笔记本", u"A5 80页", u"本", 6.8, 600},
    {u"BG-1006", u"笔记本", u"B5 100页", u"本", 9.5, 420},
    {u"BG-1007", u"文件夹", u"A4 双夹", u"个", 7.2, 260},
    {u"BG-1008", u"档案盒", u"55mm 蓝色", u"个", 12, 180},
    {u"BG-1009", u"订书机", u"12号", u"台", 18.5, 75},
    {u"BG-1010", u"订书钉", u"24/6", u"盒", 3, 900},
    {u"BG-1011", u"回形针", u"29mm", u"盒", 2.2, 640},
    {u"BG-1012", u"长尾夹", u"32mm", u"盒", 8.8, 210},
    {u"BG-1013", u"便利贴", u"76x76mm 黄色", u"本", 3.6, 1500},
    {u"BG-1014", u"荧光笔", u"黄色", u"支", 3.2, 380},
    {u"BG-1015", u"白板笔", u"黑色 可擦", u"支", 4.5, 240},
    {u"BG-1016", u"计算器", u"12位", u"台", 39, 40},
    {u"BG-1017", u"剪刀", u"170mm", u"把", 9.9, 95},
    {u"BG-1018", u"美工刀", u"18mm", u"把", 6.5, 130},
    {u"BG-1019", u"胶棒", u"21g", u"支", 3.8, 520},
    {u"BG-1020", u"透明胶带", u"18mm x 30m", u"卷", 2, 880},
    {u"BG-1021", u"复印纸", u"A4 70g", u"包", 26.5, 320},
    {u"BG-1022", u"复印纸", u"A3 70g", u"包", 52, 60},
    {u"BG-1023", u"信封", u"5号 牛皮纸", u"个", 0.6, 3000},
    {u"BG-1024", u"印台", u"红色 方形", u"个", 15, 35},
    {u"BG-1025", u"印油", u"红色 40ml", u"瓶", 6, 48},
    {u"BG-1026", u"直尺", u"30cm", u"把", 2.8, 150},
    {u"BG-1027", u"笔筒", u"金属网格", u"个", 16.8, 66},
    {u"BG-1028", u"收纳盒", u"三格", u"个", 22, 54},
    {u"BG-1029", u"打孔器", u"双孔", u"台", 24.5, 28},
    {u"BG-1030", u"装订夹条", u"A4 10mm", u"盒", 19.9, 72},
};

// Items only the later list has.
const Item kNewItems[] = {
    {u"BG-1031", u"中性笔芯", u"0.5mm 黑色", u"支", 1.2, 2400},
    {u"BG-1032", u"资料册", u"A4 60页", u"本", 14.5, 90},
    {u"BG-1033", u"桌面日历", u"2025年", u"个", 12.8, 150},
};

void Put(pelsora::TDezeDataGrid& grid, int row, const Item& item) {
    grid.Cells(1, row).SetAsString(item.code);
    grid.Cells(2, row).SetAsString(item.name);
    grid.Cells(3, row).SetAsString(item.size);
    grid.Cells(4, row).SetAsString(item.unit);
    grid.Cells(5, row).SetAsFloat(item.price);
    grid.Cells(6, row).SetAsInteger(item.stock);
}

void Header(pelsora::TDezeDataGrid& grid) {
    const char16_t* titles[] = {u"编号", u"品名", u"规格", u"单位", u"单价", u"库存"};
    grid.SetRowCount(2);
    grid.SetColCount(7);
    const int widths[] = {80, 90, 110, 50, 70, 70};
    for (int c = 1; c <= 6; ++c) {
        grid.Cells(c, 1).SetAsString(titles[c - 1]);
        grid.SetColWidth(c, widths[c - 1]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_examples OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        // The stock list as it was.
        pelsora::TDezeDataGrid before;
        Header(before);
        int row = 2;
        for (const Item& item : kItems)
            Put(before, row++, item);
        pelsora::SaveToXls(before, dir + "/stock_begin.xls", u"库存");

        // The later list: two items gone, some prices and quantities changed, a name corrected,
        // three new items at the end.
        pelsora::TDezeDataGrid after;
        Header(after);
        row = 2;
        for (const Item& original : kItems) {
            Item item = original;
            const std::u16string code = item.code;
            if (code == u"BG-1011" || code == u"BG-1024")
                continue;
            if (code == u"BG-1005")
                item.price = 7.2;
            if (code == u"BG-1016")
                item.price = 42;
            if (code == u"BG-1021")
                item.price = 27.5;
            if (code == u"BG-1003")
                item.stock = 1850;
            if (code == u"BG-1013")
                item.stock = 1320;
            if (code == u"BG-1028")
                item.stock = 60;
            if (code == u"BG-1019")
                item.name = u"固体胶";
            Put(after, row++, item);
        }
        for (const Item& item : kNewItems)
            Put(after, row++, item);
        pelsora::SaveToXls(after, dir + "/stock_end.xls", u"库存");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_examples: %s\n", e.what());
        return 1;
    }
    return 0;
}
