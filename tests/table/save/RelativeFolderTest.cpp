// A data folder named relative to the working directory: what the game writes there is what it reads
// back at the next start (saved game, won list and records, daily progress, the strings it copied).
#include "WinFixture.h"

#include "DailyChallenge.h"
#include "GameCodes.h"
#include "RecordStore.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using fctest::FileBytes;
using fctest::kFixedDailyCodes;
using fctest::kFixedDayStamp;
namespace fs = std::filesystem;

namespace {

class RelativeFolderTest : public wintest::WinTest {
  protected:
    void SetUp() override {
        home = fs::current_path();
        fs::current_path(work.path());
        dataDir = "rel";
        WinTest::SetUp();
    }
    void TearDown() override {
        WinTest::TearDown();
        fs::current_path(home);
    }

    // Names in the data folder that end in ".damaged".
    std::vector<std::string> damagedFiles() const {
        std::vector<std::string> names;
        for (const std::string& name : fctest::TempDir::list(work.file("rel")))
            if (name.size() > 8 && name.substr(name.size() - 8) == ".damaged") names.push_back(name);
        return names;
    }
    // What the table shows of the strings file the game copied into its folder.
    void expectStringsFound() const {
        EXPECT_NE(global()->getString("Common_Settings"), "Common_Settings");
        EXPECT_NE(global()->getString("Common_Code"), "Common_Code");
    }

    fs::path home;
    fctest::TempDir work;
};

TEST_F(RelativeFolderTest, EverythingWrittenThereIsReadBackAtTheNextStart) {
    // The player's files as an earlier version left them: a game in progress, two won games with
    // their records, and one of today's dailies done.
    fctest::SaveLayout saved = fctest::stuckLayout();
    saved.gameCode = 617;
    run->putSave(saved);
    run->putPlayed({7, 3});
    run->putFile(RecordStore::getRecordFileNameByCode(7),
                 FileBytes().i32(2).ints({7, 300, 200, 100, 1}).ints({3, 400, 150, 90, 2}).base64());
    run->putFile(DailyChallenge::kFileName,
                 FileBytes().i32(kFixedDayStamp).ints({kFixedDailyCodes[1]}).base64());
    ASSERT_TRUE(fs::is_regular_file(work.file("rel/save.adv"))) << "the folder is the one named from here";
    EXPECT_EQ(driver->dataDir(), work.file("rel/"));

    launch();
    EXPECT_EQ(global()->curGameCode, 617) << "the saved game was dealt over";
    EXPECT_EQ(table()->state.columns, saved.columns);
    EXPECT_EQ(GameCodes::loadPlayedCodes(), (std::vector<int>{7, 3}));
    expectStringsFound();

    winAndOpen(5, 500, 120, 90);
    runToButtons();
    EXPECT_EQ(GameCodes::loadPlayedCodes(), (std::vector<int>{7, 3, 5}));
    EXPECT_EQ(RecordStore::lookupRecord(3), (RecordStore::Entry{3, 400, 150, 90, 2}));
    ASSERT_TRUE(RecordStore::lookupRecord(5).has_value());
    EXPECT_EQ(damagedFiles(), std::vector<std::string>{});
    // The next game is dealt and saved.
    ASSERT_TRUE(driver->tapNode(panelButton(2)));
    driver->stepSeconds(3.0f);
    settle();
    const int next = global()->curGameCode;
    const TableState dealt = table()->state;
    driver->enterBackground();

    createApp();
    launch();
    EXPECT_EQ(global()->curGameCode, next);
    EXPECT_EQ(table()->state.columns, dealt.columns);
    EXPECT_EQ(GameCodes::loadPlayedCodes(), (std::vector<int>{7, 3, 5}));
    EXPECT_EQ(RecordStore::lookupRecord(7), (RecordStore::Entry{7, 300, 200, 100, 1}));
    int stamp = 0;
    std::vector<int> done;
    ASSERT_TRUE(DailyChallenge::load(stamp, done));
    EXPECT_EQ(stamp, kFixedDayStamp);
    EXPECT_EQ(done, std::vector<int>{kFixedDailyCodes[1]});
    expectStringsFound();
    EXPECT_EQ(damagedFiles(), std::vector<std::string>{});
}

} // namespace
