// The scene-graph node: hierarchy, cached transforms, colour cascading, lifecycle, actions and schedules.
#include "Node.h"

#include "Action.h"
#include "ActionManager.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "Scene.h"
#include "Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
// Builds and runs a tree of reference-counted nodes. A parent holds one reference to each child,
// while the child's link back is a plain pointer that is cleared when they part. Changes to
// geometry or z-order only mark cached data as stale, and the matrix or draw list is rebuilt when
// next read; opacity and colour are pushed down the tree at once. Entering and leaving the stage
// resumes and pauses the node's actions and schedules, which live in the director's managers under
// the node's address. Drawing walks the sorted list and passes each world matrix down.
unsigned long long gArrivalCounter = 0;

// Children, each retained, so that handlers run during a walk may remove any of them safely.
class RetainedSnapshot {
  public:
    // The vector is copied as well as retained, so a handler that adds or removes children cannot
    // invalidate the loop over the snapshot.
    explicit RetainedSnapshot(const std::vector<Node*>& nodes) : nodes_(nodes) {
        for (Node* n : nodes_)
            n->retain();
    }
    ~RetainedSnapshot() {
        for (Node* n : nodes_)
            n->release();
    }
    // A copy would release the same nodes a second time in its destructor.
    RetainedSnapshot(const RetainedSnapshot&) = delete;
    RetainedSnapshot& operator=(const RetainedSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

  private:
    std::vector<Node*> nodes_;
};

// Multiplies two channels as fractions of 255, rounding to nearest: 128 and 127 give (16256 + 127)
// / 255 = 64, where plain division would give 63. A factor of 255 returns the other value exactly,
// which is why callers pass 255 or white for "no parent influence".
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((unsigned(a) * unsigned(b) + 127) / 255);
}
} // namespace

Node* Node::create() {
    return createInitialised<Node>();
}

// Nodes are made for the app's director: the one seam between the scene graph and it.
Node::Node() : director_(Director::getInstance()) {}

// The managers are keyed by this address, so all three must forget it before the memory goes. The
// children are moved to a local list first, so the members are already empty while child
// destructors run.
Node::~Node() {
    Director* director = director_;
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForNode(this);
    std::vector<Node*> children;
    children.swap(children_);
    drawOrder_.clear();
    for (Node* child : children) {
        // A child may outlive this node through another reference, and its back pointer must not
        // dangle.
        child->parent_ = nullptr;
        child->release();
    }
}

// Returning false from an initialiser makes createInitialised() delete the node and return null.
bool Node::init() {
    return true;
}

// ---- hierarchy ----

void Node::addChild(Node* child) {
    // Forwards to the virtual two-argument overload, so a subclass overriding that one also sees
    // these calls. The tag and name overloads go straight to insertChild() and bypass it.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    insertChild(child, localZOrder);
}

namespace {
// A node has one parent, and a node may not become its own ancestor.
bool adoptable(const Node* parent, const Node* child) {
    // A child that still has a parent is refused silently; it has to be removed there first. This
    // also keeps a node from appearing twice in children_.
    if (!child || child->getParent()) return false;
    // The walk starts at the parent itself, so adding a node to itself is refused too.
    for (const Node* p = parent; p; p = p->getParent())
        if (p == child) return false;
    return true;
}
} // namespace

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Checked before the tag is written, so a refused child keeps its old tag.
    if (!adoptable(this, child)) return;
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!adoptable(this, child)) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

// The common end of the addChild() overloads. It checks again because the two-argument overload
// does not.
void Node::insertChild(Node* child, int z) {
    if (!adoptable(this, child)) return;
    child->retain();
    children_.push_back(child);
    child->parent_ = this;
    child->localZOrder_ = z;
    // The counter is shared by all nodes and only grows, so no two insertions get the same number
    // and equal z values always have a tie-breaker.
    child->arrival_ = ++gArrivalCounter;
    childrenSorted_ = false;
    // Displayed values depend on the parent, so they are refreshed before the child enters the
    // stage and its handlers can read them.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    if (running_ && !child->running_) {
        child->onEnter();
        // onEnter() may have removed the child or moved it elsewhere, in which case the second
        // notification is not sent from here.
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // Keep the child alive through its exit handlers, whatever they remove.
    child->retain();
    // The exit handlers and cleanup run while the child is still attached, so they can still reach
    // the parent.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    auto it = std::find(children_.begin(), children_.end(), child);
    // A handler may already have removed the child through a nested call. Testing again keeps the
    // parent's reference from being released twice.
    if (it != children_.end() && child->parent_ == this) {
        children_.erase(it);
        auto d = std::find(drawOrder_.begin(), drawOrder_.end(), child);
        // Erasing leaves the rest in order, so no new sort is needed. The child is absent here if
        // it was added after the last sort.
        if (d != drawOrder_.end()) drawOrder_.erase(d);
        child->parent_ = nullptr;
        child->release(); // the parent's reference
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // With children_ emptied first, a handler that calls removeChild() on one of these nodes finds
    // nothing to erase, and the reference stays with the local list.
    children.swap(children_);
    drawOrder_.clear();
    childrenSorted_ = true;
    for (Node* child : children) {
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    // Released in a second pass, so that every sibling is still alive while the exit handlers run.
    for (Node* child : children)
        child->release();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // If the parent held the last reference, this node is destroyed during the call, so nothing
    // may touch its members afterwards.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// Names need not be unique; the child added earliest wins, whatever its z-order.
Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_)
        root = root->parent_;
    // Null when the topmost node is not a Scene, as in a subtree that is not attached yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// Returns the live list, not a copy, so a caller whose loop can add, remove or reorder children
// should copy it first.
const std::vector<Node*>& Node::getChildrenInDrawOrder() {
    sortChildrenIfNeeded();
    return drawOrder_;
}

void Node::sortChildrenIfNeeded() {
    if (childrenSorted_) return;
    drawOrder_ = children_;
    // std::sort is not stable, so the arrival number decides between equal z values.
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

// ---- properties ----

void Node::markTransformDirty() {
    // Only this node's matrix is marked. The children's matrices are relative to this one and stay
    // valid, and world matrices are not cached.
    transformDirty_ = true;
}

void Node::setPosition(const Vec2& p) {
    if (position_ == p) return;
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor_ == anchor) return;
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignoreAnchorForPosition_ == ignore) return;
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float s) {
    setScale(s, s);
}

// Writes both fields directly, so overrides of setScaleX() and setScaleY() are not called.
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // Starts from the parent's displayed value, which already includes the ancestors that cascade
    // into it.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white());
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    // This node's own displayed opacity does not change, only what the children take from it;
    // switching off hands them the neutral 255.
    for (Node* child : children_)
        child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    for (Node* child : children_)
        child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::white());
}

// With opacity 128 under a parent value of 128, the displayed value is (16384 + 127) / 255 = 64.
// The recursion stops at a node that does not cascade, since its children do not depend on it.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = multiply(opacity_, parentOpacity);
    onDisplayedColorChanged();
    if (cascadeOpacity_)
        for (Node* child : children_)
            child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = Color3B(multiply(color_.r, parentColor.r), multiply(color_.g, parentColor.g),
                              multiply(color_.b, parentColor.b));
    onDisplayedColorChanged();
    if (cascadeColor_)
        for (Node* child : children_)
            child->updateDisplayedColor(displayedColor_);
}

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    localZOrder_ = z;
    // A new arrival: among equal z the node now draws in front of the others.
    arrival_ = ++gArrivalCounter;
    // Only the flag is set; several z changes in a frame cost one sort at the next read.
    if (parent_) parent_->childrenSorted_ = false;
}

// ---- transforms ----

const Affine& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        const float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 anchorPts(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
        Vec2 origin = position_;
        // Moving the origin by the anchor offset cancels the translation below when unrotated and
        // unscaled, leaving the bottom-left corner at the position.
        if (ignoreAnchorForPosition_) origin += anchorPts;
        Affine t;
        // Clockwise rotation in a y-up frame, scale, both about the anchor.
        t.a = cs * scaleX_;
        t.b = -sn * scaleX_;
        t.c = sn * scaleY_;
        t.d = cs * scaleY_;
        // Chosen so that the anchor lands on origin. With size 100x50, anchor (0.5, 0.5), position
        // (10, 20) and 90 degrees, anchorPts is (50, 25), a and d are 0, b is -1 and c is 1,
        // giving tx = 10 - 25 = -15 and ty = 20 + 50 = 70.
        t.tx = origin.x - (t.a * anchorPts.x + t.c * anchorPts.y);
        t.ty = origin.y - (t.b * anchorPts.x + t.d * anchorPts.y);
        toParent_ = t;
        transformDirty_ = false;
    }
    return toParent_;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Affine Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Covers only this node's own content size, transformed; children reaching outside it are not
// counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the children are walked, so a child added by a handler enters through
    // insertChild(). The running_ test below then avoids entering a node twice.
    running_ = true;
    Director* director = director_;
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    RetainedSnapshot kids(children_);
    for (Node* child : kids.nodes())
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    RetainedSnapshot kids(children_);
    for (Node* child : kids.nodes())
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    RetainedSnapshot kids(children_);
    for (Node* child : kids.nodes())
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit handler is not sent onto the stage.
    running_ = false;
    Director* director = director_;
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    RetainedSnapshot kids(children_);
    for (Node* child : kids.nodes())
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    RetainedSnapshot kids(children_);
    for (Node* child : kids.nodes())
        child->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument is true while the node is off stage; onEnter() later calls resumeTarget()
    // for it.
    director_->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    director_->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that belongs to another node is left alone.
    if (action && action->getTarget() == this) director_->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    director_->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return director_->getActionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

size_t Node::getNumberOfRunningActions() const {
    return director_->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling ----

namespace {
// The node stays alive until the end of the frame even if the callback removes it from the tree.
Scheduler::Callback keepingAlive(Node* node, std::function<void(float)> callback) {
    // The node is captured as a plain pointer, so a waiting schedule does not keep it alive; the
    // destructor unschedules it instead.
    return [node, callback = std::move(callback)](float dt) {
        node->retain();
        callback(dt);
        // A plain release() could run the destructor, and its unscheduling, inside the scheduler's
        // own call.
        node->autorelease();
    };
}
} // namespace

void Node::scheduleUpdate() {
    // Both lambdas call virtual methods, so a subclass's update() and secondsUntilUpdate() are
    // used.
    director_->getScheduler()->scheduleUpdate(keepingAlive(this, [this](float dt) { update(dt); }), this, 0,
                                              !running_, [this] { return secondsUntilUpdate(); });
}

void Node::unscheduleUpdate() {
    director_->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float dt) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // Tested before wrapping, because keepingAlive() returns a non-empty function even around an
    // empty one.
    if (!callback) return;
    director_->getScheduler()->schedule(keepingAlive(this, std::move(callback)), this, interval, repeat,
                                        delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Passes through the longer overload, so the empty check and the wrapper apply here as well.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    director_->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return director_->getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    director_->getScheduler()->unscheduleAllForTarget(this);
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!visible_) return;
    // Worked out on every visit: one product per node, and never stale after a subtree was hidden
    // or moved. The local transform is what is cached.
    const Affine toWorld = parentToWorld * getNodeToParentTransform();
    // The loops below rely on ascending z: the first stops at the first child with z of 0 or more,
    // and the second carries on from the same index.
    sortChildrenIfNeeded();
    if (acrossWindow_) renderer.pushWindowScissor();
    beforeChildren(renderer, toWorld);
    size_t i = 0;
    for (; i < drawOrder_.size() && drawOrder_[i]->localZOrder_ < 0; ++i)
        drawOrder_[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < drawOrder_.size(); ++i)
        drawOrder_[i]->visit(renderer, toWorld);
    afterChildren(renderer, toWorld);
    // Must match the push above, or the scissor would leak into nodes drawn later.
    if (acrossWindow_) renderer.popScissor();
}

void Node::draw(Renderer& renderer, const Affine& nodeToWorld) {}

} // namespace eng
