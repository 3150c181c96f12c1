// Helpers shared by the screen tests.
#include "Screens.h"

#include "TextLayer.h"

#include <stdexcept>

namespace screens {

TextLayer* openTextPanel(tablemore::TableApp& app, const std::string& content, const std::string& title) {
    auto* panel = new TextLayer(content, title);
    panel->init();
    app.table()->addChild(panel, TextLayer::kZOrder);
    panel->release();
    app.step();
    return panel;
}

Frame capture(tablemore::TableApp& app) {
    Frame f;
    if (!app.driver().capture(f.xrgb, f.width, f.height)) throw std::runtime_error("no capture");
    return f;
}

} // namespace screens

#include "InputLayer.h"

namespace screens {

InputLayer* openNumberEntry(tablemore::TableApp& app) {
    auto* entry = new InputLayer();
    app.table()->addChild(entry, InputLayer::kZOrder);
    entry->release();
    app.step();
    return entry;
}

} // namespace screens
