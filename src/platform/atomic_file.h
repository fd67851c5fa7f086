#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/file_error.h"

namespace pelsora {

// Replaces the file at `path` only once its new content is complete. `write` fills a temporary file
// next to the target: it gets the open descriptor and the temporary file's name (for libraries that
// open files by name themselves) and throws, or returns false, on failure. The content is then synced,
// takes the permissions of the file it replaces (a new file gets the usual ones) and is renamed over
// the target; a symbolic link is followed, so the file it names is replaced and the link stays. On
// every failure the temporary file is removed, the target is left as it was and EFileError says
// "保存文件失败: \"path\" (reason)".
void WriteFileAtomically(const std::string& path,
                         const std::function<bool(int fd, const std::string& tempPath)>& write);

// The same with the whole content in memory.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// The error of a save that failed: "保存文件失败: \"path\" (reason)".
EFileError SaveFailure(const std::string& path, const std::string& reason);

// Writes all bytes to the descriptor; 0 or the errno of the failure.
int WriteAllToFd(int fd, const void* data, size_t size);

}  // namespace pelsora
