// The sparkles of a landing and the win's rain draw from the table's effect source, not from rand().
#include "TableFixture.h"

#include <cstdlib>

namespace {
// Draws the low end each time and counts the draws.
struct CountingSource {
    int draws = 0;
    GameCodes::RandomSource source() {
        return [this](int low, int) {
            ++draws;
            return low;
        };
    }
};
} // namespace

TEST_F(TableTest, LandingSparklesDrawFromTheEffectSourceOnly) {
    TableState piles;
    piles.columns[0] = {card("Kc"), card("Ad")};
    setTable(piles);
    HelloWorld* t = table();
    CountingSource counting;
    t->effectRandom = counting.source();

    std::srand(7);
    const int firstRand = std::rand();
    std::srand(7);
    tapCard(card("Ad"));
    settle();
    ASSERT_EQ(t->cardInFoundationIndex(card("Ad")), 0);
    // Twelve sparkles, each with its final scale, start, end and two control points.
    EXPECT_EQ(counting.draws, 12 * 9);
    EXPECT_EQ(std::rand(), firstRand) << "the landing took nothing from rand()";

    int flying = 0;
    for (eng::Node* s : t->effectLayer->getChildren())
        if (s->isVisible() && s->getNumberOfRunningActions() > 0) ++flying;
    EXPECT_EQ(flying, 12);
}

TEST_F(TableTest, WinRainDrawsFromTheEffectSource) {
    TableState piles = homeUpTo(13, 13, 13, 13);
    HelloWorld* t = table();
    CountingSource counting;
    t->effectRandom = counting.source();
    setTable(piles);
    driver->step();
    ASSERT_EQ(t->gameState, HelloWorld::kStateWon);
    EXPECT_EQ(t->celebrationSuit, 0) << "the low end of 0..3";
    // The suit, then per sparkle of the pass its place, scale, end, two control points and turn.
    EXPECT_EQ(counting.draws, 1 + 60 * 9);
    EXPECT_EQ(t->getAvailEffectSp("c", 100).size(), 64u - 60u);
}
