#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace pelsora {

// The exit codes of pelsora-cli diff, as diff(1) has them.
constexpr int kDiffSame = 0;
constexpr int kDiffDiffers = 1;
constexpr int kDiffTrouble = 2;

// pelsora-cli diff FILE1 FILE2 [the options of compare but --save1, --save2, --dump1, --dump2 and
// --whole-workbook] [--color auto|always|never]: runs the comparison compare runs (its parser and its
// run, in compare_cli.cpp) and prints the run record for people (TDiffPrinter): every difference, then
// the counts. Nothing is written but a report that --report asks for. Exit code kDiffSame, kDiffDiffers
// or kDiffTrouble (usage, a file that cannot be used: the message on err). Given as git's external diff
// (seven arguments after the options: path, old file, its object name and mode, new file, its object
// name and mode, /dev/null for an added or deleted file), a workbook is compared whole (--all-sheets),
// rows are aligned as git aligns lines unless --key is given, an added or deleted workbook is printed
// row by row, and differences exit with kDiffSame, as git wants of an external diff.
int RunDiffCli(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
               std::ostream& err);

}  // namespace pelsora
