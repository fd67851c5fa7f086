#include "platform/program_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pelsora {
namespace fs = std::filesystem;

namespace {

// An XDG base folder: the variable when it holds an absolute path (the XDG rule: relative values are
// ignored), otherwise HOME/fallback.
std::string XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallback;
}

bool IsRunFolder(const std::string& programDir) {
    std::error_code ec;
    const bool ownFiles =
        fs::exists(programDir + "/baseset.con", ec) || fs::exists(programDir + "/Pelsora.con", ec);
    // The rights the program acts with (its effective IDs), which are the ones its writes will meet.
    return ownFiles && ::faccessat(AT_FDCWD, programDir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Copies what is missing from the shipped folder into the user's: existing files stay as they are.
void FillFromShared(const fs::path& shared, const fs::path& data) {
    std::error_code ec;
    if (!fs::is_directory(shared, ec))
        return;
    for (auto it = fs::recursive_directory_iterator(shared, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path target = data / it->path().lexically_relative(shared);
        std::error_code step;
        if (it->is_directory(step)) {
            fs::create_directories(target, step);
        } else if (!fs::exists(target, step)) {
            fs::copy_file(it->path(), target, step);
            // The shipped files are read-only; the user's copies are the user's to change.
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                            step);
        }
    }
}

}  // namespace

std::string ProgramDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return ".";
    std::string path = exe.string();
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string SharedDataDirectory(const std::string& programDir) {
    return (fs::path(programDir).parent_path() / "share" / "pelsora").lexically_normal().string();
}

TDataFolders DataFolders(const std::string& programDir) {
    TDataFolders folders;
    if (IsRunFolder(programDir)) {
        folders.Data = programDir;
        return folders;
    }
    folders.PerUser = true;
    folders.Data = XdgFolder("XDG_DATA_HOME", ".local/share") + "/pelsora";
    folders.Config = XdgFolder("XDG_CONFIG_HOME", ".config") + "/pelsora";
    std::error_code ec;
    fs::create_directories(folders.Data, ec);
    fs::create_directories(folders.Config, ec);
    if (!fs::exists(folders.Data + "/Pelsora.con", ec))
        FillFromShared(SharedDataDirectory(programDir), folders.Data);
    return folders;
}

}  // namespace pelsora
