// The splash scene: hands over to the card table behind a fade and catches the back key meanwhile.
#pragma once

#include "EventListener.h"
#include "Layer.h"

namespace eng {
class Scene;
}

class IntroScene : public eng::Layer {
  public:
    static eng::Scene* scene();
    ~IntroScene() override;

    void onEnter() override;
    void exitSch(float dt);
    void sch(float dt) {}
    void onKeyReleased(eng::KeyCode key);

    bool exitPending = false;

  protected:
    IntroScene();
    friend class eng::Node; // for createInitialised
    bool init() override;
};
