// A scene: a root node the size of the visible area, positioned by its bottom-left corner.
#include "Scene.h"

#include "Layer.h"

namespace eng {

Scene* Scene::create() {
    return createInitialised<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    fillVisibleArea(*this);
    return true;
}

} // namespace eng
