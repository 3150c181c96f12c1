// A regular file read piece by piece straight into the caller's memory (no whole-file copy).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

class FileReader {
  public:
    // Opens a regular file by path; a FIFO, a device or a directory is refused (isOpen() false).
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Size when opened.
    uint64_t size() const { return size_; }
    // Reads exactly `bytes` at the current position; false when the file ends first or can't be read.
    bool read(void* into, size_t bytes);
    // Reads exactly `bytes` at `offset`, leaving the current position where it is.
    bool readAt(void* into, size_t bytes, uint64_t offset) const;

  private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

} // namespace eng
