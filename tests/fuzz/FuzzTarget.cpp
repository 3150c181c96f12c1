// libFuzzer target over every file reader, also through files on disk that are FIFOs, devices or
// larger than any real file. "--write-seeds=DIR" writes the real files as a starting corpus and exits.
#include "FuzzReaders.h"

#include "Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A private writable directory for the on-disk loads, removed at exit.
std::string g_diskDir;

void removeDiskDir() {
    std::error_code ec;
    if (!g_diskDir.empty()) std::filesystem::remove_all(g_diskDir, ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    eng::Log::setSink([](const std::string&) {});
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (std::strncmp(arg, "--write-seeds=", 14) != 0) continue;
        std::string dir = arg + 14;
        for (const auto& [name, bytes] : fctest::realFiles()) {
            std::string path = dir + "/" + name;
            if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
        std::exit(0);
    }
    char name[] = "/tmp/fc-fuzz-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    g_diskDir = std::string(name) + "/";
    std::atexit(removeDiskDir);
    fctest::loadHostileFiles(g_diskDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fctest::fuzzReaders(data, size);
    fctest::loadOversized(g_diskDir, data, size);
    return 0;
}
