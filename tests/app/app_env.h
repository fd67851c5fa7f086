#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"

namespace pelsora::testing {

// A fresh directory under the system's temporary directory, removed with the object. nameHint goes
// into the directory name (spaces and CJK characters included, as program directories may have).
class TempDir {
  public:
    explicit TempDir(const std::string& nameHint = "pelsora-app") {
        std::string pattern = (std::filesystem::temp_directory_path() / (nameHint + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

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

}  // namespace pelsora::testing
