// A keyed comparison of two workbooks written by xlwt from generated tables whose differences are known:
// B is A with some rows changed in one to three cells, some rows deleted and some added, all shuffled.
// The truth files list them: changed rows with their columns, rows only in A, rows only in B.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "app/workbench.h"
#include "app_env.h"
#include "compare/run_record.h"
#include "compare/run_report.h"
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

// Configuration 000001 compares A with B by the two key columns and colours every differing value
// of columns 3 to 20 in file 1; B's rows without a partner are appended to A.
void SaveConfiguration(const TempDir& dir, const std::string& file2 = "app/keyed_pair/B.xls") {
    WriteTemplate(dir.Path());
    ConfigDatabase db = ConfigDatabase::Create(dir.File("Pelsora.con"));
    ConfigRecord r;
    r.Name = "generated pair";
    r.File1.Name = DataFile("app/keyed_pair/A.xls");
    r.File2.Name = DataFile(file2);
    r.Mode = u"列式比较";
    r.File1.FirstRow = TSetupNumber::Of(2);  // row 1 holds the column names
    r.File1.LastRow = TSetupNumber::Of(601);
    r.File2.FirstRow = TSetupNumber::Of(2);
    r.File2.LastRow = TSetupNumber::Of(601);
    r.File1.Key1 = r.File2.Key1 = TSetupNumber::Of(1);
    r.File1.Key2 = r.File2.Key2 = TSetupNumber::Of(2);
    r.Colors.Differ = kDiffer;
    r.Colors.NoPartner = kNoPartner;
    r.Colors.Same = kColorWhite;
    for (int c = 3; c <= 20; ++c) {
        std::string ref = std::to_string(c) + "-" + Utf16ToUtf8(ColumnRefName(c));
        r.Pairs.push_back(
            {TColumnRef::Parse(Utf8ToUtf16(ref)), TColumnRef::Parse(Utf8ToUtf16(ref)), u"文件1设置颜色"});
    }
    db.SaveConfig("000001", r);
}

// File 2 as .xls, and as the .xlsx LibreOffice made of it: the comparison of an .xls file with an
// .xlsx file marks the same cells.
class KeyedPairFile2 : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyedPairFile2, MarksExactlyTheChangedCellsAndTheRowsWithoutPartner) {
    TempDir dir;
    SaveConfiguration(dir, GetParam());
    ScriptedUi ui;
    Workbench wb(ui, dir.Path());
    ASSERT_TRUE(wb.StartUp());
    wb.Configs().LoadConfig("000001");
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();

    TDezeDataGrid& a = wb.Grid(Pane::File1);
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

INSTANTIATE_TEST_SUITE_P(Formats, KeyedPairFile2,
                         ::testing::Values("app/keyed_pair/B.xls", "xlsx/keyed_pair_B.xlsx"),
                         [](const auto& instance) {
                             return std::string(instance.index == 0 ? "Xls" : "Xlsx");
                         });

// The fields of CSV lines (quoted fields may hold commas and quotes; no line breaks in this data).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.emplace_back();
            else
                fields.back() += c;
        }
        lines.push_back(fields);
    }
    return lines;
}

struct ComparedPair {
    TempDir dir;
    ScriptedUi ui;
    std::unique_ptr<Workbench> wb;

    ComparedPair() {
        SaveConfiguration(dir);
        wb = std::make_unique<Workbench>(ui, dir.Path());
        EXPECT_TRUE(wb->StartUp());
        wb->Configs().LoadConfig("000001");
        wb->Compare();
        EXPECT_TRUE(ui.Messages.empty());
    }
};

TEST(KeyedPair, RecordSummaryAndCsvReportListExactlyTheKnownChanges) {
    ComparedPair run;
    Workbench& wb = *run.wb;
    const TRunRecord* record = wb.Results().LastRun();
    ASSERT_NE(record, nullptr);
    // The window is told once to show the summary, after it was told of the run's new state.
    ASSERT_EQ(run.ui.Summaries.size(), 1u);
    EXPECT_GT(run.ui.Summaries[0], 0);
    EXPECT_EQ(wb.Results().SummaryText().Chinese().rfind("比较方式：列式比较\n", 0), 0u);

    // (key 1, key 2, column letters) of the changed cells; keys of the rows only in A and only in B.
    std::set<std::tuple<std::string, std::string, std::string>> expectedChanged;
    std::set<std::string> changedRows;
    for (const auto& f : ReadTruth("truth_changed.txt")) {
        std::stringstream cols(f[2]);
        std::string c;
        while (cols >> c)
            expectedChanged.insert({f[0], f[1], Utf16ToUtf8(ColumnRefName(std::stoi(c.substr(1))))});
        changedRows.insert(f[0] + "," + f[1]);
    }
    std::set<Key> onlyA, onlyB;
    for (const auto& f : ReadTruth("truth_onlyA.txt"))
        onlyA.insert({f[0], f[1]});
    for (const auto& f : ReadTruth("truth_onlyB.txt"))
        onlyB.insert({f[0], f[1]});

    const TRunSummary& s = record->Summary();
    EXPECT_EQ(s.Rows1, 600);
    EXPECT_EQ(s.Rows2, 600);
    EXPECT_EQ(s.MatchedRows1, 600 - static_cast<int>(onlyA.size()));
    EXPECT_EQ(s.MatchedRows2, 600 - static_cast<int>(onlyB.size()));
    EXPECT_EQ(s.RowsWithDifferences, static_cast<int>(changedRows.size()));
    EXPECT_EQ(s.DifferentCells, static_cast<int>(expectedChanged.size()));
    EXPECT_EQ(s.OnlyIn1, static_cast<int>(onlyA.size()));
    EXPECT_EQ(s.OnlyIn2, static_cast<int>(onlyB.size()));
    EXPECT_EQ(s.AppendedTo1, static_cast<int>(onlyB.size()));
    EXPECT_EQ(s.AppendedTo2, 0);

    const std::string path = run.dir.File("report.csv");
    wb.Results().ExportReport(path);
    ASSERT_TRUE(run.ui.Messages.empty()) << run.ui.Messages.front();
    const std::string csv = ReadAll(path);
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    // The heading's lines, an empty line, then the table.
    const size_t table = csv.find("\r\n\r\nkind,");
    ASSERT_NE(table, std::string::npos);
    const auto heading = ParseCsv(csv.substr(3, table + 2 - 3));
    ASSERT_EQ(heading.size(), 8u);
    EXPECT_EQ(heading[7], (std::vector<std::string>{"差异处数", std::to_string(onlyA.size() + onlyB.size() +
                                                                               expectedChanged.size())}));
    EXPECT_EQ(heading[0], (std::vector<std::string>{"文件1", DataFile("app/keyed_pair/A.xls")}));
    EXPECT_EQ(heading[4], (std::vector<std::string>{"配置", "generated pair（000001）"}));
    const auto lines = ParseCsv(csv.substr(table + 4));
    ASSERT_FALSE(lines.empty());
    // The fields scripts read, then the titles of a changed cell, a column per compared column pair and
    // the shown texts of a changed cell.
    ASSERT_EQ(lines[0].size(), 11u + 18u + 2u);
    EXPECT_EQ(std::vector<std::string>(lines[0].begin(), lines[0].begin() + 11),
              (std::vector<std::string>{"kind", "row1", "row2", "key1", "key2", "col1", "col2", "text1",
                                        "text2", "title1", "title2"}));
    std::set<std::tuple<std::string, std::string, std::string>> changed;
    std::set<Key> only1, only2, appended;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto& l = lines[i];
        ASSERT_EQ(l.size(), lines[0].size()) << i;
        if (l[0] == "changed") {
            changed.insert({l[3], l[4], l[5]});
            EXPECT_EQ(l[5], l[6]);
            // The texts are those of the two panes' cells (the run only coloured them).
            const int col = l[5][0] - 'A' + 1;  // columns 3 to 20 have one letter
            EXPECT_EQ(l[7], Utf16ToUtf8(wb.Grid(Pane::File1).Cells(col, std::stoi(l[1])).AsString())) << i;
            EXPECT_EQ(l[8], Utf16ToUtf8(wb.Grid(Pane::File2).Cells(col, std::stoi(l[2])).AsString())) << i;
            EXPECT_NE(l[7], l[8]);
        } else if (l[0] == "only_in_1") {
            only1.insert({l[3], l[4]});
        } else if (l[0] == "only_in_2") {
            only2.insert({l[3], l[4]});
        } else if (l[0] == "appended_to_1") {
            appended.insert({l[3], l[4]});
            EXPECT_EQ(Utf16ToUtf8(wb.Grid(Pane::File1).Cells(1, std::stoi(l[1])).AsString()), l[3]);
        } else {
            ADD_FAILURE() << "unexpected kind " << l[0];
        }
    }
    EXPECT_EQ(changed, expectedChanged);
    EXPECT_EQ(only1, onlyA);
    EXPECT_EQ(only2, onlyB);
    EXPECT_EQ(appended, onlyB);
}

// The places the report's lines give in the panes, in its order: a changed cell in both panes, a row
// without a partner at its first key column in its pane and, for rows of B, at the row appended to A.
using Places = std::pair<std::pair<int, int>, std::pair<int, int>>;  // (col, row) in A, in B; row 0: none
std::vector<Places> ReportPlaces(Workbench& wb, const std::string& csvPath) {
    wb.Results().ExportReport(csvPath);
    const std::string csv = ReadAll(csvPath);
    const auto lines = ParseCsv(csv.substr(csv.find("\r\n\r\nkind,") + 4));
    auto column = [](const std::string& letters) {
        int col = 0;
        for (char c : letters)
            col = col * 26 + (c - 'A' + 1);
        return col;
    };
    std::vector<Places> places;
    std::map<int, size_t> ofRowInB;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto& l = lines[i];
        if (l[0] == "changed")
            places.push_back({{column(l[5]), std::stoi(l[1])}, {column(l[6]), std::stoi(l[2])}});
        else if (l[0] == "only_in_1")
            places.push_back({{1, std::stoi(l[1])}, {0, 0}});
        else if (l[0] == "only_in_2") {
            ofRowInB[std::stoi(l[2])] = places.size();
            places.push_back({{0, 0}, {1, std::stoi(l[2])}});
        } else if (l[0] == "appended_to_1")
            places[ofRowInB.at(std::stoi(l[2]))].first = {1, std::stoi(l[1])};
    }
    return places;
}

std::pair<int, int> Current(const TDezeDataGrid& g) {
    return {g.Selection().CurCol, g.Selection().CurRow};
}

// "差异 k / n" counts what the summary, the status bar and every report count: one stop per changed
// cell and one per row without a partner (B's rows appended to A are the same stops again), however
// many cells of such a row carry the no-partner colour. Each stop shows its cells in both panes.
TEST(KeyedPair, NextDifferenceVisitsTheStopsThatTheSummaryAndEveryReportCount) {
    ComparedPair run;
    Workbench& wb = *run.wb;
    const auto places = ReportPlaces(wb, run.dir.File("r.csv"));
    const size_t known = ReadTruth("truth_onlyA.txt").size() + ReadTruth("truth_onlyB.txt").size() +
                         static_cast<size_t>(wb.Results().LastRun()->Summary().DifferentCells);
    ASSERT_EQ(places.size(), known);
    const std::string n = std::to_string(known);
    EXPECT_EQ(wb.State().StatusText[2].Chinese(), "差异 0 / " + n);
    EXPECT_NE(wb.State().StatusText[1].Chinese().find("，共 " + n + " 处，"), std::string::npos)
        << wb.State().StatusText[1].Chinese();
    EXPECT_NE(wb.Results().SummaryText().Chinese().find("差异处数：" + n + "\n"), std::string::npos);
    wb.Results().ExportReport(run.dir.File("r.json"));
    EXPECT_NE(ReadAll(run.dir.File("r.json")).find("\"stops\":" + n + ","), std::string::npos);
    wb.Results().ExportReport(run.dir.File("r.html"));
    EXPECT_NE(ReadAll(run.dir.File("r.html")).find("<tr><th>差异处数</th><td>" + n + "</td></tr>"),
              std::string::npos);

    TDezeDataGrid &a = wb.Grid(Pane::File1), &b = wb.Grid(Pane::File2);
    a.SetCurCell(1, 1);
    b.SetCurCell(1, 1);
    for (size_t k = 0; k < places.size(); ++k) {
        wb.Results().NextDifference(Pane::File1);
        ASSERT_EQ(wb.State().StatusText[2].Chinese(), "差异 " + std::to_string(k + 1) + " / " + n);
        if (places[k].first.second > 0) {
            ASSERT_EQ(Current(a), places[k].first) << k;
        }
        if (places[k].second.second > 0) {
            ASSERT_EQ(Current(b), places[k].second) << k;
        }
    }
    // Past the last stop the walk starts again from the first, and back.
    wb.Results().NextDifference(Pane::File1);
    EXPECT_EQ(Current(a), places.front().first);
    EXPECT_EQ(wb.State().StatusText[2].Chinese(), "差异 1 / " + n);
    wb.Results().PreviousDifference(Pane::File1);
    EXPECT_EQ(wb.State().StatusText[2].Chinese(), "差异 " + n + " / " + n);
    EXPECT_EQ(Current(a), places.back().first) << "B's last row without a partner, appended to A";
    EXPECT_EQ(Current(b), places.back().second);
    EXPECT_TRUE(run.ui.Messages.empty());
}

TEST(KeyedPair, NavigationFollowsThePaneAfterPruningAndReload) {
    ComparedPair run;
    Workbench& wb = *run.wb;
    TDezeDataGrid& a = wb.Grid(Pane::File1);
    const auto places = ReportPlaces(wb, run.dir.File("r.csv"));
    std::vector<std::string> appendedKeys;
    for (int r = 602; r < a.RowCount(); ++r)
        appendedKeys.push_back(Utf16ToUtf8(a.Cells(1, r).AsString()));
    // Removing the marked rows of the range leaves the appended rows, now higher up; the changed cells
    // stay stops, seen in file 2 only; A's rows without a partner are gone.
    wb.Panes().PruneRows(Pane::File1, true);
    const int onlyA = wb.Results().LastRun()->Summary().OnlyIn1;
    const std::string n = std::to_string(places.size() - static_cast<size_t>(onlyA));
    EXPECT_EQ(wb.State().StatusText[2].Chinese(), "差异 0 / " + n);
    std::vector<std::string> visited;
    a.SetCurCell(1, 1);
    for (size_t i = 0; i + onlyA < places.size(); ++i) {
        const auto before = Current(a);
        wb.Results().NextDifference(Pane::File1);
        if (Current(a) != before)
            visited.push_back(Utf16ToUtf8(a.Cells(1, a.Selection().CurRow).AsString()));
    }
    EXPECT_EQ(visited, appendedKeys);

    // A reloaded pane holds other rows: the run went with the rows it compared, and neither cursor moves.
    EXPECT_TRUE(run.ui.Messages.empty());
    const auto cursor2 = Current(wb.Grid(Pane::File2));
    wb.Panes().LoadWorkbook(Pane::File1, DataFile("app/keyed_pair/A.xls"), 0);
    EXPECT_EQ(wb.Results().LastRun(), nullptr);
    a.SetCurCell(3, 7);
    wb.Results().NextDifference(Pane::File1);
    EXPECT_EQ(Current(a), std::pair(3, 7));
    EXPECT_EQ(Current(wb.Grid(Pane::File2)), cursor2);
    EXPECT_EQ(run.ui.Messages, std::vector<std::string>{kMsgNoRun});
}

// The dialog suggests a name beside file 1; the report names the run's files, sheets, configuration
// and time at its top, and a message says where it was written.
TEST(KeyedPair, ExportReportWritesTheFormatOfTheChosenNameAndSaysWhere) {
    struct Case {
        const char* name;
        const char* answer;  // the file name given in the save dialog
        const char* written;
        const char* starts;
    };
    const Case cases[] = {
        {"no extension gives html", "report", "report.html", "<!DOCTYPE html>"},
        {"csv", "r.csv", "r.csv", "\xEF\xBB\xBF文件1,"},
        {"json", "r.json", "r.json", "{\"version\":4,\"heading\":{\"file1\":"},
    };
    struct FixedClock : Clock {
        std::tm Now() const override {
            std::tm t{};
            t.tm_year = 2026 - 1900;
            t.tm_mon = 5;
            t.tm_mday = 1;
            t.tm_hour = 9;
            t.tm_min = 30;
            return t;
        }
    } clock;
    TempDir dir;
    SaveConfiguration(dir);
    ScriptedUi ui;
    Workbench wb(ui, dir.Path());
    ASSERT_TRUE(wb.StartUp());
    wb.SetClock(clock);
    wb.Configs().LoadConfig("000001");
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty());
    wb.SetFileName(Pane::File1, "changed afterwards.xls");  // the report names what the run compared
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Messages.clear();
        ui.SavePresets.clear();
        ui.FileAnswers.push_back(dir.File(c.answer));
        wb.Results().ExportReport();
        EXPECT_EQ(ui.SavePresets, std::vector<std::string>{DataFile("app/keyed_pair/A_差异报告.html")});
        const std::string report = ReadAll(dir.File(c.written));
        EXPECT_EQ(report.rfind(c.starts, 0), 0u);
        for (const std::string& named :
             {DataFile("app/keyed_pair/A.xls"), DataFile("app/keyed_pair/B.xls"), wb.State().SheetNames[0][0],
              std::string("generated pair"), std::string("000001"), std::string("2026-06-01 09:30:00")})
            EXPECT_NE(report.find(named), std::string::npos) << named;
        EXPECT_EQ(ui.Messages, std::vector<std::string>{ReportWrittenMessage(dir.File(c.written)).Chinese()});
    }
    ui.Messages.clear();
    ui.FileAnswers.push_back(dir.File("r.txt"));
    wb.Results().ExportReport();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"差异报告只能保存为 .html、.csv 或 .json 文件"});
    EXPECT_FALSE(Exists(dir.File("r.txt")));
}

TEST(KeyedPair, NoRunNoReportNoNavigation) {
    TempDir dir;
    SaveConfiguration(dir);
    ScriptedUi ui;
    Workbench wb(ui, dir.Path());
    ASSERT_TRUE(wb.StartUp());
    wb.Results().NextDifference(Pane::File1);
    wb.Results().ExportReport();
    EXPECT_EQ(ui.Messages, (std::vector<std::string>{kMsgNoRun, kMsgNoRun}));
    EXPECT_EQ(wb.Results().LastRun(), nullptr);
    EXPECT_EQ(wb.Results().SummaryText().Chinese(), "");
}

}  // namespace
