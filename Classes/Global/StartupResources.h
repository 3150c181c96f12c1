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

    // The desktop's card pages: faces by suit, then the backs and the empty slots.
    static constexpr const char* kCardPages[] = {"desktop_cards_c.pv.plist", "desktop_cards_d.pv.plist",
                                                 "desktop_cards_h.pv.plist", "desktop_cards_s.pv.plist",
                                                 "desktop_cards_table.pv.plist"};
    // Whether the card pages draw every card and slot (off by default): the atlas's own pictures of
    // them are then left out of what is loaded.
    static void useCardPages(bool on);

    // Hands the cache the atlas key (a build setting) and loads the atlas's frames.
    static void loadAtlas(eng::SpriteFrameCache& frames);
    // The sound effects to preload, in the order they are loaded.
    static std::vector<std::string> soundEffects();
};
