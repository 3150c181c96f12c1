// The records browser: title, column captions, paging over the won list, rows from the record files.
#include "RecordLayer.h"
#include "ModalListeners.h"

#include "BottomMenu.h"
#include "Global.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "RecordStore.h"
#include "Utility.h"
#include "WinningLayer.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "Label.h"
#include "LayerColor.h"
#include "Sprite.h"
#include "View.h"

#include <cstdio>

namespace {
// Pages through Global::playedCodes from its end, where the newest win stands, and shows the bests
// that RecordStore holds for each code. The current page is the index range from pageHigh down to
// pageLow + 1. init builds the fixed parts and calls nextPage for the first page; after that
// nextPage and prePage shift the range, fillPageCodes copies its codes and
// checkButtonsAndRecordNode redraws the rows and buttons. A tapped row opens a sheet through
// codeCB, and bottomMenuCB then sets Global::curGameCode, runs deal and closes the browser.
const eng::Color4B kSideVeil(0, 0, 0, 170);
constexpr const char* kFont = "Arial";
constexpr eng::Color4B kBackground(215, 245, 220, 255);
constexpr eng::Color4B kBlue(0, 120, 255, 255);
constexpr float kButtonScale = 1.6f;
constexpr float kButtonSpacing = 80.0f;

eng::Label* label(const std::string& text, float size, const eng::Color4B& color, bool shadow) {
    eng::Label* l = eng::Label::createWithSystemFont(text, kFont, size);
    l->setTextColor(color);
    if (shadow) l->enableShadow(eng::Color4B::black(), eng::Size(1, -1), 0);
    return l;
}

// A format with a single %d simply ignores b, as printf does with surplus arguments. The longest
// text used here, two full ints around a colon, stays below 32 characters.
std::string intText(const char* format, int a, int b = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}
} // namespace

RecordLayer* RecordLayer::create() {
    return createInitialised<RecordLayer>();
}

RecordLayer::RecordLayer() {
    buttonKeys.attach(this);
    listenAsModal(
        this, [this](eng::Touch* touch) { return onTouchBegan(touch); },
        [this](eng::KeyCode key) { onKeyReleased(key); },
        [this](const eng::Vec2&, float steps) {
            onWheel(steps);
            return true;
        });
    // Paired with the call in the destructor, so the banner state follows the life of this object
    // however the browser is closed.
    Global::GetInstance()->showHideBanner(true, false);
}

RecordLayer::~RecordLayer() {
    Global::GetInstance()->showHideBanner(false, false);
}

bool RecordLayer::init() {
    if (!Layer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getVisibleSize();
    const float W = win.width, H = win.height;
    Global* global = Global::GetInstance();

    addChild(eng::LayerColor::create(kBackground, W, H), -1);
    // Over the wide table the page keeps the design's width, the table beside it veiled.
    if (eng::LayerColor* veil = sceneVeil(kSideVeil, 1, true)) addChild(veil, -2);

    eng::Label* title = label(global->getString("Common_Record"), 36, kBlue, true);
    title->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    title->setPosition(W / 2, H - 70);
    title->setName("title");
    addChild(title);

    // Taller phones have room for more rows.
    const eng::Size frame = director->getView() ? director->getView()->getFrameSize() : win;
    // The width test comes first and avoids a division by zero. A 1080 x 1920 frame has a ratio of
    // 1.78 and gets nine rows, a 768 x 1024 one has 1.33 and gets six.
    pageSize = frame.width > 0 && frame.height / frame.width >= 1.6f ? 9 : 6;
    // Equal bounds mean an empty page just before the newest game, so the first nextPage starts at
    // the last index. With no games both are -1.
    pageHigh = pageLow = static_cast<int>(global->playedCodes.size()) - 1;

    const float captionY = title->getPositionY() - 80;
    const struct {
        const char* key;
        float x;
    } captions[] = {
        {"Common_Code", -200}, {"Common_Score", -60}, {"Common_TimeUsed", 80}, {"Common_Moves", 210}};
    for (const auto& c : captions) {
        eng::Label* l = label(global->getString(c.key), 26, kBlue, true);
        l->setPosition(W / 2 + c.x, captionY);
        addChild(l);
    }

    // The rows have a parent of their own, so a redraw can remove all its children without
    // touching the title, captions or buttons.
    rowsNode = eng::Node::create();
    rowsNode->setPosition(W / 2, captionY - 70);
    addChild(rowsNode);

    struct ButtonDef {
        const char* picture;
        const char* caption;
        const char* name;
        MenuItemSpritePro::Callback handler;
    };
    const ButtonDef defs[] = {
        {"btn1.png", "Common_PrePage", "prePage", [this](eng::Ref*) { prePage(); }},
        {"btn2.png", "Common_Cancel", "cancel", [this](eng::Ref* sender) { backCB(sender); }},
        {"btn1.png", "Common_NextPage", "nextPage", [this](eng::Ref*) { nextPage(); }},
    };
    const float captionSize = Utility::isChinese() ? 26 : 16;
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
    // These indices follow the order of defs: previous page first, next page last. Reordering that
    // table means changing them too.
    preItem = static_cast<MenuItemSpritePro*>(buttons[0]);
    nextItem = static_cast<MenuItemSpritePro*>(buttons[2]);
    // Hidden from the start, because with no games nextPage returns before the code that sets
    // their visibility.
    preItem->setVisible(false);
    nextItem->setVisible(false);
    MenuAdvance* menu = MenuAdvance::createWithArray(buttons);
    menu->alignItemsHorizontallyWithPadding(kButtonSpacing);
    menu->setPosition(W / 2, 140);
    addChild(menu);

    // Has to come after preItem, nextItem and rowsNode are set, since the redraw uses all three.
    nextPage();
    return true;
}

void RecordLayer::fillPageCodes() {
    const std::vector<int>& played = Global::GetInstance()->playedCodes;
    pageCodes.clear();
    // pageLow itself is excluded, as it is the first index of the next page. The bounds tests skip
    // indices that no longer fit if the list has become shorter since the range was set.
    for (int i = pageHigh; i > pageLow && i >= 0; --i)
        if (i < static_cast<int>(played.size())) pageCodes.push_back(played[static_cast<size_t>(i)]);
}

void RecordLayer::nextPage() {
    const int count = static_cast<int>(Global::GetInstance()->playedCodes.size());
    if (count == 0) return;
    // The new page starts where the old one stopped. With 20 games and nine rows the bounds go
    // from 19/19 to 19/10, then 10/1, then 1/-1, which shows nine, nine and two games.
    pageHigh = pageLow;
    pageLow = pageHigh - pageSize < 0 ? -1 : pageHigh - pageSize;
    fillPageCodes();
    checkButtonsAndRecordNode();
}

void RecordLayer::prePage() {
    const int count = static_cast<int>(Global::GetInstance()->playedCodes.size());
    if (count == 0) return;
    // Undoes one nextPage. From 1/-1 in a list of 20 with nine rows, pageLow becomes 1 and
    // pageHigh 10, a full page again. The cap at count - 1 keeps the range inside the list.
    pageLow = pageHigh;
    pageHigh = std::min(pageHigh + pageSize, count - 1);
    fillPageCodes();
    checkButtonsAndRecordNode();
}

void RecordLayer::onWheel(float steps) {
    // Towards the player: older games, as the next-page button; away: newer ones. A page per turn.
    if (steps < 0 && nextItem->isVisible())
        nextPage();
    else if (steps > 0 && preItem->isVisible())
        prePage();
}

void RecordLayer::checkButtonsAndRecordNode() {
    const int count = static_cast<int>(Global::GetInstance()->playedCodes.size());
    // pageLow is -1 once the oldest game, index 0, is on the page. Turning further would give an
    // empty page, and onWheel relies on this visibility to stop there. The previous button
    // likewise goes when pageHigh is the last index.
    nextItem->setVisible(pageLow >= 0);
    preItem->setVisible(pageHigh < count - 1);
    rowsNode->removeAllChildrenWithCleanup(true);

    const float W = eng::Director::getInstance()->getVisibleSize().width;
    // Counts the rows drawn, not the codes visited, so a skipped code does not move the following
    // rows down.
    int r = 0;
    for (int code : pageCodes) {
        // An entry with too few fields is treated like a missing one, because the cells below
        // index it by field.
        const std::optional<RecordStore::Entry> entry = RecordStore::lookupRecord(code);
        if (!entry || entry->size() < RecordStore::kFieldCount) continue; // no record: no row, no gap
        const float y = -kRowStep * static_cast<float>(r);
        const RecordStore::Entry& e = *entry;

        MenuItemSpritePro* row = MenuItemSpritePro::create(eng::LayerColor::create(kBackground, W, kRowStep),
                                                           [this](eng::Ref* sender) { codeCB(sender); });
        // The tag carries the game number to codeCB, which gets only the sender.
        row->setTag(code);
        MenuAdvance* menu = MenuAdvance::createWithItem(row);
        menu->setPosition(0, y);
        rowsNode->addChild(menu);

        // A negative time is shown as 0:00. Otherwise 125 seconds become 2 and 5, printed as
        // "2:05".
        const int seconds = std::max(0, e[RecordStore::kBestTime]);
        const struct {
            std::string text;
            float x;
        } cells[] = {{intText("%d", code), -180},
                     {intText("%d", e[RecordStore::kBestScore]), -60},
                     {intText("%d:%02d", seconds / 60, seconds % 60), 80},
                     {intText("%d", e[RecordStore::kBestMoves]), 210}};
        for (size_t i = 0; i < 4; ++i) {
            eng::Label* l = label(cells[i].text, 26, eng::Color4B::black(), false);
            // Codes are right-aligned, so numbers of different length end at the same x. The other
            // columns are centred on theirs.
            if (i == 0) l->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
            l->setPosition(cells[i].x, y);
            rowsNode->addChild(l);
        }
        ++r;
    }
}

void RecordLayer::codeCB(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    // Kept in a member because the answer comes later, through bottomMenuCB, which receives only
    // the chosen text.
    selectedCode = node->getTag();
    Global* global = Global::GetInstance();
    auto* sheet =
        new BottomMenu({global->getString("Common_NewReplay")}, global->getString("Common_Cancel"),
                       WinningLayer::formatWithInt(global->getString("Common_LevelCode"), selectedCode),
                       [this](const std::string& choice) { bottomMenuCB(choice); });
    addChild(sheet, BottomMenu::kZOrder);
    // The layer holds the sheet from addChild on, so the reference from new is dropped.
    sheet->release();
}

void RecordLayer::bottomMenuCB(const std::string& choice) {
    Global* global = Global::GetInstance();
    // The choice is recognised by its caption, so this must be the same string key that codeCB put
    // on the sheet. Any other text leaves the browser open.
    if (choice != global->getString("Common_NewReplay")) return;
    // deal may take apart the scene this layer hangs in, and backCB still needs the object
    // afterwards.
    eng::RefPtr<RecordLayer> keep(this);
    global->curGameCode = selectedCode;
    if (deal) {
        // Run from a copy, so that replacing the member during the call does not destroy the
        // function being executed.
        const std::function<void()> dealNow = deal;
        dealNow();
    }
    backCB(nullptr);
}

void RecordLayer::backCB(eng::Ref*) {
    removeFromParentAndCleanup(true);
}

bool RecordLayer::onTouchBegan(eng::Touch*) {
    return true;
}

void RecordLayer::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) backCB(nullptr);
}
