// A win booked into the statistics survives a kill -9 at each write of the booking (the statistics'
// own among them): the next start, which books the finished game again, counts it exactly once, and
// the statistics file always reads back.
#include "DataDirTest.h"

#include "DailyChallenge.h"
#include "FileUtils.h"
#include "GameCodes.h"
#include "SavedGame.h"
#include "Statistics.h"
#include "WinBooking.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

// Every file of the game is put in place by a rename: this program's own rename counts them and can
// kill the process before or after one.
namespace {
int renames = 0;
int killBefore = -1;
int killAfter = -1;
} // namespace

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    ++renames;
    if (renames == killBefore) ::raise(SIGKILL);
    const int result = next(from, to);
    if (renames == killAfter) ::raise(SIGKILL);
    return result;
}

namespace {

namespace fs = std::filesystem;

constexpr int kCode = 31316;
const std::vector<int> kDailyCodes{kCode, 638865};
const WinBooking::Win kWin{kCode, 9864, 120, 90};

class StatisticsBookingTest : public fctest::DataDirTest {
  protected:
    // Two daily games won before, then this one played to its end and saved.
    void SetUp() override {
        DataDirTest::SetUp();
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        Statistics s;
        s.load({});
        for (int code : {11, 12}) {
            s.newDeal(code, Statistics::kDaily, false);
            s.moved(code, Statistics::kRandom);
            s.won(code, 200, 100);
        }
        s.newDeal(kCode, Statistics::kDaily, false);
        s.moved(kCode, Statistics::kRandom);
        SavedGame finished;
        for (int suit = 0; suit < 4; ++suit)
            for (int rank = 0; rank < 13; ++rank)
                finished.foundations[static_cast<size_t>(suit)].push_back(suit * 16 + rank);
        finished.gameCode = kCode;
        ASSERT_TRUE(finished.save());
        renames = 0;
    }

    // What the game does at a start and at the win: load, then book.
    static WinBooking::Outcome bookNow() {
        std::vector<int> played = GameCodes::loadPlayedCodes();
        Statistics stats;
        stats.load(played);
        int stamp = 0;
        std::vector<int> done;
        DailyChallenge::load(stamp, done);
        return WinBooking::book(kWin, played, {stamp, kDailyCodes, done}, SavedGame::kFileName, &stats);
    }

    static bool finishedGameSaved() {
        SavedGame game;
        return game.load() && game.foundations[3].size() == 13;
    }

    void expectCountedOnce() const {
        Statistics s;
        s.load({});
        EXPECT_EQ(s.total().played, 3);
        EXPECT_EQ(s.total().won, 3);
        EXPECT_EQ(s.total().winStreak, 3);
        EXPECT_EQ(s.ofKind(Statistics::kDaily).won, 3);
        EXPECT_EQ(s.total().bestSeconds, 120);
        EXPECT_FALSE(s.game().counted);
        EXPECT_FALSE(fs::exists(dir.file(std::string(Statistics::kFileName) + ".damaged")));
    }
};

// The won list, the daily, the note, the record, the statistics and the empty saved game.
constexpr int kWrites = 6;

TEST_F(StatisticsBookingTest, AKillAtAnyWriteCountsTheWinOnceAtTheNextStart) {
    const WinBooking::Outcome out = bookNow();
    EXPECT_TRUE(out.complete);
    EXPECT_EQ(renames, kWrites);
    expectCountedOnce();

    for (int* point : {&killBefore, &killAfter}) {
        for (int k = 1; k <= kWrites; ++k) {
            SCOPED_TRACE((point == &killBefore ? "killed before rename " : "killed after rename ") +
                         std::to_string(k));
            SetUp();
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                *point = k;
                bookNow();
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            // The next start: what the kill left behind goes, the finished game is won again.
            eng::FileUtils::removeStaleTempFiles(dir.path());
            if (finishedGameSaved()) {
                EXPECT_TRUE(bookNow().complete);
            }
            expectCountedOnce();
            if (finishedGameSaved()) bookNow();
            expectCountedOnce();
        }
    }
}

TEST_F(StatisticsBookingTest, ThePhoneBooksNoStatistics) {
    std::vector<int> played;
    int stamp = 0;
    std::vector<int> done;
    fs::remove(dir.file(Statistics::kFileName));
    EXPECT_TRUE(WinBooking::book(kWin, played, {stamp, kDailyCodes, done}).complete);
    EXPECT_EQ(renames, kWrites - 1);
    EXPECT_FALSE(fs::exists(dir.file(Statistics::kFileName)));
}

} // namespace
