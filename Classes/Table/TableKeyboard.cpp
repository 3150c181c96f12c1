// Keyboard play on the card table: the keys, the focus ring, and picking up and putting down cards
// through the table's own move path.
#include "TableKeyboard.h"

#include "BottomMenu.h"
#include "DesktopConventions.h"

#include "Actions.h"
#include "Director.h"
#include "DrawNode.h"
#include "EventDispatcher.h"
#include "Scene.h"
#include "Sprite.h"
#include "View.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
bool g_enabled = false;
// In front of everything on the table, so the watch hears every press before it is claimed.
constexpr int kPressWatchZOrder = 1 << 20;
constexpr float kCornerRadius = 9.0f;
// The table's gold for the focus; a sky blue where held cards would go, so the two states read apart
// on the felt and on white cards alike.
const eng::Color4B kFocusColor(255, 204, 51, 255);
const eng::Color4B kHoldingColor(92, 200, 255, 255);
const eng::Color4B kEdgeColor(16, 44, 22, 255);
// The dark edge's width beyond the coloured line.
constexpr float kEdgeExtra = 2.5f;

std::optional<KeyboardFocus::Step> stepFor(eng::KeyCode key) {
    using Step = KeyboardFocus::Step;
    switch (key) {
    case eng::KeyCode::Left:
        return Step::Left;
    case eng::KeyCode::Right:
        return Step::Right;
    case eng::KeyCode::Up:
        return Step::Up;
    case eng::KeyCode::Down:
        return Step::Down;
    case eng::KeyCode::Tab:
        return Step::Next;
    case eng::KeyCode::BackTab:
        return Step::Previous;
    default:
        return std::nullopt;
    }
}

// A rectangle with rounded corners.
struct Rounded {
    float x0, y0, x1, y1, radius;
};

// Where the rounded rectangle spans across at height y: from first to second (empty when first is not
// below second).
std::pair<float, float> spanAt(const Rounded& r, float y) {
    if (y < r.y0 || y > r.y1) return {1, 0};
    float dy = 0;
    if (y > r.y1 - r.radius)
        dy = y - (r.y1 - r.radius);
    else if (y < r.y0 + r.radius)
        dy = r.y0 + r.radius - y;
    const float dx = r.radius - std::sqrt(std::max(0.0f, r.radius * r.radius - dy * dy));
    return {r.x0 + dx, r.x1 - dx};
}

// The band `width` wide along the outline of `r`, as upright rectangles (one pixel high where it
// bends): those land on whole pixels at any scale, so the ring is as crisp as the cards.
void fillRing(eng::DrawNode& node, const Rounded& r, float width, float pixel, const eng::Color4B& color) {
    const float h = width * 0.5f;
    const Rounded outer{r.x0 - h, r.y0 - h, r.x1 + h, r.y1 + h, r.radius + h};
    const Rounded inner{r.x0 + h, r.y0 + h, r.x1 - h, r.y1 - h, std::max(0.0f, r.radius - h)};
    const auto bend = [&](float from, float to) {
        const int rows = static_cast<int>(std::ceil((to - from) / pixel));
        for (int row = 0; row < rows; ++row) {
            const float y = from + static_cast<float>(row) * pixel, top = std::min(to, y + pixel);
            const float mid = (y + top) * 0.5f;
            const auto [ox0, ox1] = spanAt(outer, mid);
            if (ox0 >= ox1) continue;
            const auto [ix0, ix1] = spanAt(inner, mid);
            if (ix0 >= ix1) {
                node.drawSolidRect({ox0, y}, {ox1, top}, color);
            } else {
                node.drawSolidRect({ox0, y}, {ix0, top}, color);
                node.drawSolidRect({ix1, y}, {ox1, top}, color);
            }
        }
    };
    // Between the bends both outlines run straight up.
    const float straight0 = r.y0 + r.radius, straight1 = r.y1 - r.radius;
    bend(outer.y0, straight0);
    bend(straight1, outer.y1);
    node.drawSolidRect({outer.x0, straight0}, {inner.x0, straight1}, color);
    node.drawSolidRect({inner.x1, straight0}, {outer.x1, straight1}, color);
}
} // namespace

void TableKeyboard::setEnabled(bool on) {
    g_enabled = on;
}

bool TableKeyboard::enabled() {
    return g_enabled;
}

void TableKeyboard::build(eng::Node* host, Actions actions) {
    host_ = host;
    actions_ = std::move(actions);
    ring_ = eng::DrawNode::create();
    ring_->setVisible(false);
    host_->addChild(ring_);

    pressWatch_ = eng::Node::create();
    host_->addChild(pressWatch_, kPressWatchZOrder);
    eng::TouchListener* watch = eng::TouchListener::create();
    watch->onTouchBegan = [this](eng::Touch*) {
        onPress();
        return false;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(watch,
                                                                                               pressWatch_);
}

bool TableKeyboard::covered() const {
    for (eng::Node* child : host_->getChildren())
        if (child != pressWatch_ && child->getLocalZOrder() >= BottomMenu::kZOrder) return true;
    if (eng::Scene* scene = host_->getScene())
        for (eng::Node* child : scene->getChildren())
            if (actions_.covers && actions_.covers(child)) return true;
    return false;
}

bool TableKeyboard::playable() const {
    return table_.session.gameState == GameSession::kStatePlaying && !input_.trackedTouch;
}

PileRef TableKeyboard::pileOfKey(eng::KeyCode key) {
    const int k = static_cast<int>(key);
    if (k >= static_cast<int>(eng::KeyCode::Num1) && k <= static_cast<int>(eng::KeyCode::Num8))
        return {PileRef::Column, k - static_cast<int>(eng::KeyCode::Num1)};
    if (k >= static_cast<int>(eng::KeyCode::A) && k <= static_cast<int>(eng::KeyCode::D))
        return {PileRef::Cell, k - static_cast<int>(eng::KeyCode::A)};
    if (key == eng::KeyCode::H) return {PileRef::Foundation, -1};
    return {};
}

bool TableKeyboard::onKeyPressed(eng::KeyCode key) {
    if (!g_enabled || covered()) return false;
    // The won table's "tap to continue" takes a key as well as a tap.
    if (table_.session.gameState == GameSession::kStateWon &&
        (key == eng::KeyCode::Enter || key == eng::KeyCode::Space)) {
        if (actions_.continueWin) actions_.continueWin();
        return true;
    }
    if (const PileRef pile = pileOfKey(key); pile.valid() && playable()) {
        const bool used = pileKey(pile);
        if (used && key == eng::KeyCode::H) usedRelease_ = key;
        refresh();
        return used;
    }
    if (key == eng::KeyCode::Enter && playHint()) {
        refresh();
        return true;
    }
    if (key != eng::KeyCode::H) hint_.reset();
    switch (key) {
    case eng::KeyCode::F1:
        putBack();
        actions_.help();
        return true;
    case eng::KeyCode::F2:
    case eng::KeyCode::New:
        // Exactly when the status bar offers its game button.
        if (!table_.session.statusButtons(!table_.state.history.empty()).game) return false;
        putBack();
        actions_.game();
        return true;
    default:
        break;
    }

    const std::optional<KeyboardFocus::Step> step = stepFor(key);
    const bool act = key == eng::KeyCode::Space || key == eng::KeyCode::Enter;
    if ((!step && !act) || !playable()) return false;
    focus_.setCellsFirst(table_.geometry().cellSlotPosition(0).x <
                         table_.geometry().foundationSlotPosition(0).x);
    if (!active_) {
        // The first key only shows where the focus is.
        active_ = true;
    } else if (step) {
        focus_.step(*step, table_.state);
    } else {
        const KeyboardFocus::Press press = focus_.press(table_.state);
        switch (press.kind) {
        case KeyboardFocus::Press::Pick:
            pick(press);
            break;
        case KeyboardFocus::Press::Put:
            put(press.to);
            break;
        case KeyboardFocus::Press::PutBack:
            putBack();
            break;
        case KeyboardFocus::Press::Nothing:
            break;
        }
    }
    refresh();
    return true;
}

bool TableKeyboard::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::None && key == usedRelease_) {
        usedRelease_ = eng::KeyCode::None;
        return true;
    }
    if (DesktopConventions::enabled()) {
        // The sheet, panel or screen the press came over has closed on it: that is all it does.
        if (escapeWatch_.takeCoveredEscape(key)) return true;
        if (key == eng::KeyCode::Quit) {
            putBack();
            if (actions_.quit) actions_.quit();
            return true;
        }
    }
    if (!focus_.holding()) return false;
    if (key == eng::KeyCode::Back) {
        putBack();
        return true;
    }
    if (key == eng::KeyCode::Undo || key == eng::KeyCode::Redo) putBack();
    return false;
}

void TableKeyboard::onPress() {
    putBack();
    active_ = false;
    refresh();
}

void TableKeyboard::pick(const KeyboardFocus::Press& press) {
    if (!table_.carried.empty()) return;
    const std::vector<int> run = table_.state.movableRunFrom(press.code);
    for (int code : run)
        if (!cards_.findCardSp(code)) return;
    if (!table_.pickUpRun(press.code, press.count)) return;

    // As a finger picks them up: the clock starts, the cards lift and come to the front.
    actions_.show(table_.execute(table_.interpret(PlayInput::touchDown())));
    cards_.lift(table_.carried);
    focus_.hold(press, focus_.pile());
}

bool TableKeyboard::pileKey(const PileRef& pile) {
    active_ = true;
    hint_.reset();
    if (!focus_.holding()) {
        // H with nothing held asks for the hint (when the key is let go).
        if (pile.kind == PileRef::Foundation) return false;
        // The whole run: the destination takes the part of it that fits.
        const int depth =
            pile.kind == PileRef::Column ? KeyboardFocus::runLength(table_.state, pile.index) : 1;
        focus_.focusOn(pile, depth, table_.state);
        const KeyboardFocus::Press press = focus_.press(table_.state);
        if (press.kind == KeyboardFocus::Press::Pick) pick(press);
        return true;
    }
    if (pile == focus_.heldFrom()) {
        putBack();
        focus_.focusOn(pile, 1, table_.state);
        return true;
    }
    PileRef to = pile;
    if (to.kind == PileRef::Foundation) {
        // The foundation that takes the bottom held card (the first one when none does: refused).
        to.index = 0;
        if (!table_.carried.empty())
            for (int f = 0; f < 4; ++f)
                if (table_.state.foundationAccepts(f, table_.carried.back())) {
                    to.index = f;
                    break;
                }
    }
    focus_.letGo();
    focus_.focusOn(to, 1, table_.state);
    if (!table_.carried.empty()) actions_.play(PlayInput::putFitting(to));
    return true;
}

void TableKeyboard::followHint() {
    const std::optional<HintedMove> shown = actions_.hinted ? actions_.hinted() : std::nullopt;
    if (shown == seenHint_) return;
    seenHint_ = shown;
    hint_ = shown;
    if (!hint_ || focus_.holding() || !playable()) return;
    // The ring on the cards the hint moves.
    focus_.focusOn(hint_->from, hint_->count, table_.state);
    active_ = true;
}

bool TableKeyboard::playHint() {
    if (!hint_ || focus_.holding() || !playable() || !table_.carried.empty()) return false;
    const HintedMove move = *hint_;
    if (focus_.pile() != move.from) return false;
    hint_.reset();
    for (int code : table_.state.movableRunFrom(move.code))
        if (!cards_.findCardSp(code)) return false;
    if (!table_.pickUpRun(move.code, move.count)) return false;
    actions_.show(table_.execute(table_.interpret(PlayInput::touchDown())));
    cards_.lift(table_.carried);
    focus_.focusOn(move.to, 1, table_.state);
    actions_.play(PlayInput::put(move.to));
    return true;
}

void TableKeyboard::put(const PileRef& to) {
    focus_.letGo();
    if (table_.carried.empty()) return;
    actions_.play(PlayInput::put(to));
}

void TableKeyboard::putBack() {
    if (!focus_.holding()) return;
    focus_.letGo();
    if (!table_.carried.empty()) actions_.show(table_.putBack());
}

LayoutRect TableKeyboard::focusedRect() const {
    return table_.geometry().pileRect(table_.state, table_.squeezed, focus_.pile(), focus_.depth());
}

void TableKeyboard::refresh() {
    if (!ring_) return;
    if (DesktopConventions::enabled()) escapeWatch_.follow(*host_);
    if (g_enabled) followHint();
    // A new deal, the finish or a finger took the held cards.
    if (focus_.holding() && table_.carried.empty()) focus_.letGo();
    focus_.fit(table_.state);

    std::optional<LayoutRect> want;
    if (active_ && table_.session.gameState == GameSession::kStatePlaying) want = focusedRect();
    const bool holding = focus_.holding();
    const eng::View* view = eng::Director::getInstance()->getView();
    const float scale = view && view->getScale() > 0 ? view->getScale() : 1.0f;
    if (want == shownRect_ && holding == shownHolding_ && scale == shownScale_) return;
    shownRect_ = want;
    shownHolding_ = holding;
    shownScale_ = scale;
    if (want) draw(*want, holding, scale);
    ring_->setVisible(want.has_value());
}

void TableKeyboard::draw(const LayoutRect& rect, bool holding, float scale) {
    ring_->clear();
    const float m = kRingMargin;
    // In a small window the line keeps at least three pixels of colour and one of dark edge each side.
    const float pixel = 1.0f / scale;
    const float width = std::max(kRingWidth, 3 * pixel);
    const float edge = std::max(kEdgeExtra, 2 * pixel);
    // Around the first column and the top row the ring would pass the edge of the screen: there it
    // runs along the edge instead, so it is always seen whole.
    const float visibleWidth = table_.geometry().windowWidth(),
                visibleHeight = table_.geometry().windowHeight();
    const float inset = (width + edge) * 0.5f;
    const float x0 = std::max(rect.x - m, inset), y0 = std::max(rect.y - m, inset);
    const float x1 = std::min(rect.maxX() + m, visibleWidth - inset);
    const float y1 = std::min(rect.maxY() + m, visibleHeight - inset);
    const float radius = std::min({kCornerRadius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    const Rounded outline{x0, y0, x1, y1, radius};
    // A dark edge keeps the ring readable on the felt and on light cards alike.
    fillRing(*ring_, outline, width + edge, pixel, kEdgeColor);
    fillRing(*ring_, outline, width, pixel, holding ? kHoldingColor : kFocusColor);
}
