// The engine menu: layout, hit testing, the tracking state machine, and callbacks that remove the menu.
#include "EngineFixture.h"

#include "EventDispatcher.h"
#include "EventListener.h"
#include "Menu.h"
#include "MenuItem.h"

using namespace eng;

// Builds menus from plain sized nodes, plays touches through the director's dispatcher and checks
// which item callbacks ran. item() makes an item that logs its name in the shared list, and
// touch() plays one finger's path from press to release or cancel. The menu fills the window from
// the origin, so in the touch tests window points and item positions share the same coordinates.
// The callbacks hold a pointer to the fixture, so the items must not outlive it.
class MenuTest : public EngineTest {
  protected:
    // A 100 x 50 item centred at `centre` whose callback logs its name.
    MenuItemSprite* item(const std::string& name, Vec2 centre) {
        // The image draws nothing; its size becomes the item's size and so its touch area, 50 to
        // either side of the centre and 25 above and below.
        Node* image = Node::create();
        image->setContentSize({100, 50});
        // No selected or disabled image is given. The callback also checks that the sender is the
        // item itself.
        MenuItemSprite* it = MenuItemSprite::create(image, nullptr, nullptr, [this, name](Ref* sender) {
            fired.push_back(name);
            EXPECT_EQ(static_cast<Node*>(sender)->getName(), name);
        });
        it->setName(name);
        it->setPosition(centre);
        return it;
    }

    // The path must not be empty. The first point is the press, the following ones are moves, and
    // the last is used again for the release, so a single point is a tap without a move.
    void touch(const std::vector<Vec2>& path, bool cancel = false) {
        EventDispatcher* e = Director::getInstance()->getEventDispatcher();
        e->dispatchTouchBegan(0, path.front());
        for (size_t i = 1; i < path.size(); ++i)
            e->dispatchTouchMoved(0, path[i]);
        if (cancel)
            e->dispatchTouchCancelled(0, path.back());
        else
            e->dispatchTouchEnded(0, path.back());
    }

    std::vector<std::string> fired;
};

TEST_F(MenuTest, FillsTheWindowWithItemsInOrder) {
    MenuItemSprite* a = item("a", {100, 100});
    MenuItemSprite* b = item("b", {300, 100});
    Menu* menu = Menu::createWithArray({a, b});
    scene->addChild(menu);
    // The anchor is in the middle but ignored for positioning, so (0, 0) is the menu's lower left
    // corner.
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(menu->getContentSize(), Size(640, 1136));
    // Items take their place in the list as z order, which puts later items in front where they
    // overlap.
    EXPECT_EQ(a->getLocalZOrder(), 0);
    EXPECT_EQ(b->getLocalZOrder(), 1);
    EXPECT_EQ(a->getContentSize(), Size(100, 50));
    // The centre (100, 100) less half of 100 by 50 gives the corner (50, 75).
    EXPECT_EQ(a->rect(), Rect(50, 75, 100, 50));
}

TEST_F(MenuTest, TouchPathsActivateTheItemTheFingerEndsOn) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        bool cancel;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {"tap", {{100, 100}}, false, {"a"}},
        {"slide to another item", {{100, 100}, {200, 100}, {300, 110}}, false, {"b"}},
        {"slide off every item", {{100, 100}, {100, 400}}, false, {}},
        {"slide off and back", {{100, 100}, {100, 400}, {90, 90}}, false, {"a"}},
        {"cancelled", {{100, 100}}, true, {}},
        {"corner is inside", {{150, 75}}, false, {"a"}},
        {"just outside", {{150.5f, 100}}, false, {}},
        {"overlap: later item wins", {{100, 115}}, false, {"c"}},
    };
    // Item a covers y from 75 to 125 and c from 105 to 155, so (100, 115) lies in both and goes to
    // c. The corner (150, 75) is on a's edge and counts as inside. One menu serves all the cases,
    // so tracking state left over from one path would upset the next.
    Menu* menu = Menu::createWithArray({item("a", {100, 100}), item("b", {300, 100}), item("c", {100, 130})});
    scene->addChild(menu);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        touch(c.path, c.cancel);
        EXPECT_EQ(fired, c.fired);
        // However the path ended, no item may stay highlighted.
        for (Node* child : menu->getChildren())
            EXPECT_FALSE(static_cast<MenuItem*>(child)->isSelected());
    }
}

TEST_F(MenuTest, UnclaimedTouchesReachWhatLiesBehind) {
    // Added before the menu's holder, so it lies behind and counts only the touches that the menu
    // lets through.
    Node* below = addNode();
    int belowTouches = 0;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) {
        ++belowTouches;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, below);
    MenuItemSprite* disabled = item("disabled", {100, 300});
    disabled->setEnabled(false);
    MenuItemSprite* hidden = item("hidden", {100, 500});
    hidden->setVisible(false);
    Node* holder = addNode();
    Menu* menu = Menu::createWithArray({item("a", {100, 100}), disabled, hidden});
    holder->addChild(menu);

    touch({{400, 400}}); // no item
    touch({{100, 300}}); // disabled
    touch({{100, 500}}); // invisible
    touch({{100, 100}}); // claimed and swallowed by the menu
    EXPECT_EQ(belowTouches, 3);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));

    holder->setVisible(false); // an invisible ancestor hides the menu
    touch({{100, 100}});
    // Disabled before the holder is shown again, so the next tap tests the menu's own switch and
    // not the hidden ancestor. These two taps raise the count from 3 to 5.
    menu->setEnabled(false);
    holder->setVisible(true);
    touch({{100, 100}});
    EXPECT_EQ(belowTouches, 5);
    EXPECT_EQ(fired.size(), 1u);

    // An empty menu claims nothing.
    scene->addChild(Menu::create());
    touch({{400, 400}});
    EXPECT_EQ(belowTouches, 6);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    Node* holder = addNode();
    Menu* menu = nullptr;
    Node* image = Node::create();
    image->setContentSize({100, 50});
    MenuItemSprite* close = MenuItemSprite::create(image, nullptr, nullptr, [&](Ref*) {
        // Removes the menu while one of its items is running this very callback. The line after it
        // still uses a captured reference, so the item and its stored callback have to survive
        // until the callback returns.
        holder->removeAllChildren();
        fired.push_back("closed");
    });
    close->setPosition(100, 100);
    menu = Menu::createWithArray({close});
    holder->addChild(menu);
    frames(1, 0.016f); // the tree is the only owner now
    const long live = Ref::liveObjects();
    touch({{100, 100}});
    EXPECT_EQ(fired, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    frames(1, 0.016f); // menu, item, image and listener go with the frame
    // The removed objects are let go by the frame and not inside the callback, which is why the
    // count is compared only now.
    EXPECT_EQ(Ref::liveObjects(), live - 4);
    // The same point again: with the listener gone nothing may fire.
    touch({{100, 100}});
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTest, SpriteItemShowsTheRightImageAndForwardsColour) {
    Node* normal = Node::create();
    normal->setContentSize({80, 40});
    Node* selected = Node::create();
    Node* disabled = Node::create();
    MenuItemSprite* it = MenuItemSprite::create(normal, selected, disabled, nullptr);
    // Spells out which images are visible, so a single letter also proves that the other two are
    // hidden.
    auto shown = [&] {
        std::string s;
        if (normal->isVisible()) s += "n";
        if (selected->isVisible()) s += "s";
        if (disabled->isVisible()) s += "d";
        return s;
    };
    EXPECT_EQ(shown(), "n");
    it->selected();
    EXPECT_EQ(shown(), "s");
    it->unselected();
    it->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    it->setEnabled(true);
    EXPECT_EQ(shown(), "n");
    // The item adopts the image and places it at its own origin.
    EXPECT_EQ(normal->getParent(), it);
    EXPECT_EQ(normal->getPosition(), Vec2(0, 0));

    it->setColor(Color3B(150, 150, 150));
    it->setOpacity(90);
    // Colour and opacity set on the item are passed on to the image, while the item's getters
    // report the same values.
    EXPECT_EQ(normal->getColor(), Color3B(150, 150, 150));
    EXPECT_EQ(it->getColor(), Color3B(150, 150, 150));
    EXPECT_EQ(normal->getOpacity(), 90);
    EXPECT_EQ(it->getOpacity(), 90);

    // Replacing the normal image swaps the child and the item's size.
    Node* bigger = Node::create();
    bigger->setContentSize({200, 90});
    it->setNormalImage(bigger);
    // The old image can still be read here because the autorelease pool has not been emptied since
    // it was created. The drain has to come after these checks.
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(it->getContentSize(), Size(200, 90));
    AutoreleasePool::drain();
}

TEST_F(MenuTest, AlignsItemsInACentredRowWithScaledWidths) {
    MenuItemSprite* a = item("a", {0, 0});
    MenuItemSprite* b = item("b", {0, 0});
    b->setScale(1.4f); // 140 wide on screen
    Menu* menu = Menu::createWithArray({a, b});
    menu->alignItemsHorizontallyWithPadding(50);
    // 100 + 50 + 140 = 290 wide, from -145 to 145.
    EXPECT_FLOAT_EQ(a->getPositionX(), -95);
    EXPECT_FLOAT_EQ(b->getPositionX(), 75);
    EXPECT_FLOAT_EQ(a->getPositionY(), 0);
}
