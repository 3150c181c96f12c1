// Test helper: a fresh, private writable directory for one test, removed afterwards.
#pragma once

#include "FileUtils.h"
#include "Settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fctest {

// Creates a uniquely named directory, can make it the engine's writable path, and deletes it with
// its contents when the object goes out of scope. The static helpers prepare and inspect files
// with the standard library alone, so they can check the engine's own file code independently.
class TempDir {
  public:
    TempDir() {
        std::string base = std::filesystem::temp_directory_path().string() + "/fc-test-XXXXXX";
        // mkdtemp() replaces the X characters in place, so it needs a writable, NUL-terminated
        // buffer.
        std::vector<char> buf(base.begin(), base.end());
        buf.push_back('\0');
        char* made = ::mkdtemp(buf.data());
        // Left empty when creation fails, which tells the destructor to delete nothing.
        path_ = made != nullptr ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) {
            // Deleting entries needs write permission on the directory, which a test may have
            // taken away. The error_code overloads report failures without throwing from a
            // destructor.
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
            std::filesystem::remove_all(path_, ec);
        }
    }
    // A copy would delete the same directory a second time, while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends in '/'.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    // Makes this the engine's writable directory, with a settings store that forgot earlier tests.
    void useAsWritable() const {
        eng::FileUtils::getInstance()->setWritablePath(path_);
        eng::Settings::getInstance()->reset();
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        // Missing parents are created first, so tests can write nested paths directly.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readFile(const std::string& path) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Names of the entries of a directory, sorted.
    static std::vector<std::string> list(const std::string& dir) {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code, a directory that cannot be opened gives an empty list instead of an
        // exception.
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
};

} // namespace fctest
