// The input of a modal overlay: touches and wheel turns that reach it stop there; keys go on to the
// screens behind.
#pragma once

#include "EventListener.h"
#include "Types.h"

#include <functional>

namespace eng {
class LayerColor;
class Node;
class Touch;
} // namespace eng

// Registers, at the overlay's place in the scene graph, a touch listener that swallows what it
// claims, a key listener that hears keys first but passes them on (so the table below still arms
// its exit and undoes on its keys), and a wheel listener that keeps the wheel from the screens
// behind (handing it to `onWheel` first, when given).
void listenAsModal(eng::Node* overlay, std::function<bool(eng::Touch*)> onTouchBegan,
                   std::function<void(eng::KeyCode)> onKeyReleased,
                   std::function<bool(const eng::Vec2&, float)> onWheel = {});

// A veil of `color` over the scene's whole width (past the design's area where the table spreads
// across the window) and `heights` times the visible height, from the bottom edge up: what an overlay
// laid out in the design's area puts behind itself over the table. With `besideOnly`, null unless the
// scene is wider than the design's area (an opaque overlay covers the rest itself).
eng::LayerColor* sceneVeil(const eng::Color4B& color, float heights = 1, bool besideOnly = false);
