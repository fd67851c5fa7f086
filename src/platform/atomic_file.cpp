/*
 * Saves a file by writing a temporary file next to the target and renaming it over the target, so
 * the target holds either its old content or the complete new content. WriteFileAtomically
 * resolves symbolic links with SaveTarget, creates the temporary file, runs the caller's writer,
 * then sets the mode from ModeFor, syncs, closes and renames, in that order. Any failure unlinks
 * the temporary file and throws SaveFailure. The span overload keeps the errno from WriteAllToFd
 * so the message gives the write's own reason.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_error.h"

namespace pelsora {
namespace {

[[noreturn]] void FailSave(const std::string& path, int err) {
    throw SaveFailure(path, err ? std::strerror(err) : "");
}

// The file a save replaces: a symbolic link is followed to the file it names (also a dangling one,
// whose target is then created).
std::string SaveTarget(const std::string& path) {
    std::string target = path;
    // At most 40 hops, so a loop of links ends; the name reached last is then used.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        // A link's st_size is the length of its target; the one extra byte lets a result that
        // fills the buffer be seen as cut off, and then the link itself is returned.
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
        ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size())
            return target;
        link.resize(static_cast<size_t>(n));
        if (link.front() == '/') {
            target = link;
        } else {
            size_t slash = target.rfind('/');
            // A relative link is read against the link's own directory: "/a/b" pointing to "c"
            // gives "/a/c".
            target = slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
        }
    }
    return target;
}

mode_t ModeFor(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    // umask can only be read by setting it, so it is put back at once; a mask of 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

EFileError SaveFailure(const std::string& path, const std::string& reason) {
    if (reason.empty())
        return EFileError(TR_FORM("Engine", "保存文件失败: \"%1\""), {path}, TFileErrorKind::SaveFailed);
    return EFileError(TR_FORM("Engine", "保存文件失败: \"%1\" (%2)"), {path, reason},
                      TFileErrorKind::SaveFailed);
}

int WriteAllToFd(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t w = ::write(fd, p, size);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += w;
        size -= static_cast<size_t>(w);
    }
    return 0;
}

void WriteFileAtomically(const std::string& path,
                         const std::function<bool(int fd, const std::string& tempPath)>& write) {
    const std::string target = SaveTarget(path);
    // The temporary file sits in the target's directory so that rename stays within one
    // filesystem.
    std::string temp = target + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        FailSave(path, errno);

    int err = 0;
    try {
        if (!write(fd, temp))
            err = EIO;
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // Each step runs only while no error is recorded. close always runs so the descriptor is
    // released. fsync comes before rename so the renamed file already has its data on disk.
    if (!err && ::fchmod(fd, ModeFor(target)) != 0)
        err = errno;
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err) {
        ::unlink(temp.c_str());
        FailSave(path, err);
    }
}

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    int err = 0;
    try {
        // The outer call sees only false and would report EIO; the captured errno replaces it in
        // the rethrown error.
        WriteFileAtomically(path, [&](int fd, const std::string&) {
            err = WriteAllToFd(fd, bytes.data(), bytes.size());
            return err == 0;
        });
    } catch (const EFileError&) {
        if (err)
            FailSave(path, err);
        throw;
    }
}

}  // namespace pelsora
