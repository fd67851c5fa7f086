// A keyed comparison of two workbooks written by xlwt from generated tables whose differences are known:
// B is A with some rows changed in one to three cells, some rows deleted and some added, all shuffled.
// The truth files list them: changed rows with their columns, rows only in A, rows only in B.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/workbench.h"
#include "app_env.h"
#include "config/config_db.h"
#include "platform/codepage.h"
#include "scripted_ui.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

constexpr TColor kDiffer = 0x000000FF;
constexpr TColor kNoPartner = 0x0000FF00;

using Key = std::pair<std::string, std::string>;

std::vector<std::vector<std::string>> ReadTruth(const std::string& name) {
    std::ifstream in(DataFile("app/keyed_pair/" + name));
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string f;
        while (std::getline(s, f, ','))
            fields.push_back(f);
        lines.push_back(fields);
    }
    return lines;
}

// File 2 as .xls, and as the .xlsx LibreOffice made of it: the comparison of an .xls file with an
// .xlsx file marks the same cells.
class KeyedPair : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyedPair, MarksExactlyTheChangedCellsAndTheRowsWithoutPartner) {
    TempDir dir;
    WriteTemplate(dir.Path());
    {
        ConfigDatabase db = ConfigDatabase::Create(dir.File("Pelsora.con"));
        ConfigRecord r;
        r.name = "generated pair";
        r.bjwj = DataFile("app/keyed_pair/A.xls");
        r.dzwj = DataFile(GetParam());
        r.bj_type = "列式比较";
        r.bj_row_star = 2;  // row 1 holds the column names
        r.bj_row_end = 601;
        r.dz_row_star = 2;
        r.dz_row_end = 601;
        r.bj_gjzd_1 = r.dz_gjzd_1 = 1;
        r.bj_gjzd_2 = r.dz_gjzd_2 = 2;
        r.color_noeq = kDiffer;
        r.color_noin = kNoPartner;
        r.color_eq = kColorWhite;
        for (int c = 3; c <= 20; ++c) {
            std::string ref = std::to_string(c) + "-" + Utf16ToUtf8(ColumnRefName(c));
            r.pairs.push_back({ref, ref, "文件1设置颜色"});
        }
        db.SaveConfig("000001", r);
    }
    ScriptedUi ui;
    Workbench wb(ui, dir.Path());
    ASSERT_TRUE(wb.StartUp());
    wb.LoadConfig("000001");
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();

    TDezeDataGrid& a = wb.Excel1;
    std::map<Key, int> rowOf;
    for (int r = 2; r <= 601; ++r)
        rowOf[{Utf16ToUtf8(a.Cells(1, r).AsString()), Utf16ToUtf8(a.Cells(2, r).AsString())}] = r;

    std::set<std::pair<int, int>> expectedDiffer;
    for (const auto& f : ReadTruth("truth_changed.txt")) {
        std::stringstream cols(f[2]);
        std::string c;
        while (cols >> c)
            expectedDiffer.insert({rowOf.at({f[0], f[1]}), std::stoi(c.substr(1))});
    }
    std::set<int> expectedAlone;
    for (const auto& f : ReadTruth("truth_onlyA.txt"))
        expectedAlone.insert(rowOf.at({f[0], f[1]}));

    std::set<std::pair<int, int>> differ;
    std::set<int> alone;
    for (int r = 2; r <= 601; ++r) {
        for (int c = 1; c <= 20; ++c) {
            TColor color = a.Cells(c, r).Color();
            if (color == kDiffer)
                differ.insert({r, c});
            if (color == kNoPartner)
                alone.insert(r);
        }
    }
    EXPECT_EQ(differ, expectedDiffer);
    EXPECT_EQ(alone, expectedAlone);

    // The rows only in B are appended to A with their keys, in the no-partner colour.
    std::set<Key> appended, expectedAppended;
    for (int r = 602; r < a.RowCount(); ++r) {
        appended.insert({Utf16ToUtf8(a.Cells(1, r).AsString()), Utf16ToUtf8(a.Cells(2, r).AsString())});
        EXPECT_EQ(a.Cells(1, r).Color(), kNoPartner);
    }
    for (const auto& f : ReadTruth("truth_onlyB.txt"))
        expectedAppended.insert({f[0], f[1]});
    EXPECT_EQ(appended, expectedAppended);
}

INSTANTIATE_TEST_SUITE_P(File2, KeyedPair,
                         ::testing::Values("app/keyed_pair/B.xls", "xlsx/keyed_pair_B.xlsx"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Xls" : "Xlsx"); });

}  // namespace
