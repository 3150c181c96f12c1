// Shared fixture: a fresh director with a running scene, frame stepping, and a leak check at the end.
#pragma once

#include "AppTestOptions.h"
#include "Director.h"
#include "Node.h"
#include "Ref.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::getInstance()->purge();
        eng::Director::getInstance()->setDesignSize(eng::Size(kAppDesignWidth, kAppDesignHeight));
        eng::AutoreleasePool::drain();
        baseline_ = eng::Ref::liveObjects();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }

    void TearDown() override {
        eng::Director::getInstance()->purge();
        eng::AutoreleasePool::drain();
        EXPECT_EQ(eng::Ref::liveObjects(), baseline_) << "engine objects leaked";
    }

    static void frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            eng::Director::getInstance()->mainLoop(dt);
    }

    // A node added to the running scene.
    eng::Node* addNode(eng::Node* parent = nullptr, int z = 0) {
        eng::Node* n = eng::Node::create();
        (parent ? parent : scene)->addChild(n, z);
        return n;
    }

    eng::Scene* scene = nullptr;

  private:
    long baseline_ = 0;
};
