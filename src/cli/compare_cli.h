#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace pelsora {

// pelsora-cli compare --db Pelsora.con --config ID [--save1 F] [--save2 F] [--dump1 F.json]
// [--dump2 F.json]: loads the configuration as the configuration menu does, runs the compare command,
// then saves or dumps the panes and prints a one-line summary on out. The messages the window would
// show go to err and end the run with exit code 1; so do bad arguments (with the usage).
// args are the arguments after "compare"; the settings template is read from programDir.
int RunCompareCli(const std::vector<std::string>& args, const std::string& programDir, std::ostream& out,
                  std::ostream& err);

}  // namespace pelsora
