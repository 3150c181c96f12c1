// One copy of the game per data directory: an advisory lock held for the life of the process.
#pragma once

#include <string>

namespace desktop {

class DataDirLock {
  public:
    enum class State { Held, HeldElsewhere, Unavailable };

    // Tries once, without waiting, to lock "freecell.lock" in dir (a folder name ending in '/').
    // Unavailable: the lock file can't be made (a read-only folder); the game runs unlocked then.
    explicit DataDirLock(const std::string& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    State state() const { return state_; }

    static constexpr const char* kFileName = "freecell.lock";

  private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

} // namespace desktop
