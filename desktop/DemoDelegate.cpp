/*
 * Shows a self-running scene of tinted discs bouncing around a 1280x720 area, with a title and a
 * frame counter. The delegate sets up the Director and hands it a scene holding one layer. That
 * layer draws its starting values from a seeded generator, then moves the discs in each update by
 * the elapsed time. Entering the background pauses the Director, and returning resumes it.
 */
#include "desktop/DemoDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

namespace desktop {
namespace {
/// A soft disc, white with alpha, `size` pixels across.
eng::Texture2D* makeDisc(int size) {
    eng::ImageData img{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance is measured from the pixel's centre, and alpha falls from 1 to 0 over the
            // last pixel before the radius. For size 48, pixel (0, 24) is about 23.5 from the
            // centre, so alpha is about 0.49 and is stored as 126.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = std::clamp(r - d, 0.f, 1.f);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    return eng::Texture2D::createWithImage(std::move(img));
}

class DemoLayer : public eng::Layer {
public:
    static DemoLayer* create(uint64_t seed) {
        auto* l = new DemoLayer();
        // A layer that fails to initialise is deleted here, since it has not yet been given to
        // autorelease.
        if (!l->initDemo(seed)) {
            delete l;
            return nullptr;
        }
        l->autorelease();
        return l;
    }

    bool initDemo(uint64_t seed) {
        if (!Layer::init()) return false;
        // Seed 0 is replaced by 1, so both give the same scene.
        rng_ = seed ? seed : 1;
        addChild(eng::LayerColor::create({24, 28, 40, 255}), -1);
        eng::Texture2D* disc = makeDisc(48);
        for (int i = 0; i < 60; ++i) {
            auto* s = eng::Sprite::createWithTexture(disc);
            // Starts at x 40 to 1239 and y 80 to 639, inside the limits that update() bounces at.
            s->setPosition(static_cast<float>(next() % 1200 + 40),
                           static_cast<float>(next() % 560 + 80));
            s->setColor({static_cast<uint8_t>(80 + next() % 176),
                         static_cast<uint8_t>(80 + next() % 176),
                         static_cast<uint8_t>(80 + next() % 176)});
            s->setScale(0.5f + static_cast<float>(next() % 100) / 100.f);
            addChild(s);
            // Speeds run from -200 to 199 units per second on each axis, because update()
            // multiplies them by dt.
            balls_.push_back({s, static_cast<float>(next() % 400) - 200.f,
                              static_cast<float>(next() % 400) - 200.f});
        }
        auto* title = eng::LabelTTF::create("lumba 引擎演示", "", 48);
        // Both labels are optional: if one cannot be created, the demo runs without it.
        if (title) {
            title->setPosition(640, 660);
            addChild(title, 1);
        }
        counter_ = eng::LabelTTF::create("frame 0", "", 24);
        if (counter_) {
            counter_->setAnchorPoint({0, 0});
            counter_->setPosition(16, 12);
            counter_->setColor({255, 220, 120});
            addChild(counter_, 1);
        }
        scheduleUpdate();
        return true;
    }

    void update(float dt) override {
        for (Ball& b : balls_) {
            eng::Vec2 p = b.sprite->getPosition() + eng::Vec2(b.vx, b.vy) * dt;
            // The limits lie 24 units inside the 1280x720 area, the radius of an unscaled 48-pixel
            // disc. A flipped speed takes effect from the next update.
            if (p.x < 24 || p.x > 1256) b.vx = -b.vx;
            if (p.y < 24 || p.y > 696) b.vy = -b.vy;
            b.sprite->setPosition(p);
        }
        // Frames are counted only while the label exists, and its text is rebuilt just once every
        // 30 frames.
        if (counter_ && ++frames_ % 30 == 0) {
            char text[48];
            std::snprintf(text, sizeof text, "frame %llu",
                          static_cast<unsigned long long>(frames_));
            counter_->setString(text);
        }
    }

private:
    struct Ball {
        eng::Sprite* sprite;
        float vx, vy;
    };
    // A linear congruential generator that wraps modulo 2^64. The shift keeps the top 31 bits, as
    // the low bits of such a generator repeat in short cycles.
    uint32_t next() {
        rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(rng_ >> 33);
    }
    uint64_t rng_ = 1;
    uint64_t frames_ = 0;
    std::vector<Ball> balls_;
    eng::LabelTTF* counter_ = nullptr;
};
}  // namespace

eng::Scene* DemoDelegate::createDemoScene(uint64_t seed) {
    auto* scene = eng::Scene::create();
    // If the layer fails, the caller still gets a scene, only an empty one.
    if (auto* layer = DemoLayer::create(seed)) scene->addChild(layer);
    return scene;
}

bool DemoDelegate::applicationDidFinishLaunching() {
    eng::Director* d = eng::Director::getInstance();
    // The demo's positions and bounce limits are written for this size, so change them together.
    d->setDesignResolutionSize(1280, 720);
    d->setAnimationInterval(1.0 / 60.0);
    d->runWithScene(createDemoScene(options_.seed.value_or(1)));
    return true;
}

void DemoDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->pause();
}

void DemoDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->resume();
}

}  // namespace desktop
