// Keys over a screen's buttons: the arrows frame the nearest button that way, Enter or Space takes the
// framed one as a tap would. The buttons are found afresh at each key, so pages that change keep up.
#pragma once

#include "EventListener.h"
#include "Ref.h"
#include "Types.h"

#include <vector>

namespace eng {
class DrawNode;
class Node;
} // namespace eng
class MenuItemSpritePro;

class ButtonKeys {
  public:
    // Listens for keys at the screen's place (heard and passed on) and draws the frame on it.
    void attach(eng::Node* screen);
    // Up, Down, Left, Right frame a button (the first key frames the one nearest the top left).
    bool onKeyPressed(eng::KeyCode key);
    // Enter or Space takes the framed button (on release, so the key's end reaches no one else).
    bool onKeyReleased(eng::KeyCode key);
    // The button framed now, or null.
    MenuItemSpritePro* framed() const;

  private:
    // The buttons a tap could reach now: shown, enabled, in an enabled menu of the screen.
    std::vector<MenuItemSpritePro*> buttons() const;
    eng::Rect box(const MenuItemSpritePro* button) const;
    void drawFrame();

    eng::Node* screen_ = nullptr;
    eng::DrawNode* frame_ = nullptr;
    eng::RefPtr<MenuItemSpritePro> framed_;
};
