// The scene-graph node: transform, colour, children, actions, schedules and drawing.
#pragma once

#include "Ref.h"
#include "Types.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Action;
class Director;
class Renderer;
class Scene;

class Node : public Ref {
  public:
    static Node* create();
    ~Node() override;

    // ---- hierarchy ----
    // Adding retains the child. Children draw sorted by local z-order; equal z keeps the order of arrival.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup: stop the child's (and its descendants') actions and schedules before releasing it.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const; // first child in child order with the tag, or null
    Node* getChildByName(const std::string& name) const;
    // Children in the order they were added (the draw order is sorted lazily by z, then arrival).
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Children in drawing order: z ascending, then order of arrival (a z change counts as a new
    // arrival, so a node given back its old z draws in front of its equals). Touch dispatch walks it
    // backwards.
    const std::vector<Node*>& getChildrenInDrawOrder();
    Node* getParent() const { return parent_; }
    Scene* getScene() const; // the scene this node is attached to, or null
    // The director whose scheduler, actions and input this node uses, from its making to its end.
    Director* getDirector() const { return director_; }

    // ---- properties ----
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Normalised anchor (0..1 of the content size) that the position refers to and that scale and
    // rotation turn around.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // When set, the position refers to the bottom-left corner whatever the anchor (layers, scenes, menus).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return scaleX_; } // meaningful when uniform
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    // When enabled, this node's displayed opacity/colour multiply into its children's.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    // Drawn anywhere in the window, past the clip the director puts around the scene's visible area
    // (cards carried over the felt beside the table).
    void setShownAcrossWindow(bool across) { acrossWindow_ = across; }
    bool isShownAcrossWindow() const { return acrossWindow_; }
    bool isVisible() const { return visible_; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // ---- transforms (cached behind dirty flags) ----
    const Affine& getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle (0, 0, content size) in the parent's space.
    Rect getBoundingBox() const;

    // ---- stage lifecycle ----
    virtual void onEnter(); // attached to the running scene; resumes actions/schedules
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit(); // detached; pauses actions/schedules
    bool isRunning() const { return running_; }
    // Stops all actions and schedules of this node and its descendants.
    virtual void cleanup();

    // ---- actions ----
    Action* runAction(Action* action); // retains; returns the action
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- scheduling ----
    // update(dt) every frame while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Seconds until update() next has work (0: every frame; infinity: nothing until input, a timer
    // or an action brings a frame). Up to then the loop may sleep and step the time in one batch.
    virtual double secondsUntilUpdate() const { return 0; }
    // Interval 0 means every frame. The callback receives the seconds since its previous call.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // ---- drawing ----
    // Visits children with z < 0, draws itself, then the rest. Invisible nodes are skipped with
    // their subtree.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld);
    // Append this node's own geometry (world transform given). Plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const Affine& nodeToWorld);
    // Hooks around the children, e.g. for scissor clipping.
    virtual void beforeChildren(Renderer& renderer, const Affine& nodeToWorld) {}
    virtual void afterChildren(Renderer& renderer, const Affine& nodeToWorld) {}

  protected:
    Node();
    virtual bool init();
    // Recomputes displayed colour/opacity of this node and cascades to children.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void onDisplayedColorChanged() {}
    void markTransformDirty();
    void sortChildrenIfNeeded();

    // new T, then init() or the given initialiser with args; autoreleased, or deleted and null when
    // initialising fails. T befriends Node when its constructor is not public.
    template <class T, class Init = bool (Node::*)(), class... Args>
    static T* createInitialised(Init initialise = &Node::init, Args&&... args) {
        T* node = new T();
        if ((node->*initialise)(std::forward<Args>(args)...)) {
            node->autorelease();
            return node;
        }
        delete node;
        return nullptr;
    }

  private:
    friend class Director;
    void setParent(Node* parent) { parent_ = parent; }
    void insertChild(Node* child, int z);

    Director* director_; // set once, so a node leaves the same director it registered with
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<Node*> drawOrder_; // children_ sorted by z, then arrival
    bool childrenSorted_ = true;
    unsigned long long arrival_ = 0; // order of arrival, for stable z sorting

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorForPosition_ = false;
    mutable Affine toParent_;
    mutable bool transformDirty_ = true;

    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool visible_ = true;
    bool acrossWindow_ = false;
    bool running_ = false;
    int localZOrder_ = 0;
    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;
};

} // namespace eng
