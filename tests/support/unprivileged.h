#pragma once
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelsora::test {

// While it lives, a process that runs as root acts as the user "nobody": root reads and writes every
// file whatever its permissions say, so a case about a file without read or write permission would
// prove nothing under root (and the test script runs as root on a fresh machine). The folders given
// are handed to that user first, with all they hold, so that the case can still work in them. As an
// ordinary user it changes nothing.
class TUnprivileged {
  public:
    explicit TUnprivileged(const std::vector<std::string>& folders = {}) {
        if (geteuid() != 0)
            return;
        for (const std::string& folder : folders) {
            Own(folder);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
                Own(entry.path().string());
        }
        groups_.resize(static_cast<size_t>(getgroups(0, nullptr)));
        getgroups(static_cast<int>(groups_.size()), groups_.data());
        // The effective IDs only: root stays the real user, so the destructor can take them back.
        if (setgroups(0, nullptr) != 0 || setegid(kNobody) != 0 || seteuid(kNobody) != 0)
            throw std::runtime_error("cannot act as an unprivileged user");
        dropped_ = true;
    }
    ~TUnprivileged() {
        if (!dropped_)
            return;
        if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(groups_.size(), groups_.data()) != 0)
            std::terminate();  // the tests after this one must not run with the wrong rights
    }
    TUnprivileged(const TUnprivileged&) = delete;
    TUnprivileged& operator=(const TUnprivileged&) = delete;

  private:
    static constexpr uid_t kNobody = 65534;
    static void Own(const std::string& path) {
        if (lchown(path.c_str(), kNobody, kNobody) != 0)
            throw std::runtime_error("cannot hand " + path + " over");
    }
    std::vector<gid_t> groups_;
    bool dropped_ = false;
};

}  // namespace pelsora::test
