// A node that draws one sprite frame, tinted by its colour and opacity.
#pragma once

#include "Node.h"

#include <string>

namespace eng {

class SpriteFrame;

class Sprite : public Node {
  public:
    static Sprite* create(); // no frame: draws nothing, size 0
    // Null (with a log line) when the frame is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;
    void setSpriteFrame(SpriteFrame* frame); // also sets the content size
    SpriteFrame* getSpriteFrame() const { return frame_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

  protected:
    Sprite();
    friend class Node;             // for createInitialised
    SpriteFrame* frame_ = nullptr; // retained
    bool flippedX_ = false;
};

} // namespace eng
