// Nodes: draw order, transforms and bounding boxes, colour cascading, lifecycle and removal.
#include "EngineFixture.h"

#include "Actions.h"
#include "Renderer.h"

#include <cmath>

using namespace eng;

namespace {
// Records the order in which nodes draw themselves.
class Probe : public Node {
  public:
    // The log is set right after construction because the callbacks use it unchecked. The probe is
    // autoreleased, so it lives on only if a parent or the test keeps it.
    static Probe* create(std::vector<std::string>* log, const std::string& name) {
        auto* p = new Probe();
        p->log_ = log;
        p->setName(name);
        p->autorelease();
        return p;
    }
    // Adds no quads, only the name, so the log shows the order of the visit.
    void draw(Renderer&, const Affine&) override { log_->push_back(getName()); }
    void onEnter() override {
        // Logged before the base call, which passes the event on to the children, so a parent's
        // line comes before those of its children.
        log_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        Node::onExit();
    }

  private:
    // Borrowed, and must outlive the probe, which still logs its exit when the fixture purges the
    // scene.
    std::vector<std::string>* log_ = nullptr;
};

std::vector<std::string> names(const std::vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (Node* n : nodes)
        out.push_back(n->getName());
    return out;
}

// The tolerance allows for float rounding in the sines and products of the transforms.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}
} // namespace

class NodeTest : public EngineTest {
  protected:
    std::vector<std::string> log; // outlives the nodes, which log their exit at teardown
};

TEST_F(NodeTest, DrawOrderIsByZThenArrivalAndReordersOnZChange) {
    Node* parent = addNode();
    // Sorted by z, d at -1 comes first, then a, c and f at 0 in order of arrival, then b and e at
    // 1.
    const std::pair<const char*, int> kids[] = {{"a", 0}, {"b", 1}, {"c", 0}, {"d", -1}, {"e", 1}, {"f", 0}};
    for (auto [name, z] : kids)
        parent->addChild(Probe::create(&log, name), z);
    parent->setName("P");
    EXPECT_EQ(names(parent->getChildrenInDrawOrder()),
              (std::vector<std::string>{"d", "a", "c", "f", "b", "e"}));
    // Children keep the order they were added in.
    EXPECT_EQ(names(parent->getChildren()), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));

    // Setting the same z changes nothing; a real change makes the node the newest of its z.
    parent->getChildByName("a")->setLocalZOrder(0);
    EXPECT_EQ(names(parent->getChildrenInDrawOrder()).front(), "d");
    EXPECT_EQ(names(parent->getChildrenInDrawOrder())[1], "a");
    Node* a = parent->getChildByName("a");
    // Going to 1 and back to 0 counts as two real changes, so a ends up behind c and f in arrival
    // although its z is what it was.
    a->setLocalZOrder(1);
    a->setLocalZOrder(0);
    EXPECT_EQ(names(parent->getChildrenInDrawOrder()),
              (std::vector<std::string>{"d", "c", "f", "a", "b", "e"}));
}

TEST_F(NodeTest, VisitDrawsNegativeZBehindTheParentAndSkipsHiddenSubtrees) {
    Probe* p = Probe::create(&log, "P");
    scene->addChild(p);
    p->addChild(Probe::create(&log, "front"), 2);
    p->addChild(Probe::create(&log, "back"), -1);
    Probe* hidden = Probe::create(&log, "hidden");
    p->addChild(hidden, 1);
    hidden->addChild(Probe::create(&log, "under-hidden"));
    hidden->setVisible(false);
    // The probes joined a running scene and logged their enters; only draws should remain.
    log.clear();
    Renderer r;
    // Visits the tree directly with a renderer of its own, so no frame is needed.
    scene->visit(r, Affine::identity());
    // Neither the hidden node nor its visible child is drawn.
    EXPECT_EQ(log, (std::vector<std::string>{"back", "P", "front"}));
}

// One placement of a node with the results expected from it: its box in the parent, and one
// content point with the spot where it lands.
struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Rect box;             // bounding box in the parent
    Vec2 local, inParent; // a content point and where it lands in the parent
};

TEST_F(NodeTest, TransformsAndBoundingBoxes) {
    const TransformCase cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {10, 20, 100, 50}, {100, 50}, {110, 70}},
        {"centre anchor",
         {200, 300},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         0,
         false,
         {150, 275, 100, 50},
         {0, 0},
         {150, 275}},
        {"scaled about anchor",
         {200, 300},
         {0.5f, 0.5f},
         {100, 50},
         2,
         2,
         0,
         false,
         {100, 250, 200, 100},
         {50, 25},
         {200, 300}},
        {"non-uniform scale",
         {0, 0},
         {0, 1},
         {72, 100},
         1.2f,
         0.5f,
         0,
         false,
         {0, -50, 86.4f, 50},
         {72, 100},
         {86.4f, 0}},
        {"clockwise 90", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, false, {0, -100, 50, 100}, {100, 0}, {0, -100}},
        {"rotated 45 about centre",
         {0, 0},
         {0.5f, 0.5f},
         {10, 10},
         1,
         1,
         45,
         false,
         {-7.0711f, -7.0711f, 14.1421f, 14.1421f},
         {10, 5},
         {3.5355f, -3.5355f}},
        {"anchor ignored for position",
         {10, 10},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         0,
         true,
         {10, 10, 100, 50},
         {0, 0},
         {10, 10}},
        {"anchor ignored, scaled",
         {0, 0},
         {0.5f, 0.5f},
         {100, 50},
         2,
         2,
         0,
         true,
         {-50, -25, 200, 100},
         {50, 25},
         {50, 25}},
    };
    // Scaling and rotation turn about the anchor. For "scaled about anchor" the left edge is 200 -
    // 0.5 * 100 * 2 = 100. For "rotated 45 about centre" the point (10, 5) is 5 to the right of
    // the centre and lands at (3.5355, -3.5355), since positive angles turn clockwise. With the
    // anchor ignored only the position changes meaning: in "anchor ignored, scaled" the anchor
    // point (50, 25) stays where it is and the left edge moves to 50 - 100 = -50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh node per case, so no setting carries over from the one before.
        Node* n = addNode();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setPosition(c.position);
        expectRect(n->getBoundingBox(), c.box);
        expectNear(n->getNodeToParentTransform().apply(c.local), c.inParent);
        // The scene sits at the origin, so parent and world space agree.
        expectNear(n->convertToWorldSpace(c.local), c.inParent);
        // The way back, which checks the inverse transform with the same pair of points.
        expectNear(n->convertToNodeSpace(c.inParent), c.local);
    }
}

TEST_F(NodeTest, WorldConversionComposesParentsAndFollowsChanges) {
    Node* parent = addNode();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = addNode(parent);
    child->setPosition(10, 5);
    child->setRotation(90);
    // From the inside out: (1, 0) turned clockwise by 90 is (0, -1), plus (10, 5) is (10, 4),
    // doubled is (20, 8), plus (100, 100) is (120, 108).
    expectNear(child->convertToWorldSpace({1, 0}), {120, 108});
    expectNear(child->convertToNodeSpace({120, 108}), {1, 0});
    parent->setPosition(0, 0); // the cached transform must be refreshed
    // The child itself was not touched, so its world transform has to notice a change in its
    // parent.
    expectNear(child->convertToWorldSpace({1, 0}), {20, 8});
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* parent = addNode();
    Node* child = addNode(parent);
    Node* grandchild = addNode(child);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255); // the child does not cascade

    child->setCascadeOpacityEnabled(true);
    // Switching the cascade on updates the existing children at once, without setting the opacity
    // again.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setOpacity(0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
    parent->setCascadeOpacityEnabled(false);
    // With the parent's cascade off, its opacity of 0 no longer counts and the child shows its own
    // 128. The child still cascades, so the grandchild follows.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    // A child added later picks up the cascaded value.
    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    // Worked out per channel: 255 * 128 / 255 = 128, 0 * 255 / 255 = 0 and 128 * 255 / 255 = 128.
    // The child's own colour stays as it was set.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
}

TEST_F(NodeTest, EnterAndExitFollowTheStage) {
    Probe* p = Probe::create(&log, "P");
    // Added while P is off stage, so the child enters only when P does.
    p->addChild(Probe::create(&log, "c"));
    EXPECT_FALSE(p->isRunning());
    scene->addChild(p);
    EXPECT_TRUE(p->isRunning());
    EXPECT_TRUE(p->getChildren()[0]->isRunning());
    EXPECT_EQ(p->getScene(), scene);
    // Keeps P readable after the removal, independently of what the parent lets go.
    p->retain();
    p->removeFromParentAndCleanup(false);
    EXPECT_FALSE(p->isRunning());
    EXPECT_EQ(p->getScene(), nullptr);
    // The parent comes first both ways because the probe logs before calling the base method.
    EXPECT_EQ(log, (std::vector<std::string>{"enter P", "enter c", "exit P", "exit c"}));
    p->release();
}

TEST_F(NodeTest, ActionsAndSchedulesPauseOffStageAndCleanupStopsThem) {
    Node* n = Node::create();
    // The node spends whole frames without a parent, and a frame empties the autorelease pool, so
    // the test needs its own reference until the end.
    n->retain();
    int ticks = 0;
    // An interval of 0 means one call per frame, so ticks counts the frames in which the node was
    // active.
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    n->runAction(MoveBy::create(1, {100, 0}));
    frames(5, 0.1f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0);

    scene->addChild(n);
    frames(5, 0.1f);
    // Five ticks for five frames on stage: the time spent waiting off stage is not made up. The
    // move has run for 0.5 s of its 1 s, hence 50.
    EXPECT_EQ(ticks, 5);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);

    // Removed without cleanup: paused, and resumed when added again.
    n->removeFromParentAndCleanup(false);
    frames(3, 0.1f);
    EXPECT_EQ(ticks, 5);
    scene->addChild(n);
    frames(1, 0.1f);
    EXPECT_EQ(ticks, 6);
    // One more frame carries on from 50 to 60, so the action kept its progress while paused.
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);

    // Removed with cleanup: everything stopped for good.
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("tick"));
    // Returning to the stage must not bring back what the cleanup stopped.
    scene->addChild(n);
    frames(3, 0.1f);
    EXPECT_EQ(ticks, 6);
    n->release();
}

TEST_F(NodeTest, HierarchyRejectsBadAdoptionsAndFindsByTagAndName) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child, 0, 7);
    parent->addChild(child);  // already has a parent
    parent->addChild(parent); // itself
    child->addChild(parent);  // its own ancestor
    parent->addChild(nullptr);
    // Of the five calls only the first was accepted. The refused ones must leave parent links
    // unchanged, including that of the parent itself.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getParent(), scene);

    Node* second = Node::create();
    // Shares tag 7 with the first child, as tags need not be unique.
    parent->addChild(second, 0, 7);
    parent->addChild(Node::create(), 0, std::string("named"));
    EXPECT_EQ(parent->getChildByTag(7), child); // first in child order
    EXPECT_NE(parent->getChildByName("named"), nullptr);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);

    // Takes away only the first match, so the second child is then found under the same tag.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), second);
    // The pointer is still good because no frame has emptied the pool since the child was created.
    parent->removeChild(child); // no longer a child: ignored
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    frames(1, 0.016f);
}

TEST_F(NodeTest, ExitHandlersThatRemoveSiblingsAreSafe) {
    // A child whose exit removes its sibling, while the parent removes all children.
    struct Remover : Node {
        Node* victim = nullptr;
        void onExit() override {
            // The base call comes first, so the remover has finished its own exit before it
            // changes the parent's list of children.
            Node::onExit();
            if (victim) victim->removeFromParent();
        }
    };
    Node* parent = addNode();
    auto* r = new Remover();
    r->autorelease();
    Node* sibling = Node::create();
    r->victim = sibling;
    // The remover goes in before its victim, so it acts while the victim is still waiting its turn
    // in the parent's walk over the children.
    parent->addChild(r);
    parent->addChild(sibling);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    auto* r2 = new Remover();
    r2->autorelease();
    Node* sibling2 = Node::create();
    r2->victim = sibling2;
    parent->addChild(r2);
    parent->addChild(sibling2);
    // The same trap through another route: here the parent is leaving the stage and passes the
    // exit on to its children, one of which removes the other.
    scene->removeChild(parent); // exits the whole subtree
    // Empties the pool, so whatever the removals have let go is freed here; the fixture then
    // checks that nothing is left.
    frames(1, 0.016f);
}
