// The desktop's wide table played as a player would: cards where the landscape layout puts them at
// every window size, columns that tighten as they grow and spread as they shrink, a resize that lays
// the table out again, a dragged card seen anywhere in the window, and its pictures.
#include "AppRun.h"
#include "AppTestOptions.h"

#include "BottomMenu.h"
#include "Global.h"
#include "LandscapeLayout.h"
#include "PromoteLayer.h"
#include "TableKeyboard.h"
#include "WinningLayer.h"

#include "Backend.h"
#include "Director.h"
#include "Sprite.h"
#include "Texture.h"
#include "View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace fctest;

namespace {

// Rank "A23456789TJQK" then suit "CDHS".
int named(const std::string& name) {
    const std::string ranks = "A23456789TJQK", suits = "CDHS";
    return card(static_cast<char>("cdhs"[suits.find(name[1])]), static_cast<int>(ranks.find(name[0])) + 1);
}

std::vector<int> cards(const std::string& names) {
    std::vector<int> out;
    for (size_t i = 0; i + 1 < names.size(); i += 3)
        out.push_back(named(names.substr(i, 2)));
    return out;
}

// A game well under way: a 16-card column (1) whose 3 of spades takes the 2 of diamonds from free
// cell 1, another card in free cell 0, six cards home, one empty column.
SaveLayout midGame() {
    SaveLayout layout;
    const char* columns[8] = {"5D 9S 2H 8C 6H 4S 7D",
                              "QH 3C TD 4H 8S KS QD JC TH 9C 8H 7S 6D 5C 4D 3S",
                              "KC 5H JS 6C 9H",
                              "7C 3H QC JD TS 9D",
                              "KH 6S 5S 8D",
                              "JH TC 7H",
                              "",
                              "KD QS 4C 3D"};
    for (int c = 0; c < 8; ++c)
        layout.columns[c] = cards(columns[c]);
    layout.cells = {-1, named("2D"), -1, -1};
    layout.foundations[0] = cards("AC 2C");
    layout.foundations[1] = cards("AH");
    layout.foundations[2] = cards("AD");
    layout.foundations[3] = cards("AS 2S");
    layout.gameCode = 227;
    layout.score = "140";
    layout.seconds = 222;
    layout.moves = "57";
    return layout;
}

// While held, the backends made keep every picture as plain pixels.
struct PlainPictures {
    PlainPictures() { eng::Backend::packPictures(false); }
    ~PlainPictures() { eng::Backend::packPictures(true); }
    PlainPictures(const PlainPictures&) = delete;
    PlainPictures& operator=(const PlainPictures&) = delete;
};

class WideTable : public ::testing::Test {
  protected:
    void SetUp() override { HelloWorld::setWideTable(true); }
    void TearDown() override {
        run.reset();
        HelloWorld::setWideTable(false);
    }
    void open(int width, int height, const SaveLayout& layout, bool rendering = false) {
        eng::TestDriver::Options options = appTestOptions();
        options.pixelWidth = width;
        options.pixelHeight = height;
        options.rendering = rendering;
        run.reset(); // one app at a time
        run = std::make_unique<AppRun>(options);
        run->putSave(layout);
        run->launch();
        run->settle();
    }
    HelloWorld* table() const { return run->table(); }
    const TableGeometry& geometry() const { return table()->controller.geometry(); }
    eng::Sprite* sprite(int code) const { return table()->findCardSp(code); }
    LayoutPoint at(int code) const {
        const eng::Vec2 p = sprite(code)->getPosition();
        return {p.x, p.y};
    }
    // Every card of the column lies where the layout puts it now.
    void expectColumnLaidOut(int column) const {
        const auto& cards = table()->state.columns[column];
        for (size_t r = 0; r < cards.size(); ++r)
            EXPECT_EQ(at(cards[r]), table()->controller.columnPlace(column, static_cast<int>(r)))
                << "column " << column << " row " << r;
    }
    std::unique_ptr<AppRun> run;
};

struct WindowCase {
    int width, height;
};

class WideTableSizes : public WideTable, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WideTableSizes, ALongColumnTightensToStayAboveTheStatusBandAndSpreadsAgainWhenItShrinks) {
    const WindowCase window = GetParam();
    open(window.width, window.height, midGame());
    HelloWorld* t = table();
    ASSERT_TRUE(LandscapeLayout::suits(static_cast<float>(window.width), static_cast<float>(window.height)));
    const auto* wide = dynamic_cast<const LandscapeLayout*>(&geometry());
    ASSERT_NE(wide, nullptr) << "the wide table";
    EXPECT_EQ(t->cardSize.width, wide->cardWidth());
    EXPECT_FLOAT_EQ(sprite(named("KC"))->getBoundingBox().size.width, wide->cardWidth())
        << "cards are drawn at the layout's width";
    // So are the foundations and free cells, from the same pages.
    ASSERT_EQ(t->slotLayer->getChildrenCount(), 16u);
    for (eng::Node* slot : t->slotLayer->getChildren())
        EXPECT_FLOAT_EQ(slot->getBoundingBox().size.width, wide->cardWidth()) << "slot " << slot->getTag();
    for (int c = 0; c < 8; ++c)
        expectColumnLaidOut(c);

    // The column grows by the card the player drops on it: it tightens, every card of it slides to
    // its new place, and the last one stays above the status band.
    const std::vector<int> column = t->state.columns[1];
    const float spread = at(column[14]).y - at(column[15]).y;
    const int two = named("2D");
    run->dragCardTo(two, t->laidPosition(1, static_cast<int>(column.size())));
    ASSERT_TRUE(run->settle());
    ASSERT_EQ(t->state.columns[1].back(), two);
    expectColumnLaidOut(1);
    const float tight = at(column[14]).y - at(column[15]).y;
    EXPECT_LE(tight, spread);
    const LayoutRect last = geometry().cardRect(at(two));
    EXPECT_GE(last.y, wide->statusBand().maxY()) << "above the status band";
    EXPECT_GE(last.y, wide->columnsFloor());
    EXPECT_LE(last.maxX(), wide->windowWidth());
    // Every covered card still shows a strip of itself (its whole index up to 13 cards, which the
    // layout's own tests hold it to).
    for (size_t r = 0; r + 1 < t->state.columns[1].size(); ++r)
        EXPECT_GE(at(t->state.columns[1][r]).y - at(t->state.columns[1][r + 1]).y, 2 / wide->pixelsPerUnit())
            << "row " << r;

    // Undone, the card goes back to its cell and the column spreads again.
    t->rollBack();
    ASSERT_TRUE(run->settle());
    EXPECT_EQ(t->state.freeCells[1], two);
    expectColumnLaidOut(1);
    EXPECT_FLOAT_EQ(at(column[14]).y - at(column[15]).y, spread);
    EXPECT_EQ(at(two), geometry().cellSlotPosition(1));
}

INSTANTIATE_TEST_SUITE_P(Windows, WideTableSizes,
                         ::testing::Values(WindowCase{1366, 768}, WindowCase{1920, 1080},
                                           WindowCase{3840, 2160}));

TEST_F(WideTable, AResizeLaysTheTableOutAgainForTheNewWindow) {
    open(1920, 1080, midGame());
    HelloWorld* t = table();
    eng::View* view = run->driver().view();
    const auto expectCards = [&](float width) {
        for (int c = 0; c < 8; ++c)
            expectColumnLaidOut(c);
        for (int i = 0; i < 4; ++i) {
            if (t->state.freeCells[i] >= 0) {
                EXPECT_EQ(at(t->state.freeCells[i]), geometry().cellSlotPosition(i));
            }
        }
        EXPECT_FLOAT_EQ(sprite(named("KC"))->getBoundingBox().size.width, width);
        EXPECT_FLOAT_EQ(t->cardSize.width, width);
    };
    ASSERT_NE(dynamic_cast<const LandscapeLayout*>(&geometry()), nullptr);

    // A tall window keeps the portrait table; the cards are the design's.
    view->resizeWindow(720, 1300);
    run->step();
    EXPECT_EQ(dynamic_cast<const LandscapeLayout*>(&geometry()), nullptr);
    EXPECT_EQ(t->tableOrigin, eng::Vec2(0, 0));
    expectCards(72);

    // Wide again, at another size: the landscape table for it.
    view->resizeWindow(1366, 768);
    run->step();
    const auto* wide = dynamic_cast<const LandscapeLayout*>(&geometry());
    ASSERT_NE(wide, nullptr);
    const LandscapeLayout want(1366, 768, view->getScale());
    EXPECT_EQ(wide->cardPixelWidth(), want.cardPixelWidth());
    EXPECT_EQ(t->tableOrigin, view->getWindowRect().origin);
    expectCards(want.cardWidth());
    // The pictures drawn at that size a moment later, once the window stays at it.
    run->stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(sprite(named("KC"))->getScale(), 1);
    EXPECT_FLOAT_EQ(sprite(named("KC"))->getContentSize().width, want.cardWidth());
    expectCards(want.cardWidth());

    // Play goes on at the new size: a card dropped lands where the layout says.
    const int two = named("2D");
    run->dragCardTo(two, t->laidPosition(1, static_cast<int>(t->state.columns[1].size())));
    ASSERT_TRUE(run->settle());
    EXPECT_EQ(t->state.columns[1].back(), two);
    expectColumnLaidOut(1);
}

// After a maximise the pictures made for the first window's size are let go: what the backend keeps
// is what a start at the new size keeps (its pictures resampled for the new scale may round a pixel
// otherwise), not that plus the old size's pictures.
TEST_F(WideTable, AResizeKeepsNoPicturesOfTheOldSize) {
    // Counted as plain pixels: which pictures are kept, not how compactly.
    const PlainPictures plain;
    const auto keptAfter = [&](int width, int height, bool resized) {
        open(resized ? 1366 : width, resized ? 768 : height, midGame(), true);
        eng::View* view = run->driver().view();
        if (resized) {
            run->stepSeconds(1);
            view->resizeWindow(width, height);
            run->stepSeconds(1);
        }
        eng::TextureCache::trimHeap();
        return view->getBackend()->textureBytes();
    };
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        const size_t fresh = keptAfter(w, h, false);
        const size_t resized = keptAfter(w, h, true);
        EXPECT_GT(fresh, size_t{0});
        EXPECT_LE(resized, fresh + fresh / 50) << w << "x" << h << ": " << resized << " against " << fresh;
    }
}

// A card carried is drawn grown, from a copy of its picture resampled for that: the copies of cards
// carried a while ago are let go, so play does not keep one for every card ever carried.
TEST_F(WideTable, CardsCarriedLongAgoKeepNoGrownCopies) {
    open(3840, 2160, midGame(), true);
    HelloWorld* t = table();
    eng::Backend* backend = run->driver().view()->getBackend();
    const size_t before = backend->textureBytes();
    // The last card of every column but the empty one picked up and put back, one after the other.
    size_t grown = 0;
    for (int c = 0; c < 8; ++c) {
        if (t->state.columns[c].empty()) continue;
        const int code = t->state.columns[c].back();
        const size_t was = backend->textureBytes();
        run->dragCardTo(code, t->laidPosition(c, static_cast<int>(t->state.columns[c].size()) - 1));
        ASSERT_TRUE(run->settle());
        const size_t now = backend->textureBytes();
        if (now > was) grown = std::max(grown, now - was);
    }
    ASSERT_GT(grown, size_t{0}); // copies were made for the card carried
    // A minute more of the game's clock redrawn once a second.
    run->stepSeconds(70);
    EXPECT_LT(backend->textureBytes(), before + grown / 2) << before;
}

// A card carried at its grown size is copied 1:1 from its picture resampled once for that size:
// the frames of the drag scale nothing as they are drawn.
TEST_F(WideTable, ACarriedCardIsNotResampledFrameAfterFrame) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        open(w, h, midGame(), true);
        eng::Backend* backend = run->driver().view()->getBackend();
        const eng::Vec2 from = run->grip(named("9H"));
        run->driver().touchDown(from.x, from.y);
        run->step();
        run->driver().touchMove(from.x + 4, from.y + 4);
        run->stepSeconds(0.3f); // lifted to its full size
        for (int i = 1; i <= 8; ++i) {
            run->driver().touchMove(from.x + 4 + 3 * static_cast<float>(i),
                                    from.y + 4 + 2 * static_cast<float>(i));
            run->step();
            ASSERT_GT(backend->lastStats().copies, 0u);
            EXPECT_EQ(backend->lastStats().scaled, 0u) << w << "x" << h << ", move " << i;
        }
        run->driver().touchCancel(from.x, from.y);
        ASSERT_TRUE(run->settle());
    }
}

// Pictures kept as runs draw the very pixels plain ones do: the table settled, with a card carried
// grown (drawn from its unpacked pixels) and put back, at two window sizes.
TEST_F(WideTable, PackedPicturesDrawTheSamePixelsAsPlainOnes) {
    size_t bytes = 0; // what the backend keeps of the pictures, on the settled table
    const auto frames = [&](int width, int height) {
        open(width, height, midGame(), true);
        std::vector<std::vector<uint32_t>> out;
        out.push_back(run->capture().xrgb);
        bytes = run->driver().view()->getBackend()->textureBytes();
        const int nine = named("9H");
        const eng::Vec2 from = run->grip(nine);
        run->driver().touchDown(from.x, from.y);
        run->step();
        for (int i = 1; i <= 4; ++i) {
            run->driver().touchMove(from.x - 30.0f * static_cast<float>(i),
                                    from.y + 20.0f * static_cast<float>(i));
            run->step();
        }
        out.push_back(run->capture().xrgb);
        run->driver().touchCancel(from.x - 120, from.y + 80);
        EXPECT_TRUE(run->settle());
        run->stepSeconds(2); // long enough for the unpacked pixels to be let go again
        out.push_back(run->capture().xrgb);
        return out;
    };
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        std::vector<std::vector<uint32_t>> plain;
        {
            const PlainPictures held;
            plain = frames(w, h);
        }
        const size_t plainBytes = bytes;
        const std::vector<std::vector<uint32_t>> packed = frames(w, h);
        EXPECT_LT(bytes, plainBytes * 3 / 4) << w << "x" << h; // the runs were drawn from
        ASSERT_EQ(packed.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_TRUE(packed[i] == plain[i]) << w << "x" << h << ", frame " << i;
    }
}

// A card grows as it is lifted and shrinks as it lands, a new size on every frame: each is resampled
// once, into a picture reused from size to size, and only the size it is carried at is kept.
TEST_F(WideTable, ACardGrowingOrShrinkingKeepsNoCopyOfEachSize) {
    open(3840, 2160, midGame(), true);
    eng::Backend* backend = run->driver().view()->getBackend();
    eng::View* view = run->driver().view();
    const int nine = named("9H");
    const eng::Size size = sprite(nine)->getContentSize();
    const auto bytesAt = [&](float scale, float border) {
        return static_cast<size_t>(size.width * scale * view->getScale() + border) *
               static_cast<size_t>(size.height * scale * view->getScale() + border) * 4;
    };
    const size_t grownBytes = bytesAt(1.2f, 1), ownBytes = bytesAt(1.0f, 4);
    const size_t before = backend->textureBytes();
    // Frames on which a size was resampled, and the most pictures resampled on one.
    int sizes = 0;
    unsigned most = 0;
    const auto count = [&] {
        sizes += backend->lastStats().resampled > 0 ? 1 : 0;
        most = std::max(most, backend->lastStats().resampled);
    };
    const eng::Vec2 from = run->grip(nine);
    run->driver().touchDown(from.x, from.y);
    run->step();
    for (int i = 1; i <= 20; ++i) {
        run->driver().touchMove(from.x + 3 * static_cast<float>(i), from.y + 2 * static_cast<float>(i));
        run->step();
        count();
    }
    EXPECT_FLOAT_EQ(sprite(nine)->getScale(), 1.2f);
    EXPECT_GE(sizes, 4); // the grow shown in steps
    EXPECT_EQ(most, 1u);
    // Held: the copy at the grown size, one reused picture with room for a growing card, and the
    // card's own picture (read again to be resampled).
    const size_t held = backend->textureBytes();
    EXPECT_LE(held, before + ownBytes + grownBytes + grownBytes * 25 / 16) << before;
    sizes = 0;
    run->driver().touchCancel(from.x + 60, from.y + 40);
    for (int i = 0; i < 30; ++i) {
        run->step();
        count();
        EXPECT_LE(backend->textureBytes(), held) << "frame " << i << " of the flight back";
    }
    EXPECT_GE(sizes, 3); // the shrink shown in steps
    EXPECT_EQ(most, 1u);
    ASSERT_TRUE(run->settle());
    EXPECT_FLOAT_EQ(sprite(nine)->getScale(), 1.0f);
}

// Share of the card's rectangle on screen that is its light face, not the green felt.
float faceShare(const Frame& frame, const eng::Rect& window, float scale, const eng::Rect& card) {
    int face = 0, all = 0;
    for (float y = card.getMinY() + 4; y < card.getMaxY() - 4; y += 3)
        for (float x = card.getMinX() + 4; x < card.getMaxX() - 4; x += 3) {
            const int px = static_cast<int>((x - window.getMinX()) * scale);
            const int py = static_cast<int>((y - window.getMinY()) * scale);
            if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) continue;
            const uint32_t c = frame.at(px, py);
            ++all;
            const int r = static_cast<int>((c >> 16) & 0xff), g = static_cast<int>((c >> 8) & 0xff),
                      b = static_cast<int>(c & 0xff);
            if (r > 170 && b > 150 && g > 150) ++face;
        }
    return all > 0 ? static_cast<float>(face) / static_cast<float>(all) : 0;
}

TEST_F(WideTable, ACardDraggedAnywhereInTheWindowStaysInSight) {
    open(1920, 1080, midGame(), true);
    HelloWorld* t = table();
    eng::View* view = run->driver().view();
    const eng::Rect window = view->getWindowRect();
    const float scale = view->getScale();
    const int nine = named("9H");
    const float w = t->cardSize.width, h = t->cardSize.height;
    // The far left, the far right and the top corners of the window, beside the design's area.
    const eng::Vec2 corners[] = {{window.getMinX() + 2, window.getMinY() + h + 120},
                                 {window.getMaxX() - w - 2, window.getMinY() + h + 120},
                                 {window.getMinX() + 2, window.getMaxY() - 2},
                                 {window.getMaxX() - w - 2, window.getMaxY() - 2}};
    for (const eng::Vec2& corner : corners) {
        const eng::Vec2 from = run->grip(nine);
        const eng::Vec2 to = from + (corner - (t->tableOrigin + sprite(nine)->getPosition()));
        run->driver().touchDown(from.x, from.y);
        run->step();
        for (int i = 1; i <= 8; ++i) {
            run->driver().touchMove(from.x + (to.x - from.x) * static_cast<float>(i) / 8,
                                    from.y + (to.y - from.y) * static_cast<float>(i) / 8);
            run->step();
        }
        run->stepSeconds(0.2f);
        const eng::Rect shown = sprite(nine)->getBoundingBox();
        const eng::Rect onScreen(shown.origin + t->tableOrigin, shown.size);
        EXPECT_GT(faceShare(run->capture(), window, scale, onScreen), 0.5f)
            << "held at " << corner.x << "," << corner.y;
        run->driver().touchCancel(to.x, to.y);
        ASSERT_TRUE(run->settle());
    }
}

// The pictures of the wide table under docs/: mid-game with a long column at three window sizes, a
// sheet and the win screen over it; the other screens over it in the test's folder only.
TEST_F(WideTable, Pictures) {
    for (const WindowCase window : {WindowCase{1366, 768}, WindowCase{1920, 1080}, WindowCase{3840, 2160}}) {
        open(window.width, window.height, midGame());
        run->dragCardTo(named("2D"), table()->laidPosition(1, 16));
        ASSERT_TRUE(run->settle());
        ASSERT_EQ(table()->state.columns[1].size(), 17u);
        run->step();
        EXPECT_TRUE(run->screenshot("table-wide-" + std::to_string(window.width) + "x" +
                                    std::to_string(window.height) + ".png"));
        if (window.width != 1920) continue;

        // The keyboard's ring on the long column's run, and on the free cells' first slot.
        TableKeyboard::setEnabled(true);
        const auto key = [&](eng::KeyCode k) {
            run->driver().keyPress(k);
            run->driver().keyRelease(k);
            run->step();
        };
        key(eng::KeyCode::Right);
        key(eng::KeyCode::Right);
        key(eng::KeyCode::Up);
        key(eng::KeyCode::Up);
        EXPECT_EQ(table()->keyboard.focus().pile(), (PileRef{PileRef::Column, 1}));
        EXPECT_TRUE(run->driver().screenshot("wide-keyboard-ring.png"));
        for (int i = 0; i < 20 && table()->keyboard.focus().pile().kind == PileRef::Column; ++i)
            key(eng::KeyCode::Up);
        EXPECT_EQ(table()->keyboard.focus().pile(), (PileRef{PileRef::Cell, 1})) << "the slot above column 1";
        EXPECT_TRUE(run->driver().screenshot("wide-keyboard-cell.png"));
        TableKeyboard::setEnabled(false);
        run->tapEmptyTable();
        run->stepSeconds(0.5f);
        run->tapEmptyTable();
        run->stepSeconds(0.5f);

        run->tapStatusButton(HelloWorld::kButtonGame);
        run->stepSeconds(0.6f);
        ASSERT_NE(run->sheet(), nullptr);
        EXPECT_TRUE(run->screenshot("wide-game-sheet.png"));
        run->choose(run->cancelRow());
        run->stepSeconds(0.5f);
        EXPECT_TRUE(run->driver().screenshot("wide-status-bar.png"));

        // The screens over the table, each seen and sent away by the back key.
        // The back key also arms the table's exit: the next screen waits until that is over.
        const auto back = [&] {
            run->driver().keyPress(eng::KeyCode::Back);
            run->driver().keyRelease(eng::KeyCode::Back);
            run->stepSeconds(4.0f);
        };
        table()->screens.numberEntry();
        run->stepSeconds(0.6f);
        EXPECT_TRUE(run->driver().screenshot("wide-number-entry.png"));
        back();
        table()->settingsBottomMenuCB(text("Common_Help"));
        run->stepSeconds(0.6f);
        EXPECT_TRUE(run->driver().screenshot("wide-help.png"));
        back();
        Global::GetInstance()->showLayer_record();
        run->stepSeconds(0.8f);
        EXPECT_TRUE(run->driver().screenshot("wide-records.png"));
        back();
        PromoteLayer::show();
        run->stepSeconds(0.8f);
        EXPECT_TRUE(run->driver().screenshot("wide-promotion.png"));
        back();

        // One card from the win: every card home but the king of spades.
        HelloWorld* t = table();
        t->clearCardAndStatus();
        TableState piles;
        for (int suit = 0; suit < 4; ++suit)
            for (int rank = 0; rank < 13; ++rank)
                if (!(suit == 3 && rank == 12)) piles.foundations[suit].push_back(makeCardCode(suit, rank));
        const int kingOfSpades = named("KS");
        piles.columns[3].push_back(kingOfSpades);
        t->state = piles;
        t->layOutCards();
        t->gameState = HelloWorld::kStatePlaying;
        t->autoCompleteOffered = true;
        t->setScoreText("1250");
        t->setMovesText("96");
        t->elapsedSeconds = 187;
        run->step();
        run->tapCard(kingOfSpades);
        for (int i = 0; i < 10 && t->gameState != HelloWorld::kStateWon; ++i)
            run->step();
        ASSERT_EQ(t->gameState, HelloWorld::kStateWon);
        run->stepSeconds(5.6f);
        EXPECT_TRUE(run->driver().screenshot("wide-win-celebration.png"));
        run->stepSeconds(6.2f - t->winElapsed);
        run->driver().tap(320, 300);
        run->stepSeconds(WinningLayer::kSlideInSeconds + WinningLayer::kCountUpSeconds + 3.3f);
        EXPECT_TRUE(run->screenshot("wide-win-screen.png"));
    }
}

} // namespace
