// The button's press effects, caption fitting and colour forwarding.
#include "MenuItemSpritePro.h"
#include "MenuAdvance.h"
#include "Stage.h"

#include "Label.h"
#include "LayerColor.h"

#include <cmath>

namespace {

// Presses buttons with synthetic touches and checks what happens to their image, scale, position
// and attached children. Every test gets its button from addButton, which hangs it in a shared
// menu at (320, 500), and touches land on the centre of its on-screen rectangle. Effects are
// picked by setting effectFlags before the press, and a button left alone only darkens. The image
// is filled with kRow, so kRowRgb is the colour a released button has to come back to.
constexpr eng::Color4B kRow(215, 245, 220, 255);
constexpr eng::Color3B kRowRgb(215, 245, 220);

class MenuItemSpriteProTest : public Stage {
  protected:
    MenuItemSpritePro* addButton(eng::Size size = {200, 80}) {
        // The menu is made on first use, so tests that add buttons in a loop keep them all under
        // one menu.
        if (!menu) {
            menu = MenuAdvance::create();
            scene->addChild(menu);
        }
        auto* item = MenuItemSpritePro::create(eng::LayerColor::create(kRow, size.width, size.height),
                                               [this](eng::Ref*) { ++fired; });
        item->setPosition(320, 500);
        menu->addChild(item);
        return item;
    }
    MenuAdvance* menu = nullptr;
    int fired = 0;
};

TEST_F(MenuItemSpriteProTest, TakesSizeAndColourFromItsImage) {
    MenuItemSpritePro* item = addButton({123, 45});
    EXPECT_EQ(item->getContentSize(), eng::Size(123, 45));
    EXPECT_EQ(item->normalColor, kRowRgb);
    EXPECT_EQ(item->effectFlags, MenuItemSpritePro::kEffectDarken);
    EXPECT_FLOAT_EQ(item->baseScale, 1.0f);
    // Colour and opacity live on the image.
    item->setColor({10, 20, 30});
    item->setOpacity(77);
    EXPECT_EQ(item->getNormalImage()->getColor(), eng::Color3B(10, 20, 30));
    EXPECT_EQ(item->getNormalImage()->getOpacity(), 77);
    EXPECT_EQ(item->getColor(), eng::Color3B(10, 20, 30));
    EXPECT_EQ(item->getOpacity(), 77);
}

// One pairing of button and caption. A factor above 1 asks for a caption that must be shrunk, one
// below 1 for a caption that fits as it is.
struct FitCase {
    const char* what;
    float imageWidth, itemScale;
    float captionOverWidest; // caption width as a multiple of the allowed width
};

TEST_F(MenuItemSpriteProTest, CaptionIsShrunkToTheImageWidthLess32TimesTheScale) {
    const FitCase cases[] = {
        {"wider caption", 200, 1.0f, 1.7f},
        {"narrower caption", 400, 1.0f, 0.6f},
        {"scaled-up button", 200, 1.6f, 1.3f},
        {"fractional width truncated", 200.7f, 1.5f, 1.2f},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        MenuItemSpritePro* item = addButton({c.imageWidth, 90});
        item->setScale(c.itemScale);
        // The margin comes off before scaling and the fraction is dropped last: 200 at 1.6 gives
        // 168 * 1.6 = 268.8, so 268, and 200.7 at 1.5 gives 253.05, so 253.
        const float widest = std::trunc((c.imageWidth - 32) * c.itemScale);
        eng::Label* caption = eng::Label::createWithSystemFont("W", "", 40);
        // Grow the text until it is the wanted multiple of the allowed width.
        std::string text = "W";
        while (caption->getContentSize().width < widest * c.captionOverWidest) {
            text += "W";
            caption->setString(text);
        }
        // Text grows by whole letters and overshoots the target, so the real width is taken here,
        // before setLabel can change the scale, and decides which check applies.
        const float width = caption->getContentSize().width;
        item->setLabel(caption);
        EXPECT_EQ(item->getLabel(), caption);
        EXPECT_EQ(caption->getParent(), item);
        if (width > widest) {
            EXPECT_NEAR(caption->getScale() * width, widest, 1e-3);
        } else {
            EXPECT_FLOAT_EQ(caption->getScale(), 1.0f);
        }
        // The position is in the button's own units, so itemScale plays no part: half the image
        // width, and 45 as half of the height 90.
        EXPECT_EQ(caption->getPosition(), eng::Vec2(c.imageWidth / 2, 45));
        item->removeFromParent();
    }
}

TEST_F(MenuItemSpriteProTest, SetLabelReplacesAndClearsTheCaption) {
    MenuItemSpritePro* item = addButton();
    eng::Label* first = eng::Label::createWithSystemFont("one", "", 30);
    eng::Label* second = eng::Label::createWithSystemFont("two", "", 30);
    item->setLabel(first);
    item->setLabel(first); // the same caption again must survive its own removal
    EXPECT_EQ(first->getParent(), item);
    item->setLabel(second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), item);
    item->setLabel(nullptr);
    EXPECT_EQ(item->getLabel(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    // One more frame runs the button with no caption, after both labels have been detached.
    frame();
}

TEST_F(MenuItemSpriteProTest, QuickDoublePressEndsWithTheNormalColour) {
    MenuItemSpritePro* item = addButton();
    const eng::Vec2 p = centre(worldRect(item));
    down(p);
    EXPECT_EQ(item->getNormalImage()->getColor(), MenuItemSpritePro::kPressedColor);
    up(p);
    // The test runs no frame between the first release and this second press, so the resting
    // colour has to survive a press that follows at once.
    down(p);
    up(p);
    frame();
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(item->getNormalImage()->getColor(), kRowRgb);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuItemSpriteProTest, GrowEffectAlwaysReturnsToTheRestingScale) {
    for (float rest : {1.0f, 1.6f}) {
        SCOPED_TRACE(rest);
        MenuItemSpritePro* item = addButton();
        // Replaces the default flags instead of adding to them, which is why the colour check
        // below expects no darkening.
        item->effectFlags = MenuItemSpritePro::kEffectGrow;
        item->setScale(rest);
        const eng::Vec2 p = centre(worldRect(item));
        down(p);
        // Long enough for the growth to finish, at 1.1 for a resting scale of 1 and 1.76 for 1.6.
        run(0.2f);
        EXPECT_NEAR(item->getScale(), rest * 1.1f, 1e-4);
        EXPECT_EQ(item->getNormalImage()->getColor(), kRowRgb); // no darkening without its bit
        up(p);
        frame();
        // Pressed again while still shrinking: the resting scale must not be taken from mid-shrink.
        down(p);
        frame();
        up(p);
        run(0.3f);
        EXPECT_NEAR(item->getScale(), rest, 1e-4);
        EXPECT_FLOAT_EQ(item->baseScale, rest);
        // The next pass puts its button on the same spot, so this one must be gone before that
        // touch.
        item->removeFromParent();
    }
}

TEST_F(MenuItemSpriteProTest, SinkEffectMovesDownThreePointsAndBack) {
    MenuItemSpritePro* item = addButton();
    // The flags are bits, so sinking works together with darkening.
    item->effectFlags = MenuItemSpritePro::kEffectSink | MenuItemSpritePro::kEffectDarken;
    const eng::Vec2 p = centre(worldRect(item));
    down(p);
    EXPECT_FLOAT_EQ(item->getPositionY(), 497);
    // pressedY holds the height from before the press, 500, while the button itself sits at 497;
    // the release goes back to it without any frame being run.
    EXPECT_FLOAT_EQ(item->pressedY, 500);
    up(p);
    EXPECT_FLOAT_EQ(item->getPositionY(), 500);
}

TEST_F(MenuItemSpriteProTest, ParticleSlotIsCentredAndTintedWithThePress) {
    MenuItemSpritePro* item = addButton({200, 80});
    eng::Node* sparkle = eng::Node::create();
    item->setParticle(sparkle);
    EXPECT_EQ(sparkle->getParent(), item);
    EXPECT_EQ(sparkle->getPosition(), eng::Vec2(100, 40));
    const eng::Vec2 p = centre(worldRect(item));
    down(p);
    EXPECT_EQ(sparkle->getColor(), MenuItemSpritePro::kPressedColor);
    up(p);
    // The attached node returns to white, not to the image's kRowRgb.
    EXPECT_EQ(sparkle->getColor(), eng::Color3B::white());
    eng::Node* other = eng::Node::create();
    item->setParticle(other);
    // Setting another node detaches the earlier one, so the slot holds one at a time.
    EXPECT_EQ(sparkle->getParent(), nullptr);
    EXPECT_EQ(item->getParticle(), other);
}

} // namespace
