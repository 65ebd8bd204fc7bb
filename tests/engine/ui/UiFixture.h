#pragma once
// A running scene on the director, plain generated pictures for controls,
// and touch helpers that go through the real event dispatcher.

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

namespace eng::test {

/// A w x h sprite of one colour (its own texture).
inline Sprite* testPicture(int w, int h) {
    ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(w * h * 4), 200);
    return Sprite::createWithTexture(Texture2D::createWithImage(std::move(img)));
}

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->stepFrame();
    }
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        Director::destroyInstance();
        purgeTtfFontCache();  // labels of edit boxes and dialogs keep fonts open
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame();
    }
    static Sprite* picture(int w, int h) { return testPicture(w, h); }
    static EventDispatcher* input() { return Director::getInstance()->getEventDispatcher(); }
    static void down(Vec2 p, int id = 0) { input()->dispatchTouchBegan(id, p); }
    static void move(Vec2 p, int id = 0) { input()->dispatchTouchMoved(id, p); }
    static void up(Vec2 p, int id = 0) { input()->dispatchTouchEnded(id, p); }
    static void tap(Vec2 p, int id = 0) {
        down(p, id);
        up(p, id);
    }

    Scene* scene = nullptr;
};

}  // namespace eng::test
