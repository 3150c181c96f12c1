// One copy of the game per data directory: an advisory lock held for the life of the process.
#pragma once

#include <string>

namespace desktop {

class DataDirLock {
  public:
    enum class State { Held, HeldElsewhere, Unavailable, Refused };

    // Tries, without waiting on another copy, to lock "freecell.lock" in dir (a folder name ending in
    // '/'). The lock is never opened through a symlink: a link, a file that can't be opened or
    // anything but a regular file in its place is first replaced by a fresh file.
    // Unavailable: nothing can be written in the folder (a read-only one); the game runs unlocked
    // then, as no copy can change anything there. Refused: the lock can't be made sound (a folder
    // of that name); reason() says why, and the game must not start.
    explicit DataDirLock(const std::string& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    State state() const { return state_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

    static constexpr const char* kFileName = "freecell.lock";

  private:
    enum class Step { Done, Replace, Again };
    Step tryLock();
    Step replace(const std::string& dir);
    void refuse(const std::string& reason);

    std::string path_;
    std::string reason_;
    int fd_ = -1;
    State state_ = State::Unavailable;
};

} // namespace desktop
