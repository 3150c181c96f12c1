// The solver's help at the table: the hint's blinking highlights, the winnable line and the rewind.
#include "TableHint.h"

#include "BottomMenu.h"
#include "Global.h"
#include "HelloWorld.h"
#include "Toast.h"

#include "Actions.h"
#include "DrawNode.h"
#include "Scene.h"
#include "Sprite.h"

#include <algorithm>
#include <vector>

namespace {
bool g_enabled = false;
std::chrono::nanoseconds g_budget = TableHint::kFrameBudget;

constexpr eng::Color4B kHighlightFill(255, 214, 0, 90);
constexpr eng::Color4B kHighlightEdge(255, 196, 0, 255);
constexpr float kHighlightEdgeWidth = 4.0f;
constexpr float kToastY = 116.0f;

void toast(const char* key) {
    Toast::showToast(Global::GetInstance()->getString(key), TableHint::kToastSeconds, kToastY);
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

void TableHint::build() {
    layer_ = eng::Node::create();
    table_.addChild(layer_);
}

bool TableHint::playing() const {
    return g_enabled && table_.gameState == HelloWorld::kStatePlaying && !covered();
}

bool TableHint::covered() const {
    // The sheets, the number entry and the text panels sit on the table above the cards (an empty
    // node up there, such as the keyboard's watch on presses, covers nothing); the records and the
    // promotion are screens of their own over it.
    for (eng::Node* child : table_.getChildren())
        if (child->getLocalZOrder() >= BottomMenu::kZOrder && !child->getChildren().empty()) return true;
    if (eng::Scene* scene = table_.getScene())
        for (eng::Node* child : scene->getChildren())
            if (table_.screens.covers(child)) return true;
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
        // Before the deal has made the cards the hint waits for them.
        if (const std::optional<SolverMove> next = watch.nextMove()) hintWaits_ = !blink(*next);
        break;
    case SolverWatch::Verdict::NotWinnable:
    case SolverWatch::Verdict::Unknown:
        toast("Hint_None");
        break;
    }
}

void TableHint::rewind() {
    // Carried cards are a move in the making: the undo would refuse, as it does for Ctrl+Z.
    if (!playing() || undosLeft_ > 0 || !table_.selection.empty()) return;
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
    if (table_.gameState != HelloWorld::kStatePlaying || table_.state.history.size() != historyBeforeUndo_) {
        undosLeft_ = 0;
        return;
    }
    table_.rollBack();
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
        return "";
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
    const eng::Size size = table_.cardSize;
    // Boxes by their top-left corners, where the cards lie once any flight has landed.
    std::vector<eng::Vec2> corners;
    for (int code : table_.state.movableRunFrom(move.code))
        if (eng::Sprite* card = table_.findCardSp(code))
            corners.push_back(HelloWorld::getNodeItsTarPos(card));
    if (corners.empty()) return false;
    const auto low = std::min_element(corners.begin(), corners.end(),
                                      [](const eng::Vec2& a, const eng::Vec2& b) { return a.y < b.y; });
    const eng::Vec2 from = corners.front();
    const eng::Vec2 fromBottom = *low;

    eng::Vec2 to;
    const PileRef& pile = move.to;
    switch (pile.kind) {
    case PileRef::Foundation: {
        const auto& foundation = table_.state.foundations[pile.index];
        eng::Sprite* top = foundation.empty() ? nullptr : table_.findCardSp(foundation.back());
        to = top ? HelloWorld::getNodeItsTarPos(top) : table_.foundationSlotPosition(pile.index);
        break;
    }
    case PileRef::Cell:
        to = table_.cellSlotPosition(pile.index);
        break;
    case PileRef::Column: {
        const auto& column = table_.state.columns[pile.index];
        eng::Sprite* top = column.empty() ? nullptr : table_.findCardSp(column.back());
        to = top ? HelloWorld::getNodeItsTarPos(top) : table_.laidPosition(pile.index, 0);
        break;
    }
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
