// Opening the screens over the card table and their ways back to it.
#include "Navigation.h"

#include "HelloWorld.h"
#include "InputLayer.h"
#include "PromoteLayer.h"
#include "RecordLayer.h"
#include "StatisticsLayer.h"
#include "WinningLayer.h"

#include "Global.h"

#include "Director.h"
#include "Scene.h"

void Navigation::wire(HelloWorld* table) {
    // The openers live in the table and the screens they open are its children: none outlives it.
    table->screens.numberEntry = [table] {
        auto* entry = new InputLayer();
        entry->deal = [table] { table->reset(); };
        table->addChild(entry, InputLayer::kZOrder);
        entry->release();
    };
    table->screens.winScreen = [table](int score, int seconds, int moves) {
        auto* layer = new WinningLayer(score, seconds, moves);
        layer->deal = [table] { table->reset(); };
        layer->clearTable = [table] {
            table->clearCardAndStatus();
            table->moveStatus(true);
        };
        table->addChild(layer, WinningLayer::kZOrder, WinningLayer::kTag);
        layer->release();
    };
    table->screens.statistics = [table] {
        if (StatisticsLayer* panel = StatisticsLayer::create(Global::GetInstance()->statistics()))
            table->addChild(panel, StatisticsLayer::kZOrder);
    };
    table->screens.coversTable = [](const eng::Node* node) {
        return dynamic_cast<const RecordLayer*>(node) != nullptr ||
               dynamic_cast<const PromoteLayer*>(node) != nullptr;
    };
}

void Navigation::openRecords() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    RecordLayer* records = RecordLayer::create();
    if (!records) return;
    // The browser is a child of the scene, so the scene is there whenever it deals.
    records->deal = [scene] {
        if (HelloWorld* table = tableIn(scene)) table->reset();
    };
    scene->addChild(records, RecordLayer::kZOrder);
}

HelloWorld* Navigation::tableIn(const eng::Node* scene) {
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* table = dynamic_cast<HelloWorld*>(child)) return table;
    return nullptr;
}
