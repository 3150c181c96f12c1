// The records browser as a player meets it: pages of won games, rows from the record files, replay.
#include "AppTestOptions.h"
#include "Screens.h"

#include "BottomMenu.h"
#include "DesktopHostBridge.h"
#include "FreeCellDealer.h"
#include "Global.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "RecordLayer.h"
#include "RecordStore.h"

#include "Director.h"
#include "Label.h"
#include "Scene.h"
#include "TestDriver.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace fctest;

namespace {

// One launch on a screen of the given pixel height (640 wide), with won games and their records.
class RecordsApp {
  public:
    // The data files are written before launchOnly, so the app starts with the won list and the
    // records already on disk. Codes in withoutRecord stay in the won list but get no entry in a
    // record file.
    RecordsApp(int pixelHeight, const std::vector<int>& won, const std::vector<int>& withoutRecord = {})
        : run(options(pixelHeight)), driver(&run.driver()) {
        // Records grouped by file; code c scored 1000 + c, took 60 + c seconds and 100 + c moves.
        std::map<std::string, std::vector<std::vector<int>>> files;
        for (int code : won)
            if (std::find(withoutRecord.begin(), withoutRecord.end(), code) == withoutRecord.end())
                files[Global::getRecordFileNameByCode(code)].push_back(
                    {code, 1000 + code, 60 + code, 100 + code, 1});
        // A record file is the number of entries followed by five integers for each entry, all
        // base64-encoded. A file whose codes are all left out is not written at all.
        for (const auto& [name, entries] : files) {
            FileBytes bytes;
            bytes.i32(static_cast<int>(entries.size()));
            for (const auto& e : entries)
                bytes.ints(e);
            writeFile(driver->dataDir() + name, bytes.base64());
        }
        // The order of this list matters: the browser shows it from its end, so the last code in
        // won becomes the top row.
        writeFile(driver->dataDir() + "record.adv", FileBytes().ints(won).base64());
        run.launchOnly();
        driver->stepSeconds(1.0f);
    }
    // Static because the constructor calls it in its initialiser list, before any member exists.
    static eng::TestDriver::Options options(int pixelHeight) {
        eng::TestDriver::Options o = appTestOptions();
        o.pixelHeight = pixelHeight;
        return o;
    }

    // Needs a launched app. The browser is looked up one frame after the request, and the result
    // is null if none came up.
    RecordLayer* open() {
        Global::GetInstance()->showLayer_record();
        driver->step();
        return browser();
    }
    // Searches the tree afresh on each call, so it gives null once the browser has closed. Tests
    // use that to check closing.
    RecordLayer* browser() const {
        return dynamic_cast<RecordLayer*>(
            driver->find([](eng::Node* n) { return dynamic_cast<RecordLayer*>(n) != nullptr; }));
    }
    // The codes of the rows on screen, top to bottom, and the other three cells of each.
    std::vector<int> rowCodes() const {
        // Only the code cells are anchored at their right edge (x = 1), which tells them from the
        // other labels. The codes come in child order, and the browser must be open because its
        // result is not checked.
        std::vector<int> codes;
        for (eng::Node* child : browser()->rowsNode->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(child); l && l->getAnchorPoint().x == 1.0f)
                codes.push_back(std::stoi(l->getString()));
        return codes;
    }
    // ASSERT_TRUE only works in a function returning void, and a failure leaves just this helper:
    // the calling test runs on.
    void tapButton(const char* name) {
        ASSERT_TRUE(driver->tapNode(driver->findByName(name)));
        driver->step();
    }
    bool buttonShown(const char* name) const { return eng::TestDriver::isShown(driver->findByName(name)); }

    bool screenshot(const std::string& name) { return run.screenshot(name); }

    // Must stay above driver: members are initialised in the order they are declared, and driver
    // points into run.
    AppRun run;
    eng::TestDriver* driver;
};

// Both ends are included and the result runs downwards, like the rows on screen: codesAt(won, 12,
// 7) gives the six codes won[12] to won[7]. The indices are not checked against the size of won.
std::vector<int> codesAt(const std::vector<int>& won, int high, int low) {
    std::vector<int> out;
    for (int i = high; i >= low; --i)
        out.push_back(won[static_cast<size_t>(i)]);
    return out;
}

TEST(Records, NineOnTallScreensSixOnShortOnes) {
    // 1020 and 1024 close in on the height where the page size changes. One won game is enough,
    // since pageSize is read directly and no rows are counted.
    for (auto [height, size] :
         {std::pair{1136, 9}, std::pair{1024, 9}, std::pair{1020, 6}, std::pair{960, 6}}) {
        SCOPED_TRACE(height);
        RecordsApp app(height, {3});
        EXPECT_EQ(app.open()->pageSize, size);
    }
}

TEST(Records, ThirteenWonGamesInPagesOfSix) {
    // Thirteen distinct codes, 101, 138 and so on up to 545, so each row on screen points to
    // exactly one index in won.
    std::vector<int> won;
    for (int i = 0; i < 13; ++i)
        won.push_back(101 + 37 * i);
    RecordsApp app(960, won);
    RecordLayer* records = app.open();
    ASSERT_EQ(records->getParent(), eng::Director::getInstance()->getRunningScene());
    EXPECT_EQ(records->getLocalZOrder(), RecordLayer::kZOrder);
    struct Page {
        int high, low;
        bool pre, next;
    };
    // Thirteen games in sixes give pages of 6, 6 and 1. Indices count down from the newest, so the
    // first page holds 12 to 7 and the last holds index 0 alone.
    const Page first{12, 7, false, true}, second{6, 1, true, true}, third{0, 0, true, false};
    auto expectPage = [&](const Page& p) {
        EXPECT_EQ(app.rowCodes(), codesAt(won, p.high, p.low));
        EXPECT_EQ(app.buttonShown("prePage"), p.pre);
        EXPECT_EQ(app.buttonShown("nextPage"), p.next);
    };
    {
        SCOPED_TRACE("first");
        expectPage(first);
    }
    // The steps depend on their order, as each tap starts from the page the previous one left. The
    // middle page is reached from both sides.
    for (const auto& [button, page] : {std::pair{"nextPage", second}, std::pair{"nextPage", third},
                                       std::pair{"prePage", second}, std::pair{"prePage", first}}) {
        SCOPED_TRACE(std::string(button) + " to " + std::to_string(page.high));
        app.tapButton(button);
        expectPage(page);
    }
}

TEST(Records, OnePageWithoutPagingAndRowsShowTheBests) {
    // Nine codes fill a page of nine exactly, the largest list that still needs no paging buttons.
    std::vector<int> won = {5, 1001, 999999, 7, 8, 9, 10, 11, 12};
    RecordsApp app(1136, won);
    app.open();
    EXPECT_EQ(app.rowCodes(), codesAt(won, 8, 0));
    EXPECT_FALSE(app.buttonShown("prePage"));
    EXPECT_FALSE(app.buttonShown("nextPage"));
    // The row of 999999 (third from the bottom of the list, so seventh row): score, time, moves.
    std::vector<std::string> cells;
    // 999999 is at index 2 of nine, so it lies 8 - 2 = 6 steps below the top row. Its time is 60 +
    // 999999 = 1000059 seconds, which is 16667 minutes and 39 seconds; minutes are not turned into
    // hours.
    for (eng::Node* child : app.browser()->rowsNode->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(child); l && l->getPositionY() == -6 * RecordLayer::kRowStep)
            cells.push_back(l->getString());
    EXPECT_EQ(cells, (std::vector<std::string>{"999999", "1000999", "16667:39", "1000099"}));
}

TEST(Records, ACodeWithoutARecordLeavesNoGap) {
    // 23 is in the won list but has no record, so it is the row that must be skipped.
    RecordsApp app(1136, {21, 22, 23, 24}, {23});
    app.open();
    EXPECT_EQ(app.rowCodes(), (std::vector<int>{24, 22, 21}));
    // Rows are placed by how many are shown, not by their index in the list: 22 sits at -80,
    // directly below 24, although 23 lies between them in the list.
    std::vector<float> ys;
    for (eng::Node* child : app.browser()->rowsNode->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(child); l && l->getAnchorPoint().x == 1.0f)
            ys.push_back(l->getPositionY());
    EXPECT_EQ(ys, (std::vector<float>{0, -80, -160}));
}

TEST(Records, NoWonGamesShowsNoRowsAndOnlyCancelWorks) {
    RecordsApp app(1136, {});
    app.open();
    EXPECT_TRUE(app.rowCodes().empty());
    EXPECT_FALSE(app.buttonShown("prePage"));
    EXPECT_FALSE(app.buttonShown("nextPage"));
    // The banner belongs to the open browser: it shows even with an empty list and goes when
    // Cancel closes the screen.
    EXPECT_TRUE(DesktopHostBridge::instance().isBannerShown());
    app.tapButton("cancel");
    EXPECT_EQ(app.browser(), nullptr);
    EXPECT_FALSE(DesktopHostBridge::instance().isBannerShown());
}

TEST(Records, ReplayingARowDealsThatGameAndCloses) {
    RecordsApp app(1136, {31, 4242, 77});
    app.open();
    // A code that is not in the list, so both an unwanted change after Cancel and the wanted
    // change after the replay can be seen.
    Global::GetInstance()->curGameCode = 1;
    // The row of 4242 is the second one.
    eng::Node* row = app.driver->find(
        [](eng::Node* n) { return dynamic_cast<MenuItemSpritePro*>(n) && n->getTag() == 4242; });
    // Each row's menu item carries its game code as its tag, which is how the lambda above picks
    // the row.
    ASSERT_TRUE(app.driver->tapNode(row));
    app.driver->stepSeconds(0.5f);
    auto* sheet = dynamic_cast<BottomMenu*>(
        app.driver->find([](eng::Node* n) { return dynamic_cast<BottomMenu*>(n) != nullptr; }));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getParent(), app.browser());
    // Cancel first: nothing changes and the browser stays.
    ASSERT_TRUE(app.driver->tapNode(app.driver->find([&](eng::Node* n) {
        // Cancel is the item without a name in the sheet's menu. The replay item is found further
        // down by its caption instead.
        return n->getParent() == static_cast<eng::Node*>(sheet->getMenu()) && n->getName().empty();
    })));
    app.driver->stepSeconds(0.5f);
    ASSERT_NE(app.browser(), nullptr);
    EXPECT_EQ(Global::GetInstance()->curGameCode, 1);

    // The same row pointer is used again, which relies on the browser having stayed open after
    // Cancel, as asserted just above.
    ASSERT_TRUE(app.driver->tapNode(row));
    app.driver->stepSeconds(0.5f);
    ASSERT_TRUE(app.driver->tapNode(app.driver->findByName(text("Common_NewReplay"))));
    app.driver->stepSeconds(0.5f);
    EXPECT_EQ(app.browser(), nullptr);
    EXPECT_EQ(Global::GetInstance()->curGameCode, 4242);
    // The deal gets four seconds of frames to finish before the table's columns are compared with
    // those computed for 4242.
    app.driver->stepSeconds(4.0f);
    EXPECT_EQ(HelloWorld::getClassInstance()->state.columns, dealColumns(4242));
}

TEST(Records, TheBackKeyCloses) {
    RecordsApp app(1136, {31});
    app.open();
    app.driver->keyPress(eng::KeyCode::Back);
    app.driver->keyRelease(eng::KeyCode::Back);
    app.driver->step();
    EXPECT_EQ(app.browser(), nullptr);
    EXPECT_NE(HelloWorld::getClassInstance(), nullptr) << "only the browser closes";
}

TEST(Records, RecordsPicture) {
    const std::vector<int> won = {617, 11982, 1, 31316, 24};
    // Passing won as both arguments makes the constructor write the won list but no record files,
    // so updateRecord supplies every record in the picture.
    RecordsApp app(1136, won, won); // records written below
    // Bests as real games leave them.
    const int games[][4] = {{617, 1480, 312, 104},
                            {11982, 1345, 455, 121},
                            {1, 1520, 268, 97},
                            {31316, 1390, 401, 112},
                            {24, 1455, 330, 108}};
    // Runs after the launch but before open, so the browser finds the records when it builds its
    // rows.
    for (const auto& g : games)
        RecordStore::updateRecord(g[0], g[1], g[2], g[3]);
    app.open();
    app.driver->stepSeconds(0.3f);
    // Into the test's folder; with FREECELL_UPDATE_DOCS set, also over the picture under docs/.
    EXPECT_TRUE(app.screenshot("records.png"));
}

} // namespace
