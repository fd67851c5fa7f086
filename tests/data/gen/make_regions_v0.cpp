// Makes tests/data/app/regions_v0: two workbooks of the same price list (file 2 two rows longer, a
// column wider, with a few changed cells), a configuration database of region comparisons as the
// program wrote them before rows could be aligned, and the panes each comparison gave then.
//   make_regions_v0 OUTPUT_DIR
// Run it with a build of that program; the tests read what it wrote. Configurations:
//   000001  both regions given in full, of the same size                      颜色标示
//   000002  file 2 gives only its top-left cell (last column 0)               比对并标色
//   000003  file 2 gives only its top-left cell in column 1 (last column 0)   更改并标色
//   000004  file 2's region two rows longer                                   颜色标示
//   000005  file 2's region a column narrower                                 比对并标色
//   000006  file 2's last row before its first, at another top-left cell      直接更改
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "config/config_db.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"
#include "platform/codepage.h"
#include "support/pane_listing.h"
#include "xlsio/grid_entry.h"

using namespace pelsora;

namespace {

class NoAnswers : public UiPort {
  public:
    std::vector<std::string> Shown;
    void ShowMessage(const TText& text) override { Shown.push_back(text.Chinese()); }
    std::optional<std::string> OpenFileDialog(const TText&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFileDialog(const TText&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<TColor> PickColor(TColor) override { return std::nullopt; }
    void StateChanged() override {}
    void ProcessMessages() override {}
};

std::u16string U(const std::string& s) {
    return Utf8ToUtf16(s);
}

// Title row 1, items from row 2: 编号, 名称, 数量, 单价, 备注 (and 产地 in file 2).
void FillList(TDezeDataGrid& g, int items, bool second) {
    g.SetRowCount(items + 2);
    g.SetColCount(second ? 7 : 6);
    const char* titles[] = {"编号", "名称", "数量", "单价", "备注", "产地"};
    for (int c = 1; c <= (second ? 6 : 5); ++c)
        g.Cells(c, 1).SetAsString(U(titles[c - 1]));
    const char* names[] = {"签字笔", "订书机", "胶棒", "便签", "文件夹", "回形针"};
    for (int i = 1; i <= items; ++i) {
        const int r = i + 1;
        char key[8];
        std::snprintf(key, sizeof key, "A%03d", i);
        g.Cells(1, r).SetAsString(U(key));
        g.Cells(2, r).SetAsString(U(std::string(names[i % 6]) + std::to_string(i)));
        g.Cells(3, r).SetAsInteger(i * 10 + (second && i % 4 == 0 ? 1 : 0));
        g.Cells(4, r).SetAsFloat(1.5 * i + (second && i == 7 ? 0.25 : 0));
        g.Cells(5, r).SetAsString(second && i == 3 ? u"停产" : u"");
        if (second)
            g.Cells(6, r).SetAsString(i % 2 ? u"上海" : u"广州");
    }
}

ConfigRecord Region(const char* name, const char* action) {
    ConfigRecord r;
    r.Name = name;
    r.File1.Name = "A.xls";
    r.File2.Name = "B.xls";
    r.Mode = u"区域比较";
    r.RegionAction = U(action);
    r.File1.FirstRow = TSetupNumber::Of(2);
    r.File1.LastRow = TSetupNumber::Of(11);
    r.File1.Key1 = TSetupNumber::Of(2);
    r.File1.Key2 = TSetupNumber::Of(5);
    r.File2.FirstRow = TSetupNumber::Of(2);
    r.File2.LastRow = TSetupNumber::Of(11);
    r.File2.Key1 = TSetupNumber::Of(2);
    r.File2.Key2 = TSetupNumber::Of(5);
    r.Colors.Differ = 0x000000FF;
    r.Colors.NoPartner = 0x0000FF00;
    r.Colors.Same = 0x0098F887;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_regions_v0 OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    TDezeDataGrid a, b;
    FillList(a, 10, false);
    FillList(b, 12, true);
    SaveToXls(a, dir + "/A.xls", u"清单");
    SaveToXls(b, dir + "/B.xls", u"清单");

    std::vector<std::pair<std::string, ConfigRecord>> configs;
    configs.emplace_back("000001", Region("同样大小", "颜色标示"));
    {
        ConfigRecord r = Region("文件2只给左上角", "比对并标色");
        r.File2.Key2 = TSetupNumber::Of(0);
        configs.emplace_back("000002", r);
    }
    {
        ConfigRecord r = Region("文件2只给第1列的左上角", "更改并标色");
        r.File2.Key1 = TSetupNumber::Of(1);
        r.File2.Key2 = TSetupNumber::Of(0);
        configs.emplace_back("000003", r);
    }
    {
        ConfigRecord r = Region("文件2多两行", "颜色标示");
        r.File2.LastRow = TSetupNumber::Of(13);
        configs.emplace_back("000004", r);
    }
    {
        ConfigRecord r = Region("文件2少一列", "比对并标色");
        r.File2.Key2 = TSetupNumber::Of(4);
        configs.emplace_back("000005", r);
    }
    {
        ConfigRecord r = Region("文件2终止行在起始行之前", "直接更改");
        r.File2.FirstRow = TSetupNumber::Of(3);
        r.File2.LastRow = TSetupNumber::Of(1);
        r.File2.Key1 = TSetupNumber::Of(3);
        r.File2.Key2 = TSetupNumber::Of(6);
        configs.emplace_back("000006", r);
    }
    std::filesystem::remove(dir + "/Pelsora.con");
    {
        ConfigDatabase db = ConfigDatabase::Create(dir + "/Pelsora.con");
        db.PutCounter("pzid", "6", "", 6, "");
        for (const auto& [id, r] : configs)
            db.SaveConfig(id, r);
    }

    // The panes after each comparison, through the window's commands.
    TDezeDataGrid layout;
    BuildSettingsTemplate(layout);
    SaveToFile(layout, dir + "/baseset.con", 1);
    int failed = 0;
    for (const auto& [id, r] : configs) {
        NoAnswers ui;
        Workbench wb(ui, dir);
        if (!wb.StartUp())
            return 1;
        wb.Configs().LoadConfig(id);
        wb.Compare();
        for (const std::string& m : ui.Shown)
            std::fprintf(stderr, "%s: %s\n", id.c_str(), m.c_str());
        failed += ui.Shown.empty() ? 0 : 1;
        std::ofstream(dir + "/after_" + id + "_1.txt", std::ios::binary)
            << test::PaneListing(wb.Grid(Pane::File1));
        std::ofstream(dir + "/after_" + id + "_2.txt", std::ios::binary)
            << test::PaneListing(wb.Grid(Pane::File2));
    }
    std::filesystem::remove(dir + "/baseset.con");
    return failed == 0 ? 0 : 1;
}
