#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace pelsora {

// The exit code of a compare run that found differences when --fail-on-diff asks for it.
constexpr int kExitDifferences = 3;
// The exit code of a run that --strict stopped where the window would ask (regions of different sizes, a
// stored end row short of the data).
constexpr int kExitStrictStop = 4;

// pelsora-cli compare --db Pelsora.con --config ID [--save1 F] [--save2 F] [--dump1 F.json]
// [--dump2 F.json] [--report F.html|F.csv|F.json] [--fail-on-diff] [option flags] [--align-rows]
// [--align-columns]: loads the configuration as the configuration menu does, runs the compare command,
// then saves or dumps the panes, writes the difference report, and prints a one-line summary with the
// run's counts on out, in the desktop's language (cli/said.h). Exit code 0 whether or not differences
// were found; with --fail-on-diff 3 when a cell differed or a row or column had no partner. The messages
// the window would show go to err and end the run with exit code 1; so do bad arguments (with the
// usage). Where the window would ask about regions of different sizes the run goes on as the
// configuration says (file 1's size) and prints the note as one line on err; with --strict it stops
// there with kExitStrictStop. So it does where a stored end row stops short of a file's data: the
// rows as stored are compared. Every path given is taken from the current folder.
// pelsora-cli compare FILE1 FILE2 [--sheet1 N|NAME] [--sheet2 N|NAME] [--header-row R] [--key K[,K] |
// --key auto] [--pairs auto | --pairs "A=B,..."] [--action ACTION] and the flags above but --db and
// --config: the comparison is set up from the files' title rows (TQuickSetupCommands::QuickSetup) as an
// unsaved configuration and then runs, saves, reports and exits exactly as a stored one. The suggested key
// and the titles left without a partner are printed before the summary. args are the arguments after
// "compare"; the settings template is read from dataDir.
int RunCompareCli(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                  std::ostream& err);

// For a process that ends right after RunCompareCli or RunDiffCli (pelsora-cli's main): the panes'
// cells are left to the end of the process instead of being freed one by one.
void LeavePanesToProcessEnd();

}  // namespace pelsora
