// Per-frame cost of the engine core on a tree the size of the card table (52 cards, 256 sparkles).
#include "ActionManager.h"
#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "EventDispatcher.h"
#include "EventListener.h"
#include "Node.h"
#include "Scene.h"

#include <benchmark/benchmark.h>

using namespace eng;

namespace {
// A scene with `cards` nodes under one layer and `sparkles` under another; returns the card layer.
Node* buildTable(int cards, int sparkles) {
    Director* d = Director::getInstance();
    d->purge();
    d->setRenderingEnabled(false);
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    Node* cardLayer = Node::create();
    Node* effects = Node::create();
    scene->addChild(cardLayer);
    scene->addChild(effects, 1);
    for (int i = 0; i < cards; ++i) {
        Node* card = Node::create();
        card->setContentSize({72, 100});
        const int row = i / 8;
        card->setPosition(static_cast<float>(i % 8) * 80, static_cast<float>(row) * 50);
        cardLayer->addChild(card, 0, i);
    }
    for (int i = 0; i < sparkles; ++i)
        effects->addChild(Node::create());
    d->mainLoop(0);
    return cardLayer;
}
} // namespace

// Every card flying at once: a sequence of an eased move, a scale and a callback per card.
static void BM_FrameWithFlyingCards(benchmark::State& state) {
    Node* cards = buildTable(52, 256);
    Director* d = Director::getInstance();
    int landed = 0;
    for (auto _ : state) {
        for (Node* card : cards->getChildren()) {
            if (card->getNumberOfRunningActions() > 0) continue;
            Action* flight =
                Sequence::create({Spawn::create({EaseAction::sineInOut(MoveTo::create(0.2f, {300, 300})),
                                                 ScaleTo::create(0.08f, 1)}),
                                  CallFunc::create([&landed, card] {
                                      card->setLocalZOrder(0);
                                      ++landed;
                                  })});
            flight->setTag(1001);
            card->runAction(flight);
        }
        d->mainLoop(1.0f / 60);
    }
    benchmark::DoNotOptimize(landed);
    d->purge();
}
BENCHMARK(BM_FrameWithFlyingCards);

// A still table: the scene visit alone.
static void BM_VisitStillTable(benchmark::State& state) {
    buildTable(52, 256);
    Director* d = Director::getInstance();
    for (auto _ : state)
        d->buildDrawList();
    d->purge();
}
BENCHMARK(BM_VisitStillTable);

// One tap through a tree where every card has a listener (front-to-back ordering is rebuilt per touch).
static void BM_TapWithListenerPerCard(benchmark::State& state) {
    Node* cards = buildTable(52, 256);
    Director* d = Director::getInstance();
    for (Node* card : cards->getChildren()) {
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [](Touch*) { return false; };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, card);
    }
    for (auto _ : state) {
        d->getEventDispatcher()->dispatchTouchBegan(0, {10, 10});
        d->getEventDispatcher()->dispatchTouchEnded(0, {10, 10});
    }
    d->purge();
}
BENCHMARK(BM_TapWithListenerPerCard);
