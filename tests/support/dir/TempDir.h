// Test helper: a fresh, private writable directory for one test, removed afterwards.
#pragma once

#include "FileUtils.h"
#include "Settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fctest {

// Whole-file writes and reads for setting up and checking data files; a failed write throws.
inline void writeFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}
inline std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempDir {
  public:
    TempDir() {
        std::string base = std::filesystem::temp_directory_path().string() + "/fc-test-XXXXXX";
        std::vector<char> buf(base.begin(), base.end());
        buf.push_back('\0');
        char* made = ::mkdtemp(buf.data());
        path_ = made != nullptr ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
            std::filesystem::remove_all(path_, ec);
        }
    }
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
        fctest::writeFile(path, bytes);
    }
    // Empty when the file cannot be read.
    static std::string readFile(const std::string& path) { return fctest::readFile(path).value_or(""); }
    // Names of the entries of a directory, sorted.
    static std::vector<std::string> list(const std::string& dir) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
};

// A data directory that outlives one app run.
using DataDir = TempDir;

} // namespace fctest
