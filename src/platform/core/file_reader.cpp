/*
 * Reads a whole regular file into memory under a byte cap and turns each failure into a status
 * with a reason. The path is examined first, then the opened descriptor, and the read loop keeps
 * its own byte count. Refusals are built as fresh results, so bytes gathered before a failure
 * never reach the caller.
 */
#include "platform/core/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pl {
namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    return "it is not a regular file";
}

FileRead Refuse(FileReadStatus status, std::string why) {
    FileRead r;
    r.status = status;
    r.why = std::move(why);
    return r;
}

// Only ENOENT becomes Missing; a path that runs through a plain file (ENOTDIR) is reported as
// Unreadable.
FileRead FromErrno(int err, const char* what) {
    if (err == ENOENT) return Refuse(FileReadStatus::Missing, "it does not exist");
    return Refuse(FileReadStatus::Unreadable, std::string("it cannot be ") + what + ": " + std::strerror(err));
}

FileRead TooLarge(std::size_t maxBytes) {
    return Refuse(FileReadStatus::TooLarge, "it is larger than " + std::to_string(maxBytes) + " bytes");
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    struct stat st {};
    if (file.empty()) return Refuse(FileReadStatus::Missing, "it does not exist");
    if (::stat(file.c_str(), &st) != 0) return FromErrno(errno, "looked at");
    if (!S_ISREG(st.st_mode)) return Refuse(FileReadStatus::NotRegular, KindOf(st.st_mode));
    // A file of exactly maxBytes passes. The size is signed, so it is cast before the comparison.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return TooLarge(maxBytes);

    int fd;
    do fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return FromErrno(errno, "opened");
    // Closes the descriptor on every return below. A returned result is built before the
    // destructor runs, so close cannot change the errno behind its message.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The path may have been replaced between the stat and the open.
    if (::fstat(fd, &st) != 0) return FromErrno(errno, "looked at");
    if (!S_ISREG(st.st_mode)) return Refuse(FileReadStatus::NotRegular, KindOf(st.st_mode));
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return TooLarge(maxBytes);

    FileRead r;
    r.status = FileReadStatus::Read;
    // The size is only a hint for the allocation: the loop runs to end of file, so a file that
    // shrinks meanwhile simply yields less text.
    r.text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return FromErrno(errno, "read");
        }
        // The file may grow while it is read.
        if (r.text.size() + static_cast<std::size_t>(n) > maxBytes) return TooLarge(maxBytes);
        r.text.append(buf, static_cast<std::size_t>(n));
    }
    return r;
}

}  // namespace pl
