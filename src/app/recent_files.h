#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace pelsora {

// The files last opened into either pane, newest first, each once, at most kMax. Paths as the program
// opened them (absolute; a relative path of a configuration is taken in the data folder).
class TRecentFiles {
  public:
    static constexpr size_t kMax = 8;
    const std::vector<std::string>& Items() const { return items_; }
    // Puts path first (moving it up when it is listed already), dropping the oldest beyond kMax.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    // The list as stored: empty entries and repeats dropped, the first kMax kept.
    void Assign(const std::vector<std::string>& paths);

  private:
    std::vector<std::string> items_;
};

}  // namespace pelsora
