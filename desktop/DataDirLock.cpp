// The data-directory lock on flock(2): released by the kernel however the process ends.
#include "DataDirLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace desktop {

namespace {

// Never through a symlink, never stalled by a FIFO, never inherited by a program started later.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int kAttempts = 8;

// 0, or the reason flock gave.
int lockNow(int fd) {
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return rc == 0 ? 0 : errno;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Locks the folder itself while a lock file is replaced, so that two copies starting together never
// both put a file of their own there. Waits up to two seconds for another copy doing the same; -1
// when the folder can't be opened or locked.
int guardFolder(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int error = 0;
    for (int tries = 0; (error = lockNow(fd)) == EWOULDBLOCK && tries < 200; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (error == 0) return fd;
    ::close(fd);
    return -1;
}

} // namespace

DataDirLock::DataDirLock(const std::string& dir) : path_(dir + kFileName) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Step step = tryLock();
        if (step == Step::Replace) step = replace(dir);
        if (step == Step::Done) return;
    }
    refuse("it was changed again at every try");
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

DataDirLock::Step DataDirLock::tryLock() {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0666);
    // A lock file that may only be read still locks.
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | kOpenFlags);
    if (fd_ < 0) {
        struct stat st {};
        // None there, and none can be made: nothing can be written in this folder.
        if (::lstat(path_.c_str(), &st) != 0 && errno == ENOENT) {
            state_ = State::Unavailable;
            return Step::Done;
        }
        return Step::Replace;
    }
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return Step::Replace;
    }
    const int error = lockNow(fd_);
    if (error == EWOULDBLOCK) {
        state_ = State::HeldElsewhere;
        return Step::Done;
    }
    if (error != 0) {
        // A file system without locks.
        state_ = State::Unavailable;
        return Step::Done;
    }
    // Another copy may have replaced the file between the open and the lock: only a lock on the
    // file that bears the name counts.
    struct stat named {};
    if (::lstat(path_.c_str(), &named) != 0 || !sameFile(named, opened)) {
        ::close(fd_);
        fd_ = -1;
        return Step::Again;
    }
    state_ = State::Held;
    return Step::Done;
}

DataDirLock::Step DataDirLock::replace(const std::string& dir) {
    const int guard = guardFolder(dir);
    const auto done = [guard](Step step) {
        if (guard >= 0) ::close(guard);
        return step;
    };
    // A copy that held the guard before this one may have put a sound file there already.
    if (const int fd = ::open(path_.c_str(), O_RDONLY | kOpenFlags); fd >= 0) {
        struct stat st {};
        const bool sound = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        if (sound) return done(Step::Again);
    }
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // A folder may hold anything; it is never removed.
        refuse("a folder is in its place");
        return done(Step::Done);
    }
    // A fresh file renamed over the name, which replaces a symlink itself and never its target.
    static unsigned counter = 0;
    std::string fresh;
    int fd = -1;
    for (int tries = 0; tries < 16 && fd < 0; ++tries) {
        fresh = path_ + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
        fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            // No copy can write anything here, the game's files no more than a lock.
            state_ = State::Unavailable;
        } else {
            refuse(std::strerror(errno));
        }
        return done(Step::Done);
    }
    ::close(fd);
    if (::rename(fresh.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(fresh.c_str());
        refuse(std::strerror(error));
        return done(Step::Done);
    }
    return done(Step::Again);
}

void DataDirLock::refuse(const std::string& reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::Refused;
    reason_ = reason;
}

} // namespace desktop
