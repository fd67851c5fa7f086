#pragma once
#include <string>

namespace pelsora {

// The directory of the running executable, without a trailing "/".
std::string ProgramDirectory();

// Where the program keeps the files it writes. A program run from a folder of its own (the build's
// bin/, a portable copy: the folder holds "baseset.con" or "Pelsora.con" and can be written) keeps
// them next to itself. An installed program (/usr/bin/pelsora, whose folder holds neither or cannot
// be written) keeps them per user under the XDG folders.
struct TDataFolders {
    // Pelsora.con, the settings template baseset.con and the demo workbooks (examples/).
    std::string Data;
    // The window's own settings (size, position, splitters, recent files); empty when the program
    // runs from its own folder, where the desktop's default place for them stays in use.
    std::string Config;
    bool PerUser = false;
};

// The folders for a program in programDir. Per user: $XDG_DATA_HOME/pelsora (~/.local/share/pelsora)
// and $XDG_CONFIG_HOME/pelsora (~/.config/pelsora), both made when missing; a data folder without
// "Pelsora.con" gets the shipped files (the demo database, the template, the example workbooks) from
// programDir/../share/pelsora, without replacing any file the user has. Never throws: a folder that
// cannot be made or filled shows up later as the missing file it leaves.
TDataFolders DataFolders(const std::string& programDir);

// The shipped, read-only files of an installed program: programDir/../share/pelsora.
std::string SharedDataDirectory(const std::string& programDir);

}  // namespace pelsora
