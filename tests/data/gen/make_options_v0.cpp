// Makes tests/data/app/options_v0: two workbooks of the same 30-item list, the second one re-typed with
// the noise of another program (full-width and lower-case keys, an ideographic space, upper-case and
// full-width names, NBSP, numbers as texts with separators, rounding in the seventh decimal) and a few
// real differences; a configuration database and a settings file over them as the program wrote them
// before comparison options existed; and the panes after comparing them then.
//   make_options_v0 OUTPUT_DIR
// Run it with a build of that program; the tests read what it wrote.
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

class FixedAnswers : public UiPort {
  public:
    std::string File;
    std::vector<std::string> Shown;
    void ShowMessage(const TText& text) override { Shown.push_back(text.Chinese()); }
    std::optional<std::string> OpenFileDialog(const TText&, const std::string&, const std::string&) override {
        return File;
    }
    std::optional<std::string> SaveFileDialog(const TText&, const std::string&, const std::string&) override {
        return File;
    }
    std::optional<TColor> PickColor(TColor) override { return std::nullopt; }
    void StateChanged() override {}
    void ProcessMessages() override {}
};

std::u16string U(const std::string& s) {
    return Utf8ToUtf16(s);
}

// ASCII letters and digits as their full-width forms (U+FF01..U+FF5E).
std::u16string FullWidth(std::u16string s) {
    for (char16_t& c : s)
        if (c > 0x20 && c < 0x7F)
            c = static_cast<char16_t>(c - 0x20 + 0xFF00);
    return s;
}

std::u16string Upper(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return s;
}

std::string Key(int i) {
    char k[8];
    std::snprintf(k, sizeof k, "K%03d", i);
    return k;
}

std::string Thousands(double v) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f", v);
    std::string s = digits;
    const size_t point = s.find('.');
    for (size_t at = point; at > 3; at -= 3)
        s.insert(at - 3, ",");
    return s;
}

void Titles(TDezeDataGrid& g) {
    const char* titles[] = {"编号", "名称", "数量", "单价", "备注"};
    for (int c = 1; c <= 5; ++c)
        g.Cells(c, 1).SetAsString(U(titles[c - 1]));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_options_v0 OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    const char* names[] = {"Apple", "张三", "Straße", "Ωmega", "Café", "李四", "pear"};

    TDezeDataGrid a, b;
    a.SetRowCount(32);
    a.SetColCount(6);
    b.SetRowCount(32);
    b.SetColCount(6);
    Titles(a);
    Titles(b);
    int rowB = 2;
    for (int i = 1; i <= 30; ++i) {
        const int ra = i + 1;
        const std::u16string name = U(names[i % 7] + std::to_string(i));
        const double price = 1000 + i * 37.5;
        a.Cells(1, ra).SetAsString(U(Key(i)));
        a.Cells(2, ra).SetAsString(name);
        a.Cells(3, ra).SetAsInteger(i * 3);
        if (i % 4 == 2)
            a.Cells(4, ra).SetAsString(U(std::to_string(static_cast<int>(price)) + ".00"));
        else
            a.Cells(4, ra).SetAsFloat(price);
        a.Cells(5, ra).SetAsString(U("备注" + std::to_string(i)));
        if (i >= 29)
            continue;  // only in file 1

        // File 2 lists the items from the last to the first.
        const int rb = 30 - i;
        rowB = std::max(rowB, rb);
        std::u16string key = U(Key(i));
        if (i % 6 == 1)
            key = FullWidth(key);
        else if (i % 6 == 2)
            key[0] = u'k';
        else if (i % 6 == 3)
            key += u'\u3000';
        b.Cells(1, rb).SetAsString(key);

        std::u16string name2 = name;
        if (i % 5 == 0)
            name2 = Upper(name);
        else if (i % 5 == 1)
            name2 = FullWidth(name);
        else if (i % 5 == 2)
            name2.insert(1, u" ");
        else if (i % 5 == 3)
            name2 += u'\u00A0';
        if (i == 8 || i == 23)
            name2 = u"X" + name;  // a real difference
        b.Cells(2, rb).SetAsString(name2);

        b.Cells(3, rb).SetAsInteger(i * 3 + (i == 5 || i == 11 || i == 17 ? 1 : 0));

        if (i == 14)
            b.Cells(4, rb).SetAsFloat(price + 0.5);  // a real difference
        else if (i % 4 == 0)
            b.Cells(4, rb).SetAsFloat(price + 1e-7);
        else if (i % 4 == 1)
            b.Cells(4, rb).SetAsString(U(Thousands(price)));
        else
            b.Cells(4, rb).SetAsFloat(price);

        std::u16string note = U("备注" + std::to_string(i));
        if (i % 7 == 0)
            note = u"\u3000" + note;
        b.Cells(5, rb).SetAsString(note);
    }
    // Two items only in file 2.
    for (int n = 1; n <= 2; ++n) {
        const int rb = 29 + n;
        b.Cells(1, rb).SetAsString(U("N00" + std::to_string(n)));
        b.Cells(2, rb).SetAsString(U("新品" + std::to_string(n)));
        b.Cells(3, rb).SetAsInteger(n);
        b.Cells(4, rb).SetAsFloat(n * 10.0);
        b.Cells(5, rb).SetAsString(u"");
    }
    SaveToXls(a, dir + "/A.xls", u"清单");
    SaveToXls(b, dir + "/B.xls", u"清单");

    std::filesystem::remove(dir + "/Pelsora.con");
    {
        ConfigDatabase db = ConfigDatabase::Create(dir + "/Pelsora.con");
        db.PutCounter("pzid", "1", "", 6, "");
        ConfigRecord r;
        r.Name = "去噪比较";
        r.File1.Name = "A.xls";
        r.File2.Name = "B.xls";
        r.Mode = u"列式比较";
        r.File1.FirstRow = TSetupNumber::Of(2);
        r.File1.LastRow = TSetupNumber::Of(31);
        r.File2.FirstRow = TSetupNumber::Of(2);
        r.File2.LastRow = TSetupNumber::Of(31);
        r.File1.Key1 = r.File2.Key1 = TSetupNumber::Of(1);
        r.Colors.Differ = 0x000000FF;
        r.Colors.NoPartner = 0x0000FF00;
        r.Colors.Same = 0x0098F887;
        r.Pairs = {{TColumnRef::Parse(u"2-B"), TColumnRef::Parse(u"2-B"), u"文件1设置颜色"},
                   {TColumnRef::Parse(u"3-C"), TColumnRef::Parse(u"3-C"), u"文件1比对并设置颜色"},
                   {TColumnRef::Parse(u"4-D"), TColumnRef::Parse(u"4-D"), u"文件1设置颜色"},
                   {TColumnRef::Parse(u"5-E"), TColumnRef::Parse(u"5-E"), u"文件2设置颜色"}};
        db.SaveConfig("000001", r);
    }

    // The settings file and the panes after a comparison, through the window's commands.
    TDezeDataGrid layout;
    BuildSettingsTemplate(layout);
    SaveToFile(layout, dir + "/baseset.con", 1);
    FixedAnswers ui;
    Workbench wb(ui, dir);
    if (!wb.StartUp())
        return 1;
    wb.Configs().LoadConfig("000001");
    ui.File = dir + "/keyed.cong";
    wb.Configs().SaveSettingsFile();
    wb.Compare();
    std::filesystem::remove(dir + "/baseset.con");
    for (const std::string& m : ui.Shown)
        std::fprintf(stderr, "%s\n", m.c_str());
    if (!ui.Shown.empty())
        return 1;
    std::ofstream(dir + "/before_1.txt", std::ios::binary) << test::PaneListing(wb.Grid(Pane::File1));
    std::ofstream(dir + "/before_2.txt", std::ios::binary) << test::PaneListing(wb.Grid(Pane::File2));
    return 0;
}
