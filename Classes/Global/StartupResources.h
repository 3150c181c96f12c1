// What the game loads once at start-up before anything is drawn or heard: the atlas and the sounds.
#pragma once

#include <string>
#include <vector>

namespace eng {
class SpriteFrameCache;
}

class StartupResources {
  public:
    StartupResources() = delete;

    // The atlas of every picture the game draws.
    static constexpr const char* kAtlasList = "sprite.pv.plist";

    // Hands the cache the atlas key (a build setting) and loads the atlas's frames.
    static void loadAtlas(eng::SpriteFrameCache& frames);
    // The sound effects to preload, in the order they are loaded.
    static std::vector<std::string> soundEffects();
};
