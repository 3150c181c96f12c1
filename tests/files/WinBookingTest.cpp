// Booking a win survives a kill at each of its writes and a full disk: the next start, which books the
// finished game again, always ends with the win booked exactly once.
#include "DataDirTest.h"
#include "TempDir.h"

#include "BufferNimbo.h"
#include "DailyChallenge.h"
#include "FileUtils.h"
#include "GameCodes.h"
#include "RecordStore.h"
#include "SavedGame.h"
#include "WinBooking.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Every file of the game is put in place by a rename: this program's own rename counts them, and can
// kill the process at one or fail them from one on, as a full disk would.
namespace {
int renames = 0;
int killBefore = -1;
int killAfter = -1;
int failFrom = -1;
} // namespace

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    ++renames;
    if (renames == killBefore) ::raise(SIGKILL);
    if (failFrom > 0 && renames >= failFrom) {
        errno = ENOSPC;
        return -1;
    }
    const int result = next(from, to);
    if (renames == killAfter) ::raise(SIGKILL);
    return result;
}

namespace {

using fctest::TempDir;
namespace fs = std::filesystem;

constexpr int kCode = 31316;
constexpr int kStamp = 740985;
const std::vector<int> kDailyCodes{kCode, 638865};
const WinBooking::Win kWin{kCode, 9864, 120, 90};
const RecordStore::Entry kBefore{kCode, 500, 300, 100, 2};
const RecordStore::Entry kAfter{kCode, 9864, 120, 90, 3};
const std::vector<int> kWonBefore{7, 3};

class WinBookingTest : public fctest::DataDirTest {
  protected:
    // Before the win: two games won, this one twice before, today's daily open, the finished game saved.
    void SetUp() override {
        DataDirTest::SetUp();
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        ASSERT_TRUE(GameCodes::savePlayedCodes(kWonBefore));
        ASSERT_TRUE(RecordStore::saveEntries(RecordStore::getRecordFileNameByCode(kCode), {kBefore}));
        ASSERT_TRUE(DailyChallenge::save(kStamp, {}));
        SavedGame finished;
        for (int suit = 0; suit < 4; ++suit)
            for (int rank = 0; rank < 13; ++rank)
                finished.foundations[static_cast<size_t>(suit)].push_back(suit * 16 + rank);
        finished.gameCode = kCode;
        finished.scoreText = "520";
        finished.movesText = "89";
        finished.elapsedSeconds = 120;
        ASSERT_TRUE(finished.save());
        renames = 0;
    }

    // What the game does: load the won list and the daily, then book the win.
    static WinBooking::Outcome bookNow() {
        std::vector<int> played = GameCodes::loadPlayedCodes();
        int stamp = 0;
        std::vector<int> done;
        DailyChallenge::load(stamp, done);
        return WinBooking::book(kWin, played, {stamp, kDailyCodes, done});
    }

    static bool finishedGameSaved() {
        SavedGame game;
        return game.load() && game.foundations[3].size() == 13 && game.gameCode == kCode;
    }

    // The next start: the clean-up of interrupted writes, and the finished game, if it is still saved,
    // won again and booked.
    void nextStart() {
        eng::FileUtils::removeStaleTempFiles(dir.path());
        if (!finishedGameSaved()) return;
        const WinBooking::Outcome again = bookNow();
        EXPECT_EQ(again.previous, kBefore) << "the win screen shows the record before this win";
        EXPECT_TRUE(again.complete);
    }

    void expectBookedOnce() const {
        std::vector<int> won = kWonBefore;
        won.push_back(kCode);
        EXPECT_EQ(GameCodes::loadPlayedCodes(), won);
        EXPECT_EQ(RecordStore::lookupRecord(kCode), kAfter);
        int stamp = 0;
        std::vector<int> done;
        EXPECT_TRUE(DailyChallenge::load(stamp, done));
        EXPECT_EQ(done, std::vector<int>{kCode});
        EXPECT_TRUE(fs::exists(dir.file("save.adv")));
        EXPECT_EQ(fs::file_size(dir.file("save.adv")), 0u) << "no game left to resume";
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
    }

    // The booking in a child killed at one rename, before or after it.
    static void bookKilledAt(int* killPoint, int rename) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            renames = 0;
            *killPoint = rename;
            bookNow();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    }
};

// The won list, the daily, the note, the record and the empty saved game.
constexpr int kWrites = 5;

TEST_F(WinBookingTest, BooksInOrderEverythingOnce) {
    const WinBooking::Outcome out = bookNow();
    EXPECT_EQ(renames, kWrites);
    EXPECT_EQ(out.previous, kBefore);
    EXPECT_TRUE(out.counted);
    EXPECT_TRUE(out.complete);
    expectBookedOnce();
    EXPECT_FALSE(fs::exists(dir.file(WinBooking::kNoteFile)));
}

TEST_F(WinBookingTest, AKillAtAnyWriteLeavesTheGameToBookAgainOrTheWinBooked) {
    for (int* point : {&killBefore, &killAfter}) {
        for (int k = 1; k <= kWrites; ++k) {
            SCOPED_TRACE((point == &killBefore ? "killed before rename " : "killed after rename ") +
                         std::to_string(k));
            SetUp();
            bookKilledAt(point, k);
            EXPECT_TRUE(finishedGameSaved() || RecordStore::lookupRecord(kCode) == kAfter);
            nextStart();
            expectBookedOnce();
            // And a start after that books nothing more.
            nextStart();
            expectBookedOnce();
        }
    }
}

TEST_F(WinBookingTest, AFullDiskKeepsTheFinishedGameUntilTheWinIsBooked) {
    for (int k = 1; k <= kWrites; ++k) {
        SCOPED_TRACE("writes fail from the " + std::to_string(k) + "th on");
        SetUp();
        failFrom = k;
        const WinBooking::Outcome out = bookNow();
        failFrom = -1;
        EXPECT_FALSE(out.complete);
        EXPECT_EQ(out.previous, kBefore);
        EXPECT_TRUE(finishedGameSaved());
        nextStart();
        expectBookedOnce();
    }
}

TEST_F(WinBookingTest, ADiskWithRoomOnlyForEmptyFilesLosesNoWin) {
    // Files can only be emptied: a booking that emptied the saved game first lost the win there.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit none {};
        ::setrlimit(RLIMIT_FSIZE, &none);
        ::_exit(bookNow().complete ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(finishedGameSaved());
    EXPECT_EQ(GameCodes::loadPlayedCodes(), kWonBefore);
    nextStart();
    expectBookedOnce();
}

TEST_F(WinBookingTest, ALaterWinThatLooksTheSameIsCountedAgain) {
    // Killed just before the note goes: it stays behind. The next deal saved forgets it, and the same
    // win played again is a win more.
    bookKilledAt(&killAfter, kWrites);
    ASSERT_TRUE(fs::exists(dir.file(WinBooking::kNoteFile)));
    nextStart();
    SavedGame deal;
    deal.columns[0] = {0, 1, 2};
    deal.gameCode = kCode;
    ASSERT_TRUE(deal.save());
    EXPECT_FALSE(fs::exists(dir.file(WinBooking::kNoteFile)));
    const WinBooking::Outcome out = bookNow();
    EXPECT_TRUE(out.counted);
    EXPECT_EQ(out.previous, kAfter);
    EXPECT_EQ(RecordStore::lookupRecord(kCode), (RecordStore::Entry{kCode, 9864, 120, 90, 4}));
    EXPECT_EQ(GameCodes::loadPlayedCodes(), (std::vector<int>{7, 3, kCode}));
}

} // namespace
