// Menu items: a node that can be selected, activated and disabled; the sprite item shows a normal image.
#pragma once

#include "Node.h"

#include <functional>

namespace eng {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // Calls the callback with this item as sender (when enabled).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item's rectangle in its parent's space.
    Rect rect() const;

  protected:
    MenuItem();
    Callback callback_;
    bool selected_ = false, enabled_ = true;
};

// An item drawn by a normal image node (a sprite, a colour layer...), with optional selected and
// disabled images.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selectedImage, Node* disabled, Callback cb);
    void setNormalImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Colour and opacity belong to the images.
    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override;
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;

  protected:
    MenuItemSprite() = default;
    friend class Node; // for createInitialised
    bool initWithNormalImage(Node* normal, Node* selectedImage, Node* disabled, Callback cb);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

} // namespace eng
