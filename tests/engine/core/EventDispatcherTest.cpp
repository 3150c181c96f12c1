// Touch and key dispatch: front-to-back order, claiming and swallowing, and listeners or nodes that
// change while a touch is being delivered.
#include "EngineFixture.h"

#include "EventDispatcher.h"
#include "EventListener.h"
#include "Touch.h"

using namespace eng;

namespace {
// Checks touch, key and wheel delivery by letting listeners write a line per callback and
// comparing the lines with the expected order. Listeners are tied to nodes, so draw order decides
// who hears an event first, and a node outside the running scene hears nothing. The touch tests
// build their listeners with listen() and mostly send whole gestures with tap(), both sharing the
// fixture's journal. The callbacks hold a pointer to the fixture, whose journal outlives the purge
// in TearDown. Where a test needs a node to be owned by the scene alone, it runs a frame first to
// empty the autorelease pool.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
};
} // namespace

class EventDispatcherTest : public EngineTest {
  protected:
    EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }

    // A listener on `node` logging "<name> <phase>"; claims on touch-down when `claims`.
    TouchListener* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallows);
        // The name and the claim flag are captured by value because the callback runs long after
        // this call has returned. Claiming decides whether the later phases reach this listener at
        // all.
        l->onTouchBegan = [this, name, claims](Touch*) {
            journal.add(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*) { journal.add(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*) { journal.add(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*) { journal.add(name + " cancelled"); };
        events()->addEventListenerWithSceneGraphPriority(l, node);
        // Returned so that a test can swap a callback or remove the listener later.
        return l;
    }

    // Plays one whole gesture. The callbacks made by listen() ignore the location, so the points
    // need not lie on a node.
    void tap(int id = 0) {
        events()->dispatchTouchBegan(id, {10, 10});
        events()->dispatchTouchMoved(id, {12, 10});
        events()->dispatchTouchEnded(id, {12, 10});
    }

    Journal journal;
};

TEST_F(EventDispatcherTest, FrontMostFirstAndNonSwallowingClaimersShare) {
    Node* parent = addNode();
    Node* a = addNode(parent, 0);
    Node* b = addNode(parent, 0);
    Node* behind = addNode(parent, -1);
    Node* top = addNode(scene, 5);
    // Has a listener but is not added to the scene, so "X" must not appear in the journal.
    Node* offStage = Node::create();
    listen(parent, "P", true, false);
    listen(a, "A", true, false);
    listen(b, "B", false, false);
    listen(behind, "C", true, false);
    listen(top, "T", false, false);
    listen(offStage, "X", true, false);
    tap();
    // Front to back is the reverse of drawing: T at z 5, then B and A, whose equal z puts the
    // later one in front, then their parent P, and C last because z -1 draws behind the parent. T
    // and B refuse the touch, so only A, P and C hear the move and the end.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"T began", "B began", "A began", "P began", "C began", "A moved",
                                        "P moved", "C moved", "A ended", "P ended", "C ended"}));
}

TEST_F(EventDispatcherTest, SwallowingClaimerHidesTheTouchFromListenersBehind) {
    Node* back = addNode();
    Node* middle = addNode();
    Node* front = addNode();
    listen(back, "back", true, false);
    listen(middle, "middle", true, true);
    listen(front, "front", false, true); // swallows only what it claims
    tap();
    // The front listener refuses, so its swallow flag has no effect and the touch goes on. The
    // middle one claims and swallows, so the back one does not even hear the press.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"front began", "middle began", "middle moved", "middle ended"}));

    // A z change brings a node to the front.
    journal.lines.clear();
    back->setLocalZOrder(10);
    tap();
    EXPECT_EQ(journal.lines.front(), "back began");
}

TEST_F(EventDispatcherTest, OneTouchObjectPerFingerWithLocations) {
    Node* n = addNode();
    TouchListener* l = listen(n, "n", true, true);
    std::vector<Touch*> seen;
    std::vector<Vec2> previous;
    // Replaces the callback set by listen() after registration. Finger 3 is claimed and finger 4
    // refused.
    l->onTouchBegan = [&](Touch* t) {
        seen.push_back(t);
        return t->getId() == 3;
    };
    l->onTouchMoved = [&](Touch* t) {
        seen.push_back(t);
        previous.push_back(t->getPreviousLocation());
        EXPECT_EQ(t->getStartLocation(), Vec2(1, 1));
    };
    l->onTouchEnded = [&](Touch* t) { seen.push_back(t); };
    events()->dispatchTouchBegan(3, {1, 1});
    events()->dispatchTouchBegan(4, {50, 50}); // refused: its moves go nowhere
    events()->dispatchTouchMoved(4, {60, 60});
    events()->dispatchTouchMoved(3, {2, 2});
    events()->dispatchTouchMoved(3, {4, 4});
    events()->dispatchTouchEnded(3, {4, 4});
    events()->dispatchTouchEnded(3, {4, 4}); // already over
    // Five calls: the presses of fingers 3 and 4, two moves of finger 3 and its release. The
    // refused finger's move and the second release add nothing.
    ASSERT_EQ(seen.size(), 5u);
    // Entries 0, 2 and 4 are finger 3's press, first move and release. Equal addresses show that
    // one Touch object carries the gesture from start to end.
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[0], seen[4]);
    // The previous location advances with each move: the move to (2, 2) comes from (1, 1), the
    // move to (4, 4) from (2, 2).
    EXPECT_EQ(previous, (std::vector<Vec2>{{1, 1}, {2, 2}}));
}

TEST_F(EventDispatcherTest, RemovalsDuringDispatchAreHonoured) {
    Node* back = addNode();
    Node* middle = addNode();
    Node* front = addNode();
    TouchListener* frontL = listen(front, "front", true, false);
    TouchListener* middleL = listen(middle, "middle", true, false);
    listen(back, "back", true, false);
    // The front handler removes the middle listener and the back node (freed with the frame).
    bool first = true;
    frontL->onTouchBegan = [&](Touch*) {
        journal.add("front began");
        // Runs the removals once. The back node is freed by the frame further down, so a later
        // press must not reach for it again.
        if (first) {
            events()->removeEventListener(middleL);
            back->removeFromParent();
            first = false;
        }
        return true;
    };
    tap();
    // The front listener does not swallow, so the other two would have heard this press had they
    // not been removed while it was being delivered.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"front began", "front moved", "front ended"}));

    // A claimer whose node goes away mid-touch hears nothing more; its node is freed at once.
    journal.lines.clear();
    Node* victim = addNode();
    listen(victim, "victim", true, false);
    frames(1, 0.016f); // the scene is now the only owner
    events()->dispatchTouchBegan(1, {0, 0});
    // The scene held the last reference, so this frees the node while its listener still has a
    // claim on touch 1. The pointer must not be used from here on.
    victim->removeFromParent();
    events()->dispatchTouchMoved(1, {1, 0});
    events()->dispatchTouchEnded(1, {1, 0});
    // The victim was added last, so it hears the press first. After its removal the move and the
    // end still reach the other claimer.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"victim began", "front began", "front moved", "front ended"}));
}

TEST_F(EventDispatcherTest, HandlerRemovingItsOwnNodeAndAddingListeners) {
    Node* n = addNode();
    // Empties the pool, so that the scene is the only owner of n when the handler removes it.
    frames(1, 0.016f);
    TouchListener* l = listen(n, "n", true, false);
    Node* later = addNode();
    l->onTouchEnded = [&](Touch*) {
        journal.add("n ended");
        n->removeFromParent(); // n stays usable until the frame ends
        EXPECT_FALSE(n->isRunning());
        // Registers a listener while the touch's end is being delivered. It must not join the
        // touch in progress, only the next one.
        listen(later, "added", true, false);
    };
    listen(later, "later-under", false, false);
    tap();
    // The later node was added after n and so lies in front of it. Nothing from "added" shows up
    // in this first tap.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"later-under began", "n began", "n moved", "n ended"}));
    journal.lines.clear();
    tap();
    // Both listeners now sit on the same node, where the one registered first is heard first. The
    // one on n is gone with its node.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"later-under began", "added began", "added moved", "added ended"}));
}

TEST_F(EventDispatcherTest, CancelGoesToClaimersOnly) {
    Node* a = addNode();
    Node* b = addNode();
    listen(a, "A", true, false);
    listen(b, "B", false, false);
    events()->dispatchTouchBegan(0, {0, 0});
    // Ends the touch, so the release sent next finds no claimer to tell.
    events()->dispatchTouchCancelled(0, {0, 0});
    events()->dispatchTouchEnded(0, {0, 0});
    // B is in front and hears the press, but having refused it gets no cancel.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"B began", "A began", "A cancelled"}));
}

TEST_F(EventDispatcherTest, ASwallowingKeyListenerKeepsTheKeyFromThoseBehind) {
    Node* back = addNode();
    Node* modal = addNode();
    std::vector<std::string> got;
    auto keys = [&](Node* node, const std::string& name, bool swallow) {
        KeyListener* k = KeyListener::create();
        k->setSwallowKeys(swallow);
        // The list is captured by reference and the name by value, since the name belongs to a
        // call that has returned by the time a key arrives.
        k->onKeyReleased = [&got, name](KeyCode) { got.push_back(name); };
        events()->addEventListenerWithSceneGraphPriority(k, node);
    };
    keys(back, "back", false);
    keys(modal, "modal", true);
    // Key callbacks return nothing, so there is no claiming as with touches: the swallow setting
    // alone stops the key at the modal node.
    events()->dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(got, (std::vector<std::string>{"modal"}));
    // Once the overlay is gone the key is the screen's again.
    got.clear();
    modal->removeFromParent();
    events()->dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(got, (std::vector<std::string>{"back"}));
}

TEST_F(EventDispatcherTest, KeysReachEveryRunningListenerFrontFirst) {
    Node* back = addNode();
    Node* front = addNode();
    Node* off = Node::create();
    // This node gets no parent, so the test holds its own reference until the release below.
    off->retain();
    std::vector<std::string> got;
    auto keys = [&](Node* node, const std::string& name) {
        KeyListener* k = KeyListener::create();
        k->onKeyReleased = [&got, name](KeyCode c) {
            // Appends the numeric value of the key code, so the expected "front6" also pins the
            // number behind KeyCode::Back.
            got.push_back(name + std::to_string(static_cast<int>(c)));
        };
        k->onKeyPressed = [&got, name](KeyCode) { got.push_back(name + " down"); };
        events()->addEventListenerWithSceneGraphPriority(k, node);
    };
    keys(back, "back");
    keys(front, "front");
    keys(off, "off");
    events()->dispatchKeyPressed(KeyCode::Back);
    events()->dispatchKeyReleased(KeyCode::Back);
    // The off-stage listener hears neither phase, yet it stays registered and counts towards the
    // three.
    EXPECT_EQ(got, (std::vector<std::string>{"front down", "back down", "front6", "back6"}));
    EXPECT_EQ(events()->listenerCount(), 3u);
    // Gives up the test's reference. The pool still holds one, so the node and its listener go
    // only with the drain that follows.
    off->release();
    AutoreleasePool::drain(); // the node goes, and its listener with it
    EXPECT_EQ(events()->listenerCount(), 2u);
}

TEST_F(EventDispatcherTest, TheWheelGoesFrontFirstUntilUsedOrSwallowed) {
    Node* back = addNode(scene, 0);
    Node* middle = addNode(scene, 1);
    Node* front = addNode(scene, 2);
    auto wheel = [this](Node* node, const std::string& name, bool uses, bool swallows) {
        WheelListener* l = WheelListener::create();
        l->setSwallowWheel(swallows);
        // The return value says whether the listener used the turn. Steps and x are logged as
        // whole numbers to keep the lines exact.
        l->onWheel = [this, name, uses](const Vec2& at, float steps) {
            journal.add(name + " " + std::to_string(static_cast<int>(steps)) + " at " +
                        std::to_string(static_cast<int>(at.x)));
            return uses;
        };
        events()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    };
    wheel(back, "B", true, false);
    WheelListener* m = wheel(middle, "M", false, false);
    WheelListener* f = wheel(front, "F", false, false);
    // F and M let the turn pass, so it reaches B. The call returns true because B used it.
    EXPECT_TRUE(events()->dispatchWheel({7, 8}, -2));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"F -2 at 7", "M -2 at 7", "B -2 at 7"}));
    journal.lines.clear();
    m->setSwallowWheel(true); // a modal: nothing behind it, whether or not it used the turn
    // M stops the turn without using it, so B hears nothing and the result is false.
    EXPECT_FALSE(events()->dispatchWheel({7, 8}, 1));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"F 1 at 7", "M 1 at 7"}));
    journal.lines.clear();
    f->setEnabled(false);
    // M is still enabled and would hear a real turn, so the empty journal comes from the zero
    // steps and not from disabling F.
    EXPECT_FALSE(events()->dispatchWheel({7, 8}, 0)) << "no turn, nothing to tell";
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(EventDispatcherTest, AGuardedPressDropsOnlyTheQuickNearbyPressThatFollowsIt) {
    double now = 0;
    // Time moves only when the test changes this variable, which makes the gaps between presses
    // exact.
    events()->setClock([&now] { return now; });
    Node* node = addNode();
    TouchListener* l = listen(node, "N", true, true);
    l->onTouchEnded = [this](Touch*) {
        journal.add("N ended");
        // The guard is armed by the handler and not by the dispatcher itself, as the last part of
        // this test shows.
        events()->holdOffRepeatPress(); // every press acts
    };
    struct Case {
        const char* name;
        bool guardOn;
        double gap;
        Vec2 second;
        bool heard;
    };
    // Seen from the first press at (10, 10), the point (16, 18) is 10 away (6 across, 8 up) and
    // (21, 10) is 11 away. The time limit falls between the gaps of 0.3 s and 0.45 s.
    const Case cases[] = {
        {"quick, same place", true, 0.3, {10, 10}, false},
        {"quick, within reach", true, 0.3, {16, 18}, false},
        {"quick, out of reach", true, 0.3, {21, 10}, true},
        {"slow", true, 0.45, {10, 10}, true},
        {"no guard", false, 0.1, {10, 10}, true},
    };
    for (const Case& c : cases) {
        // Zero seconds turns the guard off, so even a gap of 0.1 s in the same place is heard.
        events()->setRepeatPressGuard(c.guardOn ? EventDispatcher::kDoubleClickSeconds : 0,
                                      EventDispatcher::kDoubleClickDistance);
        // Puts a long pause between cases, so that this tap is not taken for a repeat of the
        // previous case's last press.
        now += 10;
        tap();
        journal.lines.clear();
        now += c.gap;
        events()->dispatchTouchBegan(0, c.second);
        events()->dispatchTouchMoved(0, c.second);
        events()->dispatchTouchEnded(0, c.second);
        // A single line of any phase counts as heard, so a dropped press must also keep its move
        // and release silent.
        EXPECT_EQ(!journal.lines.empty(), c.heard) << c.name << " (moves and release go with the press)";
        journal.lines.clear();
        if (c.heard) continue;
        // The guard is spent on the press it dropped: a third quick press is heard.
        now += 0.05;
        events()->dispatchTouchBegan(0, c.second);
        events()->dispatchTouchEnded(0, c.second);
        EXPECT_FALSE(journal.lines.empty()) << c.name;
    }
    // Without the handler's word, a double-click is two presses.
    l->onTouchEnded = [this](Touch*) { journal.add("N ended"); };
    events()->setRepeatPressGuard(EventDispatcher::kDoubleClickSeconds,
                                  EventDispatcher::kDoubleClickDistance);
    now += 10;
    tap();
    journal.lines.clear();
    now += 0.1;
    tap();
    EXPECT_FALSE(journal.lines.empty());
}
