// The action sheet: building the rows, the slide in and out, the sound and confirm rows, the report.
#include "BottomMenu.h"
#include "ModalListeners.h"

#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"

#include "Actions.h"
#include "Director.h"
#include "DrawNode.h"
#include "Easing.h"
#include "EventDispatcher.h"
#include "Label.h"
#include "LayerColor.h"

#include <algorithm>

namespace {

// Stacks the rows from the bottom up in the constructor, adding to sheetHeight as it goes, then
// slides the whole layer up into place while a veil darkens what lies behind. Plain rows and Back
// go to btnCB, which notes the choice in chosenText and starts the exit; overCB then reports the
// text and removes the sheet. A sound row only flips its caption and tells its listener, and a
// confirm row needs a second tap before it joins the same exit.
constexpr eng::Color4B kRowColor(215, 245, 220, 255);
constexpr eng::Color4B kCaptionColor(0, 120, 255, 255);
constexpr eng::Color4B kTitleColor(166, 172, 166, 255);
constexpr float kCaptionSize = 50.0f;
constexpr float kTitleSize = 30.0f;
// The keys' frame: the captions' blue, this far inside the row, this thick.
constexpr float kFrameInset = 6.0f;
constexpr float kFrameWidth = 5.0f;

bool contains(const std::string& text, const char* marker) {
    return text.find(marker) != std::string::npos;
}

// First and second piece of "first<marker>second"; a missing piece reads as empty.
std::pair<std::string, std::string> splitAt(const std::string& text, const char* marker) {
    const std::string sep = marker;
    const size_t first = text.find(sep);
    if (first == std::string::npos) return {text, {}};
    const size_t from = first + sep.size();
    // A second marker ends the second piece: with "|" as the marker, "a|b|c" gives "a" and "b",
    // and the rest is dropped.
    const size_t next = text.find(sep, from);
    return {text.substr(0, first),
            text.substr(from, next == std::string::npos ? std::string::npos : next - from)};
}

void styleCaption(eng::Label* label, const eng::Color4B& color) {
    label->setTextColor(color);
    label->enableShadow(eng::Color4B::black(), eng::Size(1, -1), 0);
}

} // namespace

BottomMenu::BottomMenu(const std::vector<std::string>& items, const std::string& cancelText,
                       const std::string& titleText, Callback cb, SoundSwitch soundSwitch)
    : callback(std::move(cb)), sound(std::move(soundSwitch)) {
    init();
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getVisibleSize();

    // Modal: every touch that reaches the sheet stops here.
    listenAsModal(
        this, [this](eng::Touch* touch) { return onTouchBegan(touch); },
        [this](eng::KeyCode key) { onKeyReleased(key); });
    // The modal listener above is given only the handler for released keys, so moving the frame on
    // a press takes a listener of its own.
    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyPressed = [this](eng::KeyCode key) { onKeyPressed(key); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Ten screens tall, so it still covers everything above the rows while the sheet slides.
    dimLayer = sceneVeil(eng::Color4B(0, 0, 0, 0), 10);
    addChild(dimLayer, -1);
    dimLayer->runAction(eng::FadeTo::create(kVeilInTime, kVeilAlpha));

    menu_ = MenuAdvance::create();
    addChild(menu_);

    centreX = win.width * 50 / 100;
    // Starts as the margin under the lowest row and grows into the height of the sheet. A cancel
    // row, two items and a title make 20 + 100 + 2 * 92 + 62 = 366, which is how far below its
    // place the sheet starts and where the exit slide takes it.
    sheetHeight = 20;

    if (!cancelText.empty()) {
        eng::LayerColor* image = eng::LayerColor::create(eng::Color4B::white(), win.width, kRowHeight);
        MenuItemSpritePro* item =
            MenuItemSpritePro::create(image, [this](eng::Ref* sender) { btnCB(sender); });
        item->setPosition(centreX, sheetHeight + kRowHeight / 2);
        menu_->addChild(item);
        item->setLabel(makeCaption(cancelText));
        // Unlike the item rows, this one is given no name here, and the name is what btnCB takes
        // as the report.
        rows_.push_back(item);
        sheetHeight += 100;
    }

    for (const std::string& text : items) {
        eng::LayerColor* image = eng::LayerColor::create(kRowColor, win.width, kRowHeight);
        std::string caption = text;
        MenuItemSpritePro::Callback handler;
        // The sound marker is tested first, so a text holding both markers becomes a sound row.
        if (contains(text, kCheckboxMarker)) {
            auto [on, off] = splitAt(text, kCheckboxMarker);
            caption = sound.muted ? off : on;
            handler = [this](eng::Ref* sender) { soundCB(sender); };
        } else if (contains(text, kPressAgainMarker)) {
            caption = splitAt(text, kPressAgainMarker).first;
            handler = [this](eng::Ref* sender) { exitCB(sender); };
        } else {
            handler = [this](eng::Ref* sender) { btnCB(sender); };
        }
        MenuItemSpritePro* item = MenuItemSpritePro::create(image, handler);
        // The name keeps the whole text, markers included: soundCB and exitCB split it again to
        // find both captions, and btnCB reports a plain row by it.
        item->setName(text);
        item->setPosition(centreX, sheetHeight + kRowHeight / 2);
        menu_->addChild(item);
        item->setLabel(makeCaption(caption));
        rows_.push_back(item);
        sheetHeight += 92; // 2 points of veil between rows
    }

    if (!titleText.empty()) {
        eng::LayerColor* band = eng::LayerColor::create(kRowColor, win.width, kTitleHeight);
        // The band is placed by its lower left corner, the rows by their middle, hence the
        // different offsets.
        band->setPosition(centreX - win.width / 2, sheetHeight);
        addChild(band);
        eng::Label* title = eng::Label::createWithSystemFont(titleText, "", kTitleSize);
        styleCaption(title, kTitleColor);
        band->addChild(title);
        title->setPosition(win.width / 2, kTitleHeight / 2);
        const float width = title->getContentSize().width;
        // Only a title too wide for the screen is shrunk: at a width of 640, one of 800 points is
        // scaled by 0.8.
        if (width > win.width) title->setScale(win.width / width);
        sheetHeight += 62;
    }

    // Laid from the bottom up; the keys walk them top down.
    std::reverse(rows_.begin(), rows_.end());
    keyFrame_ = eng::DrawNode::create();
    // Above the menu, which is added at the default order, so the rows do not hide the frame. It
    // stays empty until a key first points at a row.
    addChild(keyFrame_, 1);

    setPosition(0, -sheetHeight);
    eng::Action* enter = eng::EaseAction::sineOut(eng::MoveTo::create(kSlideTime, eng::Vec2(0, 0)));
    enter->setTag(kEnterActionTag);
    runAction(enter);
}

BottomMenu::~BottomMenu() = default;

eng::Label* BottomMenu::makeCaption(const std::string& text) const {
    eng::Label* label = eng::Label::createWithSystemFont(text, "", kCaptionSize);
    styleCaption(label, kCaptionColor);
    return label;
}

bool BottomMenu::onTouchBegan(eng::Touch*) {
    return true;
}

// The first Up lands on the bottom row and the first Down on the top one, as keyRow_ starts at -1.
// From then on the ends hold instead of wrapping: with four rows, Down on row 3 stays at 3 and
// nothing is redrawn.
void BottomMenu::onKeyPressed(eng::KeyCode key) {
    if (rows_.empty()) return;
    const int last = static_cast<int>(rows_.size()) - 1;
    int row = keyRow_;
    switch (key) {
    case eng::KeyCode::Up:
    case eng::KeyCode::BackTab:
        row = row < 0 ? last : std::max(0, row - 1);
        break;
    case eng::KeyCode::Down:
    case eng::KeyCode::Tab:
        row = row < 0 ? 0 : std::min(last, row + 1);
        break;
    default:
        return;
    }
    if (row == keyRow_) return;
    keyRow_ = row;
    frameKeyRow();
}

void BottomMenu::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) {
        // With no sender chosenText stays as it is, so Back before any choice closes the sheet
        // without a report.
        btnCB(nullptr);
    } else if ((key == eng::KeyCode::Enter || key == eng::KeyCode::Space) && keyRow_ >= 0) {
        menu_->activateAsTap(rows_[static_cast<size_t>(keyRow_)]);
    }
}

void BottomMenu::frameKeyRow() {
    keyFrame_->clear();
    if (keyRow_ < 0) return;
    // The box is in the menu's coordinates and the frame is drawn in the sheet's, which relies on
    // the menu sitting at the sheet's origin.
    const eng::Rect box = rows_[static_cast<size_t>(keyRow_)]->getBoundingBox();
    const float x0 = box.getMinX() + kFrameInset, x1 = box.getMaxX() - kFrameInset;
    const float y0 = box.getMinY() + kFrameInset, y1 = box.getMaxY() - kFrameInset;
    const float w = kFrameWidth;
    // Upright strips, so the frame lands on whole pixels.
    keyFrame_->drawSolidRect({x0, y0}, {x1, y0 + w}, kCaptionColor);
    keyFrame_->drawSolidRect({x0, y1 - w}, {x1, y1}, kCaptionColor);
    // The side strips run between the bottom and top ones, so the four meet at the corners without
    // overlapping.
    keyFrame_->drawSolidRect({x0, y0 + w}, {x0 + w, y1 - w}, kCaptionColor);
    keyFrame_->drawSolidRect({x1 - w, y0 + w}, {x1, y1 - w}, kCaptionColor);
}

void BottomMenu::btnCB(eng::Ref* sender) {
    // A close during the entrance must not be pulled back up by it.
    stopActionByTag(kEnterActionTag);
    // The veil may still be darkening; left running, that fade would work against the one that
    // clears it.
    dimLayer->stopAllActions();
    if (auto* node = dynamic_cast<eng::Node*>(sender)) chosenText = node->getName();
    if (exitTime_ <= 0) {
        dimLayer->setOpacity(0);
        // Even without a slide the end goes through an action, so overCB does not remove the sheet
        // while the tap that led here is still being handled.
        runAction(eng::CallFunc::create([this]() { overCB(); }));
        return;
    }
    // The veil's fade keeps its share of the slide: 0.2 seconds for the default 0.3, and 0.1 for
    // an exit time of 0.15.
    dimLayer->runAction(eng::FadeTo::create(kVeilOutTime * exitTime_ / kSlideTime, 0));
    runAction(eng::Sequence::create(
        {eng::EaseAction::sineIn(eng::MoveTo::create(exitTime_, eng::Vec2(0, -sheetHeight))),
         eng::CallFunc::create([this]() { overCB(); })}));
}

void BottomMenu::overCB() {
    eng::RefPtr<BottomMenu> self(this); // the report may tear down the opener
    if (callback && !chosenText.empty()) {
        // The call runs on copies of the function and the text, so it does not depend on members
        // the report may change.
        Callback report = callback;
        report(std::string(chosenText));
    }
    // Also stops a second exit slide started by a later tap.
    removeFromParentAndCleanup(true);
}

// Goes by the caption on show, not by sound.muted: if it reads as the first text, effects are on
// and this tap mutes them. Nothing here leads to btnCB, which is why the sheet stays open.
void BottomMenu::soundCB(eng::Ref* sender) {
    auto* item = dynamic_cast<MenuItemSpritePro*>(sender);
    if (!item || !item->getLabel() || !contains(item->getName(), kCheckboxMarker)) return;
    auto [on, off] = splitAt(item->getName(), kCheckboxMarker);
    eng::Label* caption = item->getLabel();
    bool muted;
    if (caption->getString() == on) {
        caption->setString(off);
        muted = true;
    } else {
        caption->setString(on);
        muted = false;
    }
    sound.muted = muted;
    if (sound.switched) sound.switched(muted);
}

// With "Quit<pressagain>Sure?" the first tap finds "Quit" and changes it to "Sure?"; the next
// finds a caption other than "Quit" and closes the sheet, reporting "Sure?". The two texts must
// differ, or the row would never get past its first tap.
void BottomMenu::exitCB(eng::Ref* sender) {
    auto* item = dynamic_cast<MenuItemSpritePro*>(sender);
    if (!item || !item->getLabel() || !contains(item->getName(), kPressAgainMarker)) return;
    auto [first, second] = splitAt(item->getName(), kPressAgainMarker);
    eng::Label* caption = item->getLabel();
    if (caption->getString() != first) {
        chosenText = second;
        // Passing the item instead would overwrite chosenText with its full name, marker included.
        btnCB(nullptr);
    } else {
        caption->setString(second);
    }
}
