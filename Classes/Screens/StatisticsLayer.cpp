// The statistics panel: title, the kinds as columns, a striped row a figure, Reset and Cancel.
#include "StatisticsLayer.h"

#include "BottomMenu.h"
#include "GameSession.h"
#include "Global.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "ModalListeners.h"
#include "Statistics.h"
#include "Utility.h"

#include "Director.h"
#include "Label.h"
#include "LayerColor.h"
#include "Sprite.h"

#include <algorithm>
#include <cstdio>

namespace {
// Shows the figures of a Statistics object as a table, one column for all games and one for each
// kind, and can clear them after a confirmation. initWith lays out heads, striped rows and an
// empty label for each cell, which it keeps in values_. refresh then fills the cells with the
// texts from valueText; it runs once at the end of initWith and again after a reset, so the layout
// is built only once. resetCB merely asks, through a BottomMenu, and resetBottomMenuCB does the
// clearing.
constexpr const char* kFont = "Arial";
constexpr eng::Color4B kBackground(215, 245, 220, 255);
constexpr eng::Color4B kStripe(190, 228, 198, 255);
constexpr eng::Color4B kBlue(0, 120, 255, 255);
constexpr eng::Color4B kCaption(40, 70, 50, 255);
constexpr float kButtonScale = 1.6f;
constexpr float kButtonSpacing = 80.0f;
constexpr float kLeft = 22.0f;      // captions start here
// Column c is centred at 232 + 70 * c, which puts the six heads at 232, 302, 372, 442, 512 and
// 582.
constexpr float kFirstColumn = 232; // centre of the column of all games
constexpr float kColumnStep = 70;
constexpr float kRowStep = 64;

// Column heads: all games, then the kinds in the order of Statistics::Kind.
constexpr const char* kColumnKeys[StatisticsLayer::kColumns] = {
    "Stats_All", "Stats_Easy", "Stats_Hard", "Stats_Random", "Stats_Number", "Stats_Daily"};
// The position of a key here is the row number that valueText switches on, so a row added or moved
// in one place has to be changed in the other.
constexpr const char* kRowKeys[StatisticsLayer::kRows] = {
    "Stats_Played",        "Stats_Won",      "Stats_WinRate",     "Stats_Streak",    "Stats_LongestWins",
    "Stats_LongestLosses", "Stats_BestTime", "Stats_AverageTime", "Stats_BestMoves", "Stats_AverageMoves"};

eng::Label* label(const std::string& text, float size, const eng::Color4B& color, bool shadow) {
    eng::Label* l = eng::Label::createWithSystemFont(text, kFont, size);
    l->setTextColor(color);
    if (shadow) l->enableShadow(eng::Color4B::black(), eng::Size(1, -1), 0);
    return l;
}

// A label no wider than `width`: a longer text is scaled down to fit.
void fitWidth(eng::Label* l, float width) {
    // Only shrinks: a text 88 wide in a space of 66 gets scale 0.75, while one that fits keeps the
    // scale it had. Callers that reuse a label must therefore reset its scale first.
    const float w = l->getContentSize().width;
    if (w > width) l->setScale(width / w);
}

// A negative figure stands for no value and is shown as dashes; 0 is printed as a number.
std::string number(int n) {
    return n < 0 ? "--" : std::to_string(n);
}

std::string clock(int seconds) {
    return seconds < 0 ? "-:--" : GameSession::clockText(seconds);
}
} // namespace

StatisticsLayer* StatisticsLayer::create(Statistics* statistics) {
    return createInitialised<StatisticsLayer>(&StatisticsLayer::initWith, statistics);
}

bool StatisticsLayer::initWith(Statistics* statistics) {
    // Refused before anything is built, because each cell reads its figure through this pointer.
    if (!Layer::init() || !statistics) return false;
    statistics_ = statistics;
    listenAsModal(
        this, [this](eng::Touch* touch) { return onTouchBegan(touch); },
        [this](eng::KeyCode key) { onKeyReleased(key); });

    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float W = win.width, H = win.height;
    Global* global = Global::GetInstance();
    addChild(eng::LayerColor::create(kBackground, W, H), -1);

    eng::Label* title = label(global->getString("Stats_Title"), 36, kBlue, true);
    title->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    title->setPosition(W / 2, H - 70);
    title->setName("title");
    addChild(title);

    const float headY = title->getPositionY() - 96;
    // The heads share one size, the largest at which the longest fits its column.
    eng::Label* heads[kColumns] = {};
    // Starts at 1, so short heads are not enlarged.
    float headScale = 1.0f;
    for (int c = 0; c < kColumns; ++c) {
        heads[c] = label(global->getString(kColumnKeys[c]), 20, kBlue, true);
        heads[c]->setPosition(kFirstColumn + c * kColumnStep, headY);
        // Each head may take 62 of the 70 units. If the widest measures 124, all end up at scale
        // 0.5. The lower limit of 1 on the width avoids dividing by zero for an empty text.
        headScale = std::min(headScale, (kColumnStep - 8) / std::max(heads[c]->getContentSize().width, 1.0f));
        addChild(heads[c]);
    }
    // A second loop is needed, because the common scale is known only after the last head has been
    // measured.
    for (eng::Label* head : heads)
        head->setScale(headScale);

    const float firstRowY = headY - 64;
    for (int r = 0; r < kRows; ++r) {
        const float y = firstRowY - r * kRowStep;
        if (r % 2 == 0) {
            eng::LayerColor* stripe = eng::LayerColor::create(kStripe, W - 2 * 12, kRowStep);
            // y is the middle of the row, while the stripe is placed by its lower edge, hence the
            // half step down. The margin of 12 on the left matches the 2 * 12 taken off the width.
            stripe->setPosition(12, y - kRowStep / 2);
            addChild(stripe);
        }
        // A caption too long for its column goes on two lines.
        const float captionWidth = kFirstColumn - kColumnStep / 2 - kLeft - 8;
        eng::Label* caption = label(global->getString(kRowKeys[r]), 22, kCaption, false);
        // The limit is 232 - 35 - 22 - 8 = 167, which ends 8 units before the left edge of the
        // first column. A height of 0 leaves the wrapped text free to grow downwards.
        if (caption->getContentSize().width > captionWidth) {
            caption->setDimensions(captionWidth, 0);
            caption->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Center);
        }
        caption->setAnchorPoint(eng::Vec2(0, 0.5f));
        caption->setPosition(kLeft, y);
        fitWidth(caption, captionWidth);
        addChild(caption);
        for (int c = 0; c < kColumns; ++c) {
            // Created empty and filled by refresh, so first display and later updates share one
            // path.
            eng::Label* value = label("", 22, c == 0 ? kBlue : eng::Color4B::black(), false);
            value->setPosition(kFirstColumn + c * kColumnStep, y);
            value->setName("value_" + std::to_string(r) + "_" + std::to_string(c));
            addChild(value);
            values_[r][c] = value;
        }
    }

    struct ButtonDef {
        const char* picture;
        const char* caption;
        const char* name;
        MenuItemSpritePro::Callback handler;
    };
    const ButtonDef defs[] = {
        {"btn1.png", "Stats_Reset", "reset", [this](eng::Ref* sender) { resetCB(sender); }},
        {"btn2.png", "Common_Cancel", "cancel", [this](eng::Ref* sender) { backCB(sender); }},
    };
    const float captionSize = Utility::isChinese() ? 26 : 22;
    std::vector<eng::MenuItem*> buttons;
    for (const ButtonDef& def : defs) {
        eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(def.picture);
        if (!picture) picture = eng::Sprite::create();
        MenuItemSpritePro* button = MenuItemSpritePro::create(picture, def.handler);
        button->setName(def.name);
        button->setScale(kButtonScale);
        button->baseScale = kButtonScale;
        button->setLabel(
            eng::Label::createWithSystemFont(global->getString(def.caption), kFont, captionSize));
        buttons.push_back(button);
    }
    MenuAdvance* menu = MenuAdvance::createWithArray(buttons);
    menu->alignItemsHorizontallyWithPadding(kButtonSpacing);
    menu->setPosition(W / 2, 140);
    menu->setName("buttons");
    addChild(menu);

    // Comes after the table loop, since refresh dereferences all the labels in values_.
    refresh();
    return true;
}

std::string StatisticsLayer::valueText(int row, int column) const {
    // Column 0 is the total, so the kinds are shifted by one: column 1 asks for kind 0. The const
    // reference also keeps the tally alive to the end of the function if it is returned by value.
    const Statistics::Tally& t = column == 0 ? statistics_->total() : statistics_->ofKind(column - 1);
    switch (row) {
    case 0:
        return std::to_string(t.played);
    case 1:
        return std::to_string(t.won);
    case 2: {
        // Without a game there is no rate, and dashes tell that apart from a real 0%.
        if (t.played == 0) return "--";
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", t.winPercent());
        return text;
    }
    case 3:
        return std::to_string(t.winStreak);
    case 4:
        return std::to_string(t.longestWinStreak);
    case 5:
        return std::to_string(t.longestLossStreak);
    case 6:
        // A negative best time comes out as "-:--" through clock, as does a negative average in
        // the next row.
        return clock(t.bestSeconds);
    case 7:
        return clock(t.averageSeconds());
    case 8:
        return number(t.bestMoves);
    case 9:
        return number(t.averageMoves());
    default:
        return "";
    }
}

void StatisticsLayer::refresh() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // fitWidth does not scale back up, so a cell once shrunk for a long figure would stay
            // small when a shorter one replaces it, as after a reset.
            values_[r][c]->setScale(1.0f);
            values_[r][c]->setString(valueText(r, c));
            fitWidth(values_[r][c], kColumnStep - 4);
        }
}

void StatisticsLayer::resetCB(eng::Ref*) {
    Global* global = Global::GetInstance();
    // Nothing is cleared yet. The sheet becomes a child of this layer, which is also how
    // onKeyReleased finds out that the question is open.
    auto* sheet = new BottomMenu({global->getString("Stats_ResetYes")}, global->getString("Common_Cancel"),
                                 global->getString("Stats_ResetTitle"),
                                 [this](const std::string& text) { resetBottomMenuCB(text); });
    addChild(sheet, BottomMenu::kZOrder);
    sheet->release();
}

void StatisticsLayer::resetBottomMenuCB(const std::string& text) {
    // The answer is matched by its caption, so the key must be the one resetCB offered. Cancel or
    // any other text changes nothing.
    if (text != Global::GetInstance()->getString("Stats_ResetYes")) return;
    statistics_->clear();
    // The labels hold plain copies of the figures, so they would go on showing the old ones
    // without this.
    refresh();
}

void StatisticsLayer::backCB(eng::Ref*) {
    removeFromParentAndCleanup(true);
}

bool StatisticsLayer::onTouchBegan(eng::Touch*) {
    return true;
}

void StatisticsLayer::onKeyReleased(eng::KeyCode key) {
    // Over the reset question, the key is the question's.
    if (key != eng::KeyCode::Back) return;
    // An open question is a child of the panel. Without this search, Back would remove the whole
    // panel and the question with it.
    for (eng::Node* child : getChildren())
        if (dynamic_cast<BottomMenu*>(child)) return;
    backCB(nullptr);
}
