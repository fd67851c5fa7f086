// Region configurations stored before rows could be aligned (tests/data/app/regions_v0, made by
// tests/data/gen/make_regions_v0.cpp with the program of then), with the panes each comparison gave
// then: they compare exactly as they did, in the window and in pelsora-cli. The window asks only where
// both regions are given in full and differ in size; pelsora-cli goes on there as the configuration
// says and tells the note on one line, or stops with --strict.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/workbench.h"
#include "app_env.h"
#include "cli/compare_cli.h"
#include "cli/grid_text.h"
#include "scripted_ui.h"
#include "support/pane_listing.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

struct StoredRegion {
    const char* id;
    const char* what;
    TRegionSizesQuestion sizes;  // what the window asks; empty: nothing
};

// File 1's region: rows 2..11, columns 2..5 (10 × 4) in every configuration.
const StoredRegion kStored[] = {
    {"000001", "both regions of the same size", {}},
    {"000002", "file 2 gives only its top-left cell", {}},
    {"000003", "file 2 gives only its top-left cell, in column 1", {}},
    {"000004", "file 2's region two rows longer", RegionSizesQuestion(10, 4, 12, 4)},
    {"000005", "file 2's region a column narrower", RegionSizesQuestion(10, 4, 10, 3)},
    {"000006", "file 2's last row before its first", {}},
};

class StoredRegions : public ::testing::TestWithParam<StoredRegion> {
  protected:
    StoredRegions() {
        for (const char* f : {"A.xls", "B.xls", "Pelsora.con"})
            std::filesystem::copy_file(DataFile(std::string("app/regions_v0/") + f), dir.File(f));
        WriteTemplate(dir.Path());
    }
    static std::string Before(const std::string& id, int pane) {
        return ReadAll(DataFile("app/regions_v0/after_" + id + "_" + std::to_string(pane) + ".txt"));
    }
    TempDir dir{"pelsora-regions"};
};

TEST_P(StoredRegions, TheWindowComparesAsBeforeAskingOnlyOfRegionsGivenInFullThatDiffer) {
    const StoredRegion& c = GetParam();
    ScriptedUi ui;
    ui.Answers.push_back(0);  // 继续比较, where asked
    Workbench wb(ui, dir.Path());
    ASSERT_TRUE(wb.StartUp());
    wb.Configs().LoadConfig(c.id);
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    EXPECT_EQ(ui.Questions, c.sizes.Question.Empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.sizes.Question.Chinese()});
    EXPECT_EQ(test::PaneListing(wb.Grid(Pane::File1)), Before(c.id, 1));
    EXPECT_EQ(test::PaneListing(wb.Grid(Pane::File2)), Before(c.id, 2));
}

TEST_P(StoredRegions, PelsoraCliComparesAsBeforeAndTellsTheNoteOnOneLine) {
    const StoredRegion& c = GetParam();
    // The window's panes after the run, answered as the configuration says.
    ScriptedUi ui;
    ui.Answers.push_back(0);
    Workbench wb(ui, dir.Path());
    ASSERT_TRUE(wb.StartUp());
    wb.Configs().LoadConfig(c.id);
    wb.Compare();

    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"--db",    dir.File("Pelsora.con"), "--config", c.id,
                                         "--dump1", dir.File("1.json"),      "--dump2",  dir.File("2.json")};
        args.insert(args.end(), extra.begin(), extra.end());
        std::filesystem::remove(dir.File("1.json"));
        std::filesystem::remove(dir.File("2.json"));
        std::ostringstream out, err;
        const int exit = RunCompareCli(args, dir.Path(), out, err);
        return std::make_tuple(exit, out.str(), err.str());
    };
    const auto [exit, out, err] = run({});
    EXPECT_EQ(exit, 0) << err;
    EXPECT_NE(out.find("区域比较"), std::string::npos) << out;
    EXPECT_EQ(err, c.sizes.Note.empty() ? "" : c.sizes.Note + "\n");
    EXPECT_EQ(ReadAll(dir.File("1.json")), GridToJson(wb.Grid(Pane::File1)));
    EXPECT_EQ(ReadAll(dir.File("2.json")), GridToJson(wb.Grid(Pane::File2)));

    // --strict stops where the window asks, before anything is compared or written.
    const auto [strictExit, strictOut, strictErr] = run({"--strict"});
    if (c.sizes.Note.empty()) {
        EXPECT_EQ(strictExit, 0) << strictErr;
        EXPECT_EQ(strictErr, "");
    } else {
        EXPECT_EQ(strictExit, kExitStrictStop);
        EXPECT_EQ(strictOut, "");
        EXPECT_EQ(strictErr, c.sizes.Note + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.File("1.json")));
    }
}

INSTANTIATE_TEST_SUITE_P(RegionsV0, StoredRegions, ::testing::ValuesIn(kStored),
                         [](const ::testing::TestParamInfo<StoredRegion>& p) {
                             return std::string("config_") + p.param.id;
                         });

}  // namespace
