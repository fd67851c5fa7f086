#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "cli/compare_cli.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"
#include "support/test_files.h"
#include "support/workbench_state.h"

namespace pelsora::testing {

using test::TempDir;

// Writes the settings template "baseset.con" into dir, as the build does next to the programs.
inline void WriteTemplate(const std::string& dir) {
    TDezeDataGrid grid;
    BuildSettingsTemplate(grid);
    SaveToFile(grid, dir + "/baseset.con", 1);
}

// A program directory holding only the settings template, made once per test process.
inline const std::string& TemplateDir() {
    static TempDir dir("pelsora-template");
    static bool written = (WriteTemplate(dir.Path()), true);
    (void)written;
    return dir.Path();
}

// A workbench as a configuration leaves it before its panes are filled: the settings sheet reset, a
// configuration id and file names (not opened); differences marked red, rows without a partner blue,
// equal cells left white.
inline void StartConfiguration(Workbench& wb) {
    wb.Settings().ResetSettings();
    test::WritableState(wb).ConId = "20240101001";
    wb.SetFileName(Pane::File1, "a.xls");
    wb.SetFileName(Pane::File2, "b.xls");
    wb.SettingsGrid().Cells(2, 8).SetColor(0x000000FF);
    wb.SettingsGrid().Cells(2, 9).SetColor(0x00FF0000);
    wb.SettingsGrid().Cells(2, 10).SetColor(kColorWhite);
}

// A column pair row added to the settings sheet ("增加比较行") and filled: file 1's column, file 2's
// column (as "2-B") and the action.
inline void AddPair(Workbench& wb, const std::u16string& col1, const std::u16string& col2,
                    const std::u16string& action) {
    wb.Settings().AddPairRow();
    const int row = wb.SettingsGrid().RowCount() - 1;
    wb.SettingsGrid().Cells(1, row).SetAsString(col1);
    wb.SettingsGrid().Cells(2, row).SetAsString(col2);
    wb.SettingsGrid().Cells(3, row).SetAsString(action);
}

inline std::string DataFile(const std::string& name) {
    return std::string(PELSORA_TEST_DATA) + "/" + name;
}

inline bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What pelsora-cli compare, run in this process over the template, says and returns.
struct CompareRun {
    int exit;
    std::string out, err;
};
inline CompareRun RunCompare(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int exit = RunCompareCli(args, TemplateDir(), out, err);
    return {exit, out.str(), err.str()};
}

}  // namespace pelsora::testing
