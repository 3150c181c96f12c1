// A short message in a dark bar near the bottom of the screen that fades in, holds, fades out and goes.
#pragma once

#include "Node.h"

#include <string>

class Toast : public eng::Node {
  public:
    static constexpr int kTag = 2001; // also its z-order in the running scene
    static constexpr float kFadeIn = 0.2f;
    static constexpr float kFadeOut = 0.5f;
    static constexpr float kBarHeight = 80.0f;
    static constexpr uint8_t kBarAlpha = 220;
    static constexpr float kFontSize = 30.0f;

    // Shows the text over the running scene, replacing an earlier toast; does nothing without a scene.
    // duration is the whole lifetime in seconds; yOffset the height of the bar's lower edge.
    static void showToast(const std::string& text, float duration, float yOffset);

    // Builds the toast and starts its timeline; the opener adds it and drops this reference.
    Toast(const std::string& text, float duration, float yOffset);
    ~Toast() override;
};
