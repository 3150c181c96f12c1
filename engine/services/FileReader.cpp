// Reading a regular file in pieces (POSIX).
#include "FileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

// Opens a path, keeps the descriptor only for a regular file, and records the size it had then. A
// failed open or check leaves fd_ negative, which makes both read methods return false. Each of
// them loops until the full count has arrived, since the system may deliver less per call.
FileReader::FileReader(const std::string& path) {
    if (path.empty()) return;
    // Non-blocking, so a name swapped for a FIFO never blocks; checked once open.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = static_cast<uint64_t>(st.st_size);
}

FileReader::~FileReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileReader::read(void* into, size_t bytes) {
    if (fd_ < 0) return false;
    auto* at = static_cast<char*>(into);
    while (bytes > 0) {
        const ssize_t n = ::read(fd_, at, bytes);
        if (n < 0 && errno == EINTR) continue;
        // End of file counts as failure: asking for 10 bytes with 6 left returns false with those
        // 6 already stored.
        if (n <= 0) return false;
        at += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

bool FileReader::readAt(void* into, size_t bytes, uint64_t offset) const {
    if (fd_ < 0) return false;
    auto* at = static_cast<char*>(into);
    while (bytes > 0) {
        // pread leaves the descriptor's position alone, so this does not disturb a sequence of
        // read calls.
        const ssize_t n = ::pread(fd_, at, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        bytes -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

} // namespace eng
