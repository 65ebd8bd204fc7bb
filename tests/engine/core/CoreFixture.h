#pragma once
// A running scene on the director, stepped frame by frame.

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

namespace eng::test {

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->stepFrame();
    }
    void TearDown() override { Director::destroyInstance(); }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame();
    }
    /// A plain node added to the running scene.
    Node* addNode(Node* parent = nullptr) {
        Node* n = Node::create();
        (parent ? parent : scene)->addChild(n);
        return n;
    }

    Scene* scene = nullptr;
};

}  // namespace eng::test
