// The input of a modal overlay: touches and wheel turns that reach it stop there, and keys are its alone.
#pragma once

#include "EventListener.h"

#include <functional>

namespace eng {
class Node;
class Touch;
} // namespace eng

// Registers, at the overlay's place in the scene graph, a touch listener that swallows what it
// claims, a key listener that keeps every key from the screens behind, and a wheel listener that
// keeps the wheel from them too (handing it to `onWheel` first, when given).
void listenAsModal(eng::Node* overlay, std::function<bool(eng::Touch*)> onTouchBegan,
                   std::function<void(eng::KeyCode)> onKeyReleased,
                   std::function<bool(const eng::Vec2&, float)> onWheel = {});
