// The table's side of the statistics: counting the first move, asking before a game is left, opening the
// panel.
#include "TableStatistics.h"

#include "BottomMenu.h"
#include "Global.h"
#include "Statistics.h"

#include "Layer.h"
#include "Scene.h"

#include <utility>

namespace {

// How the deal about to be made was chosen: the game on the table again, genGameCode's choice, or a
// number given by the player (typed in, or from the records).
Statistics::Kind kindOfNextDeal(const Global& global, const Statistics& stats) {
    if (global.curGameCode == stats.game().code) return static_cast<Statistics::Kind>(stats.game().kind);
    if (global.curGameCode == global.generatedCode) return Statistics::kindOfType(global.generatedType);
    return Statistics::kNumber;
}

} // namespace

void TableStatistics::build(eng::Node* host, Actions actions) {
    host_ = host;
    actions_ = std::move(actions);
}

void TableStatistics::onMove() {
    Global* global = Global::GetInstance();
    if (Statistics* stats = global->statistics())
        stats->moved(global->curGameCode, Statistics::kindOfCode(global->curGameCode));
}

bool TableStatistics::askBeforeDeal() {
    Global* global = Global::GetInstance();
    Statistics* stats = global->statistics();
    if (!stats) return false;
    const bool leaving = table_.session.inPlay();
    if (!confirmed_ && leaving && stats->game().counted) {
        // The table's game and number stay until the player says yes.
        const int chosen = global->curGameCode;
        global->curGameCode = stats->game().code;
        const std::string yes = global->getString("Stats_LeaveYes");
        auto* sheet =
            new BottomMenu({yes}, global->getString("Common_Cancel"), global->getString("Stats_LeaveTitle"),
                           [this, chosen, yes](const std::string& text) {
                               if (text != yes) return;
                               Global::GetInstance()->curGameCode = chosen;
                               confirmed_ = true;
                               if (actions_.deal) actions_.deal();
                           });
        host_->addChild(sheet, BottomMenu::kZOrder);
        sheet->release();
        return true;
    }
    confirmed_ = false;
    stats->newDeal(global->curGameCode, kindOfNextDeal(*global, *stats), leaving);
    return false;
}

bool TableStatistics::covered() const {
    // Sheets, dialogs and panels are layers over the table.
    for (eng::Node* child : host_->getChildren())
        if (child->getLocalZOrder() >= BottomMenu::kZOrder && dynamic_cast<eng::Layer*>(child)) return true;
    if (eng::Scene* scene = host_->getScene())
        for (eng::Node* child : scene->getChildren())
            if (actions_.covers && actions_.covers(child)) return true;
    return false;
}

bool TableStatistics::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::F4 || !Global::GetInstance()->statistics()) return false;
    if (!covered()) openPanel();
    return true;
}

void TableStatistics::addSettingsRow(std::vector<std::string>& items) const {
    if (Global::GetInstance()->statistics()) items.push_back(Global::GetInstance()->getString("Stats_Title"));
}

bool TableStatistics::onSettingsChoice(const std::string& text) {
    Global* global = Global::GetInstance();
    if (!global->statistics() || text != global->getString("Stats_Title")) return false;
    openPanel();
    return true;
}

void TableStatistics::openPanel() {
    if (actions_.openPanel) actions_.openPanel();
}
