// The input of a modal overlay: touches that reach it stop there, and keys are its alone.
#pragma once

#include "EventListener.h"

#include <functional>

namespace eng {
class Node;
class Touch;
} // namespace eng

// Registers, at the overlay's place in the scene graph, a touch listener that swallows what it
// claims and a key listener that keeps every key from the screens behind.
void listenAsModal(eng::Node* overlay, std::function<bool(eng::Touch*)> onTouchBegan,
                   std::function<void(eng::KeyCode)> onKeyReleased);
