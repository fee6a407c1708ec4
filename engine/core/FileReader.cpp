/*
 * Reads a regular file into memory under a size limit and reports each outcome as a status plus a
 * reason, without throwing for file errors itself. The path is checked, opened and checked again
 * through the descriptor, and the bytes are then read in a loop that tolerates the file changing
 * size.
 */
#include "engine/core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lw {

namespace {

FileReader::Result failure(FileReader::Status status, std::string reason) {
    FileReader::Result r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

FileReader::Result notRegular(mode_t mode) {
    const char* what = S_ISDIR(mode)    ? "is a folder"
                       : S_ISFIFO(mode) ? "is a named pipe"
                       : S_ISCHR(mode)  ? "is a character device"
                       : S_ISBLK(mode)  ? "is a block device"
                       : S_ISSOCK(mode) ? "is a socket"
                                        : "is something else";
    return failure(FileReader::Status::NotRegular, std::string(what) + ", not a regular file");
}

// The shift turns bytes into whole megabytes: a limit of 4 << 20 prints as 4 MB.
FileReader::Result tooLarge(size_t limit) {
    return failure(
        FileReader::Status::TooLarge,
        "is larger than the " + std::to_string(limit >> 20) + " MB such a file may hold");
}

// ENOTDIR counts as missing too: it means that a part of the path before the last is not a folder.
FileReader::Result fromErrno(int err) {
    if (err == ENOENT || err == ENOTDIR)
        return failure(FileReader::Status::Missing, "does not exist");
    return failure(FileReader::Status::Unreadable,
                   std::string("cannot be read: ") + std::strerror(err));
}

}  // namespace

FileReader::Result FileReader::read(const std::string& path, size_t limit) {
    // Looked at before it is opened: opening a device can do things of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
    // Non-blocking, in case something else was put at the path since.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fromErrno(errno);
    // Closes the descriptor on every return below. The errno passed to fromErrno is read before
    // this destructor runs, so close() cannot overwrite it.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asks about the file actually opened, which may differ from the one stat saw at the path.
    if (::fstat(fd, &st) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit)
        return tooLarge(limit);

    Result r;
    // The size may change while it is read; read one byte past the limit to tell.
    r.text.resize(static_cast<size_t>(st.st_size) + 1);
    size_t used = 0;
    for (;;) {
        // The buffer is full, so the file grew. It doubles, but stops at limit + 1; filling that
        // last byte proves the file too large.
        if (used == r.text.size()) {
            if (r.text.size() > limit) return tooLarge(limit);
            r.text.resize(std::min(r.text.size() * 2, limit + 1));
        }
        ssize_t n = ::read(fd, r.text.data() + used, r.text.size() - used);
        if (n < 0) {
            // A signal interrupted the call before any byte arrived; `used` is unchanged, so the
            // read is simply repeated.
            if (errno == EINTR) continue;
            return fromErrno(errno);
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    if (used > limit) return tooLarge(limit);
    r.text.resize(used);
    return r;
}

}  // namespace lw
