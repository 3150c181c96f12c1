// The data-folder lock as a unit: copies starting at the same moment over a lock file that must be
// replaced, where exactly one may win.
#include "DataDirLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using desktop::DataDirLock;

TEST(DataDirLock, OfCopiesStartingTogetherOverABadLockFileExactlyOneHoldsIt) {
    // flock locks belong to each open of the file, so threads stand for processes here.
    fctest::TempDir dir;
    const std::string lock = dir.file(DataDirLock::kFileName);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(lock);
        if (round % 2 == 0)
            fs::create_symlink(dir.file("elsewhere"), lock);
        else
            ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
        constexpr int kCopies = 6;
        std::vector<std::unique_ptr<DataDirLock>> locks(kCopies);
        std::atomic<int> ready{0};
        std::vector<std::thread> copies;
        for (int i = 0; i < kCopies; ++i)
            copies.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kCopies) {
                }
                locks[static_cast<size_t>(i)] = std::make_unique<DataDirLock>(dir.path());
            });
        for (std::thread& t : copies)
            t.join();
        int held = 0, elsewhere = 0;
        for (const auto& l : locks) {
            held += l->state() == DataDirLock::State::Held;
            elsewhere += l->state() == DataDirLock::State::HeldElsewhere;
        }
        EXPECT_EQ(held, 1);
        EXPECT_EQ(elsewhere, kCopies - 1);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
        EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
        EXPECT_EQ(fctest::TempDir::list(dir.path()), std::vector<std::string>{DataDirLock::kFileName})
            << "a fresh file was left behind";
    }
}

} // namespace
