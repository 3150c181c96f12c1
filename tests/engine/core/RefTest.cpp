// Reference counting: autoreleased objects live to the end of the frame unless someone keeps them.
#include "EngineFixture.h"

using namespace eng;

using RefTest = EngineTest;

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheFrameEnds) {
    const long before = Ref::liveObjects();
    Node* n = Node::create();
    EXPECT_EQ(Ref::liveObjects(), before + 1);
    // The single reference is the autorelease pool's, so the drain at the end of the frame takes
    // the count to zero and deletes the node.
    EXPECT_EQ(n->getReferenceCount(), 1);
    frames(1, 0.016f);
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(RefTest, RetainedAndAddedObjectsSurviveTheDrain) {
    Node* kept = Node::create();
    kept->retain();
    Node* child = addNode();
    frames(2, 0.016f);
    // Creation gives 1 and retain makes it 2; the drain takes the pool's reference back, leaving
    // the test's own, which must be released by hand.
    EXPECT_EQ(kept->getReferenceCount(), 1);
    EXPECT_EQ(child->getReferenceCount(), 1); // owned by the scene only
    const long before = Ref::liveObjects();
    kept->release();
    child->removeFromParent();
    // Each call above drops a last reference, so both nodes go at once, with no frame in between.
    EXPECT_EQ(Ref::liveObjects(), before - 2);
}

TEST_F(RefTest, RefPtrSharesAndDropsOwnership) {
    const long before = Ref::liveObjects();
    {
        RefPtr<Node> a(Node::create());
        // Drops the pool's reference now, leaving `a` as sole owner; otherwise the count below
        // would be 3 instead of 2.
        AutoreleasePool::drain();
        RefPtr<Node> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2);
        b.reset();
        EXPECT_EQ(a->getReferenceCount(), 1);
        EXPECT_EQ(Ref::liveObjects(), before + 1);
    }
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(RefTest, DestroyingANodeFreesItsSubtree) {
    const long before = Ref::liveObjects();
    Node* root = Node::create();
    root->retain();
    root->addChild(Node::create());
    root->getChildren()[0]->addChild(Node::create());
    AutoreleasePool::drain();
    EXPECT_EQ(Ref::liveObjects(), before + 3);
    root->release();
    EXPECT_EQ(Ref::liveObjects(), before);
}
