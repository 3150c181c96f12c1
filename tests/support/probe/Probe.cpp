// What a test reads off the running engine.
#include "Probe.h"

#include "Toast.h"

#include "Audio.h"
#include "AudioRecord.h"
#include "Director.h"
#include "Label.h"
#include "Scene.h"
#include "TestDriver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fctest {

// Reads the same play record as soundCount and lastGain, which clearSounds empties for all three,
// so a test that checks one action's sounds clears first.
std::vector<std::string> soundNames() {
    std::vector<std::string> names;
    for (const eng::Audio::Played& p : eng::AudioRecord::played())
        names.push_back(p.name);
    return names;
}

int soundCount(const std::string& name) {
    const auto& played = eng::AudioRecord::played();
    return static_cast<int>(std::count_if(played.begin(), played.end(),
                                          [&](const eng::Audio::Played& p) { return p.name == name; }));
}

float lastGain(const std::string& name) {
    const auto& played = eng::AudioRecord::played();
    // Goes from the newest entry back: after starts at gain 0.5 and then 0.8 the result is 0.8.
    for (auto it = played.rbegin(); it != played.rend(); ++it)
        if (it->name == name) return it->gain;
    return -1;
}

void clearSounds() {
    eng::AudioRecord::clear();
}

std::string toastText() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    eng::Node* toast = scene ? scene->getChildByTag(Toast::kTag) : nullptr;
    if (!toast) return {};
    // Only direct children are looked at, and the first label found supplies the text.
    for (eng::Node* child : toast->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child)) return label->getString();
    return {};
}

Frame capture(eng::TestDriver& driver) {
    Frame f;
    // Throws rather than returning an empty frame, because Frame::at indexes the pixels without a
    // bounds check.
    if (!driver.capture(f.xrgb, f.width, f.height)) throw std::runtime_error("no capture");
    return f;
}

bool saveScreenshot(eng::TestDriver& driver, const std::string& name) {
    const std::string path = std::filesystem::current_path() / name;
    if (!driver.screenshot(path)) return false;
    // Only the variable's presence counts, so even an empty value turns the copy on. A failed copy
    // throws instead of returning false.
    if (std::getenv("FREECELL_UPDATE_DOCS"))
        std::filesystem::copy_file(path, std::string(FREECELL_DOCS_DIR) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    return true;
}

} // namespace fctest
