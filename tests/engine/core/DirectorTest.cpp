#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {

class CountingNode : public Node {
public:
    static CountingNode* create() { return createWith<CountingNode>(); }
    void update(float) override { ++updates; }
    int updates = 0;
};

class DirectorTest : public ::testing::Test {
protected:
    void TearDown() override { Director::destroyInstance(); }
};

TEST_F(DirectorTest, SceneChangeWaitsForTheNextFrameAndNodesUpdate) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    CountingNode* node = CountingNode::create();
    scene->addChild(node);
    node->scheduleUpdate();
    d->runWithScene(scene);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getNextScene(), scene);
    d->stepFrame();
    EXPECT_EQ(d->getRunningScene(), scene);
    EXPECT_TRUE(node->isRunning());
    EXPECT_EQ(node->updates, 1);
    d->stepFrame();
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(d->getTotalFrames(), 2u);
}

}  // namespace
}  // namespace eng
