// A scene: a root node the size of the visible area, positioned by its bottom-left corner.
#include "Scene.h"

#include "Director.h"

namespace eng {

Scene* Scene::create() {
    return createInitialised(new Scene());
}

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace eng
