// Helpers shared by the screen tests.
#include "Screens.h"

#include "Global.h"
#include "InputLayer.h"
#include "TextLayer.h"

namespace screens {

TextLayer* openTextPanel(fctest::AppRun& app, const std::string& content, const std::string& title) {
    // As the table opens it: the game's Cancel and banner.
    auto* panel = new TextLayer(content, title, Global::GetInstance()->getString("Common_Cancel"),
                                [](bool show) { Global::GetInstance()->showHideBanner(show, false); });
    panel->init();
    app.table()->addChild(panel, TextLayer::kZOrder);
    panel->release();
    app.step();
    return panel;
}

InputLayer* openNumberEntry(fctest::AppRun& app) {
    // As the game sheet opens it: through the opener the app gave the table.
    app.table()->screens.numberEntry();
    app.step();
    for (eng::Node* child : app.table()->getChildren())
        if (auto* entry = dynamic_cast<InputLayer*>(child)) return entry;
    return nullptr;
}

} // namespace screens
