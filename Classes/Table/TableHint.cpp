// The solver's help at the table: the hint's blinking highlights, the winnable line and the rewind.
#include "TableHint.h"

#include "BottomMenu.h"
#include "CardView.h"
#include "Global.h"
#include "TableController.h"
#include "Toast.h"

#include "Actions.h"
#include "DrawNode.h"
#include "Scene.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
bool g_enabled = false;
std::chrono::nanoseconds g_budget = TableHint::kFrameBudget;
SolverWatch::Limits g_limits;

constexpr eng::Color4B kHighlightFill(255, 214, 0, 90);
constexpr eng::Color4B kHighlightEdge(255, 196, 0, 255);
constexpr float kHighlightEdgeWidth = 4.0f;
constexpr float kToastY = 116.0f;

void toast(const char* key) {
    Toast::showToast(Global::GetInstance()->getString(key), TableHint::kToastSeconds, kToastY);
}

eng::Vec2 toVec(const LayoutPoint& point) {
    return {point.x, point.y};
}
} // namespace

void TableHint::setEnabled(bool on) {
    g_enabled = on;
}

bool TableHint::enabled() {
    return g_enabled;
}

void TableHint::setFrameBudget(std::chrono::nanoseconds budget) {
    g_budget = budget;
}

void TableHint::setSearchLimits(const SolverWatch::Limits& limits) {
    g_limits = limits;
}

const SolverWatch::Limits& TableHint::searchLimits() {
    return g_limits;
}

void TableHint::build(eng::Node* host, Actions actions) {
    host_ = host;
    actions_ = std::move(actions);
    layer_ = eng::Node::create();
    host_->addChild(layer_);
}

bool TableHint::playing() const {
    return g_enabled && table_.session.gameState == GameSession::kStatePlaying && !covered();
}

bool TableHint::covered() const {
    // The sheets, the number entry and the text panels sit on the table above the cards (an empty
    // node up there, such as the keyboard's watch on presses, covers nothing); the records and the
    // promotion are screens of their own over it.
    if (!host_) return false;
    for (eng::Node* child : host_->getChildren())
        if (child->getLocalZOrder() >= BottomMenu::kZOrder && !child->getChildren().empty()) return true;
    if (eng::Scene* scene = host_->getScene())
        for (eng::Node* child : scene->getChildren())
            if (actions_.covers && actions_.covers(child)) return true;
    return false;
}

void TableHint::follow() {
    if (!watch.look(table_.state)) return;
    clearBlink();
    hintWaits_ = false;
    rewindWaits_ = false;
}

void TableHint::step() {
    if (!g_enabled) return;
    if (!table_.session.inPlay()) {
        watch.stop();
        clearBlink();
        hintWaits_ = rewindWaits_ = false;
        undosLeft_ = 0;
        return;
    }
    if (undosLeft_ > 0) continueRewind();
    follow();
    watch.step(g_budget);
    if (watch.takeLostWin()) toast("Hint_Lost");
    if (hintWaits_ && watch.verdict() != SolverWatch::Verdict::Checking) {
        hintWaits_ = false;
        showHint();
    }
    if (rewindWaits_ && watch.rewind().kind != SolverWatch::Rewind::Pending) {
        rewindWaits_ = false;
        rewind();
    }
}

bool TableHint::wantsFrames() const {
    if (!g_enabled || !table_.session.inPlay()) return false;
    return undosLeft_ > 0 || hintWaits_ || rewindWaits_ || !watch.idle();
}

void TableHint::showHint() {
    if (!playing()) return;
    follow();
    switch (watch.verdict()) {
    case SolverWatch::Verdict::Checking:
        hintWaits_ = true;
        break;
    case SolverWatch::Verdict::Winnable:
        // Before the deal has made the cards the hint waits for them, and for the line to be chosen.
        if (const std::optional<SolverMove> next = watch.nextMove())
            hintWaits_ = !blink(*next);
        else
            hintWaits_ = !table_.state.isWon();
        break;
    case SolverWatch::Verdict::NotWinnable:
    case SolverWatch::Verdict::Unknown:
        toast("Hint_None");
        break;
    }
}

void TableHint::rewind() {
    // Carried cards are a move in the making: the undo would refuse, as it does for Ctrl+Z.
    if (!playing() || undosLeft_ > 0 || !table_.carried.empty()) return;
    follow();
    watch.seekRewind();
    const SolverWatch::Rewind way = watch.rewind();
    switch (way.kind) {
    case SolverWatch::Rewind::Pending:
        rewindWaits_ = true;
        break;
    case SolverWatch::Rewind::None:
        toast("Hint_NoRewind");
        break;
    case SolverWatch::Rewind::Undecided:
        toast("Hint_RewindUndecided");
        break;
    case SolverWatch::Rewind::Undos:
        if (way.undos == 0) {
            toast("Hint_StillWinnable");
        } else {
            undosLeft_ = way.undos;
            historyBeforeUndo_ = table_.state.history.size();
        }
        break;
    }
}

void TableHint::continueRewind() {
    // A move of the player's own, or an undo refused (cards carried), ends the rewind.
    if (table_.session.gameState != GameSession::kStatePlaying ||
        table_.state.history.size() != historyBeforeUndo_ || !actions_.undo) {
        undosLeft_ = 0;
        return;
    }
    actions_.undo();
    // One undo may take back several records: a move with the automatic moves it caused.
    const std::size_t now = table_.state.history.size();
    if (now >= historyBeforeUndo_) {
        undosLeft_ = 0;
        return;
    }
    undosLeft_ = std::max(0, undosLeft_ - static_cast<int>(historyBeforeUndo_ - now));
    historyBeforeUndo_ = now;
}

std::string TableHint::titleLine() const {
    if (!g_enabled || !table_.session.inPlay()) return "";
    const char* key = nullptr;
    switch (watch.verdict()) {
    case SolverWatch::Verdict::Checking:
        key = "Hint_Checking";
        break;
    case SolverWatch::Verdict::Winnable:
        key = "Hint_Winnable";
        break;
    case SolverWatch::Verdict::NotWinnable:
        key = "Hint_NotWinnable";
        break;
    case SolverWatch::Verdict::Unknown:
        if (!watch.watching()) return "";
        key = "Hint_Undecided";
        break;
    }
    return Global::GetInstance()->getString(key);
}

void TableHint::clearBlink() {
    shown_.reset();
    if (layer_) layer_->removeAllChildrenWithCleanup(true);
}

bool TableHint::blink(const SolverMove& move) {
    clearBlink();
    if (!layer_) return false;
    const eng::Size size = cards_.cardSize();
    // Boxes by their top-left corners, where the piles lay the cards (any flight lands there), for the
    // cards the table shows.
    auto placeOf = [&](int code) -> std::optional<eng::Vec2> {
        if (!cards_.findCardSp(code)) return std::nullopt;
        const std::optional<LayoutPoint> at = table_.placeOf(code);
        return at ? std::optional<eng::Vec2>(toVec(*at)) : std::nullopt;
    };
    // The destination's top card, or the empty pile's own place.
    auto topOf = [&](const std::vector<int>& pile, const LayoutPoint& empty) {
        const std::optional<eng::Vec2> top = pile.empty() ? std::nullopt : placeOf(pile.back());
        return top ? *top : toVec(empty);
    };
    std::vector<eng::Vec2> corners;
    for (int code : table_.state.movableRunFrom(move.code))
        if (const std::optional<eng::Vec2> corner = placeOf(code)) corners.push_back(*corner);
    if (corners.empty()) return false;
    const auto low = std::min_element(corners.begin(), corners.end(),
                                      [](const eng::Vec2& a, const eng::Vec2& b) { return a.y < b.y; });
    const eng::Vec2 from = corners.front();
    const eng::Vec2 fromBottom = *low;

    eng::Vec2 to;
    const PileRef& pile = move.to;
    switch (pile.kind) {
    case PileRef::Foundation:
        to = topOf(table_.state.foundations[pile.index], table_.layout.foundationSlotPosition(pile.index));
        break;
    case PileRef::Cell:
        to = toVec(table_.layout.cellSlotPosition(pile.index));
        break;
    case PileRef::Column:
        to = topOf(table_.state.columns[pile.index], table_.layout.laidPosition(pile.index, 0));
        break;
    case PileRef::None:
        return false;
    }

    auto highlight = [&](const eng::Vec2& topLeft, const eng::Vec2& lowestTopLeft) {
        // Placed by its lower-left corner and as large as it is drawn, so its bounding box is the area lit.
        const eng::Size area(size.width, topLeft.y - lowestTopLeft.y + size.height);
        eng::DrawNode* box = eng::DrawNode::create();
        box->setPosition({topLeft.x, topLeft.y - area.height});
        box->setContentSize(area);
        box->drawSolidRect({0, 0}, {area.width, area.height}, kHighlightFill);
        box->drawRect({0, 0}, {area.width, area.height}, kHighlightEdge, kHighlightEdgeWidth);
        // Hidden at rest, so the blink starts shown and the box is gone when it ends.
        box->setVisible(false);
        box->runAction(
            eng::Sequence::create({eng::Blink::create(kBlinkSeconds, kBlinks), eng::RemoveSelf::create()}));
        layer_->addChild(box);
    };
    highlight(from, fromBottom);
    highlight(to, to);
    shown_ = move;
    return true;
}
