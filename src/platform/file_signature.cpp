/*
 * Sorts a file into the workbook kinds by its first eight bytes, opening it read-only and closing
 * it before any compare, so a reader can be chosen without trusting the file's name.
 */
#include "platform/file_signature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace pelsora {

TWorkbookFileKind DetectWorkbookFileKind(const std::string& pathUtf8) {
    int fd = ::open(pathUtf8.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TWorkbookFileKind::Unreadable;
    struct stat info {};
    // On POSIX systems a directory can be opened read-only, so fstat is what turns it away here.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return TWorkbookFileKind::Unreadable;
    }
    unsigned char head[8] = {};
    ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    static const unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // A short read, or -1 on error, fails every check, so an empty or tiny file ends as Other.
    if (n == 8 && std::memcmp(head, kCompound, 8) == 0)
        return TWorkbookFileKind::CompoundFile;
    if (n >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4)
        return TWorkbookFileKind::Zip;
    // BOF ids 0x0009, 0x0209, 0x0409 and 0x0809 (BIFF2, 3, 4, 5 and later), with a body of 4 to 20 bytes.
    if (n >= 4 && head[0] == 0x09 &&
        (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04 || head[1] == 0x08) && head[3] == 0 &&
        head[2] >= 4 && head[2] <= 20)
        return TWorkbookFileKind::RecordStream;
    return TWorkbookFileKind::Other;
}

}  // namespace pelsora
