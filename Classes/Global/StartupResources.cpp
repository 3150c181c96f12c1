// The atlas with its key, and the list of sound effects preloaded at start-up.
#include "StartupResources.h"

#include "SpriteFrameCache.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

#ifndef FREECELL_ATLAS_KEY0
// Only the first name is tested, so a build that defines it has to define all four, or loadAtlas
// won't compile.
#define FREECELL_ATLAS_KEY0 0u
#define FREECELL_ATLAS_KEY1 0u
#define FREECELL_ATLAS_KEY2 0u
#define FREECELL_ATLAS_KEY3 0u
#endif

namespace {
// Read only in loadAtlas, so useCardPages has to be called before that; a later call changes
// nothing already loaded.
bool g_cardPages = false;
} // namespace

void StartupResources::useCardPages(bool on) {
    g_cardPages = on;
}

void StartupResources::loadAtlas(eng::SpriteFrameCache& frames) {
    const uint32_t key[4] = {FREECELL_ATLAS_KEY0, FREECELL_ATLAS_KEY1, FREECELL_ATLAS_KEY2,
                             FREECELL_ATLAS_KEY3};
    // The key parts go in first, so the cache has them when it reads the atlas below.
    for (int i = 0; i < 4; ++i)
        frames.setAtlasKeyPart(i, key[i]);
    if (g_cardPages)
        frames.addSpriteFramesExcept(kAtlasList,
                                     std::vector<std::string>(std::begin(kCardPages), std::end(kCardPages)));
    else
        frames.addSpriteFramesWithFile(kAtlasList);
}

std::vector<std::string> StartupResources::soundEffects() {
    std::vector<std::string> names = {"shuffle1.wav",   "deal.wav",     "error.wav",
                                      "flingcard1.wav", "dropcard.wav", "undo.wav",
                                      "victory.mp3",    "harp.mp3",     "score.wav"};
    // Adds score1.wav to score9.wav after the nine fixed names, which makes 18 in all; score.wav
    // is a separate sound.
    for (int i = 1; i <= 9; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "score%d.wav", i);
        names.emplace_back(name);
    }
    return names;
}
