// Counts won games towards the rate-the-app prompt, opens the store page and credits a rating on return.
#pragma once

#include <cstdint>
#include <string>

class NimboRate {
  public:
    static NimboRate* getInstance();

    // True while no rating was credited for this app version.
    bool canGoRate();
    // One won and recorded game.
    void addEvent();
    // The prompt itself shows nothing in this game; manyPrompts: over 200 prompts were made before.
    void promptForRating(bool manyPrompts);
    void rate();
    void decline();
    // The app is back in the foreground: a return from the store page after more than 15 s counts as a
    // rating of this version.
    void willEnterForeground();

    // Seconds from one time text to another, as the low 32 bits of the difference.
    static int32_t secondsBetween(const std::string& earlier, const std::string& later);

    int eventCount = 0;
    int promptThreshold = 2;
    int promptCount = 0;
    bool ratePending = false;

  private:
    NimboRate() = default;
    static NimboRate* m_pInstance;
};
