/*
 * Keeps recent paths newest first with no repeats: Add drops an earlier copy, puts the path in
 * front and trims the list to kMax, while Assign rebuilds the list from stored paths in their
 * order.
 */
#include "app/recent_files.h"

#include <algorithm>

namespace pelsora {

void TRecentFiles::Add(const std::string& path) {
    if (path.empty())
        return;
    Remove(path);
    items_.insert(items_.begin(), path);
    if (items_.size() > kMax)
        items_.resize(kMax);
}

void TRecentFiles::Remove(const std::string& path) {
    items_.erase(std::remove(items_.begin(), items_.end(), path), items_.end());
}

void TRecentFiles::Assign(const std::vector<std::string>& paths) {
    items_.clear();
    for (const std::string& path : paths) {
        if (items_.size() == kMax)
            break;
        // Empty and repeated paths are skipped and do not count toward kMax.
        if (!path.empty() && std::find(items_.begin(), items_.end(), path) == items_.end())
            items_.push_back(path);
    }
}

}  // namespace pelsora
