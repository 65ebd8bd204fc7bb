/*
 * Checks the quads a Sprite produces, from frame and transform to texture coordinates and final
 * pixels. Most tests visit a sprite with a recording renderer and compare corner positions, u and
 * v with values worked out by hand; the last one draws through SdlRenderer and reads the surface
 * back. The fixture writes the atlas picture and plist and loads them into the shared
 * SpriteFrameCache first, because sprites are then created by frame name.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/PngFixture.h"
#include "tests/engine/render/RenderFixture.h"

using eng::Sprite;
using eng::Vec2;

namespace {
// 64x32 atlas. "quad.png" (0,0,16,16): quarters red, green / blue, white
// (top row first). "turned.png": a 20x10 picture (red left half, blue right
// half) stored turned clockwise at (32,0) as 10x20: red top half, blue bottom.
const eng::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};

// y counts down from the top row here. The turned picture takes up 10 x 20 texels, x 32..41 and y
// 0..19, although its plist entry gives the unturned size 20 x 10. Everything else is clear, so a
// wrong rect shows up as missing colour.
eng::Color4B atlasPixel(int x, int y) {
    if (x < 16 && y < 16) return y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
    if (x >= 32 && x < 42 && y < 20) return y < 10 ? kRed : kBlue;
    return kClear;
}

const char* kAtlas = R"(<plist version="1.0"><dict><key>frames</key><dict>
  <key>quad.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict>
  <key>turned.png</key><dict><key>frame</key><string>{{32,0},{20,10}}</string><key>rotated</key><true/></dict>
  <key>trim.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>
      <key>offset</key><string>{1,-1}</string><key>sourceSize</key><string>{10,8}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>atlas.png</string></dict></dict></plist>)";

// Scaling and anchoring give float results, so corners are compared within a thousandth of a unit
// instead of exactly.
bool near(Vec2 a, Vec2 b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

class SpriteTest : public fixture::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        ASSERT_TRUE(fixture::writePng(path("atlas.png"), 64, 32, atlasPixel));
        std::ofstream(path("atlas.plist")) << kAtlas;
        ASSERT_EQ(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"), 3);
    }

    /// The sprite's one quad, drawn at the identity (vertices in index order 0,1,2,2,1,3).
    fixture::RecordingRenderer::Draw drawOne(Sprite* s) {
        fixture::RecordingRenderer r;
        // Identity transform, opacity 255 and white are neutral parent values, so the recorded
        // quad reflects the sprite's own settings alone.
        s->visit(r, eng::AffineTransform::identity(), 255, eng::Color3B::WHITE);
        EXPECT_EQ(r.draws.size(), 1u);
        // ASSERT macros need a function returning void, so a missing draw is reported by the
        // EXPECT above and an empty Draw is returned instead of reading past the end.
        return r.draws.empty() ? fixture::RecordingRenderer::Draw{} : r.draws[0];
    }
};

// Corners from the recorded (index-expanded) vertices: 0=BL 1=BR 2=TL 5=TR.
const int kBL = 0, kBR = 1, kTL = 2, kTR = 5;
}  // namespace

TEST_F(SpriteTest, FrameSpriteGeometryAnchorAndColour) {
    Sprite* s = Sprite::createWithSpriteFrameName("quad.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getContentSize(), eng::Size(16, 16));
    s->setPosition(100, 50);
    s->setScale(1.25f);
    s->setOpacity(128);
    s->setColor({255, 0, 10});
    auto d = drawOne(s);
    ASSERT_EQ(d.vertices.size(), 6u);
    // The 16 unit side scaled by 1.25 is 20, and the centre anchor puts half of it on either side
    // of (100, 50): x 90..110 and y 40..60.
    EXPECT_TRUE(near({d.vertices[kBL].x, d.vertices[kBL].y}, {90, 40}));
    EXPECT_TRUE(near({d.vertices[kTR].x, d.vertices[kTR].y}, {110, 60}));
    // Picture rows run from the top: the bottom-left corner samples v = 16/32.
    EXPECT_FLOAT_EQ(d.vertices[kBL].u, 0.f);
    EXPECT_FLOAT_EQ(d.vertices[kBL].v, 0.5f);
    // The frame ends at texel 16 of the 64 wide atlas, so u = 16 / 64 = 0.25.
    EXPECT_FLOAT_EQ(d.vertices[kTR].u, 0.25f);
    EXPECT_FLOAT_EQ(d.vertices[kTR].v, 0.f);
    // Opacity goes into alpha only; the colour channels are not multiplied by it.
    EXPECT_EQ(d.vertices[kBL].color, (eng::Color4B{255, 0, 10, 128}));
    EXPECT_EQ(d.texture, s->getTexture());
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetInsideTheOriginalSize) {
    Sprite* s = Sprite::createWithSpriteFrameName("trim.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(10, 8));
    // With the anchor at the bottom-left, the recorded corners are positions inside the original
    // 10 x 8 box.
    s->setAnchorPoint({0, 0});
    auto d = drawOne(s);
    // Centred (x 4..6, y 3..5) then moved by the offset (+1, -1).
    EXPECT_TRUE(near({d.vertices[kBL].x, d.vertices[kBL].y}, {5, 2}));
    EXPECT_TRUE(near({d.vertices[kTR].x, d.vertices[kTR].y}, {7, 4}));
    s->setFlippedX(true);
    d = drawOne(s);
    // The centred left edge is (10 - 2) / 2 = 4, and the mirrored offset of -1 moves it to 3. The
    // y offset is untouched by a horizontal flip, so the bottom stays at 3 - 1 = 2.
    EXPECT_TRUE(near({d.vertices[kBL].x, d.vertices[kBL].y}, {3, 2})) << "flip mirrors the offset";
}

TEST_F(SpriteTest, FlipsSwapTextureCorners) {
    Sprite* s = Sprite::createWithSpriteFrameName("quad.png");
    ASSERT_NE(s, nullptr);
    s->setFlippedX(true);
    auto d = drawOne(s);
    // A flip leaves the corner positions alone and exchanges the texture coordinates: the left
    // corner now samples the frame's right edge at u = 0.25.
    EXPECT_FLOAT_EQ(d.vertices[kBL].u, 0.25f);
    EXPECT_FLOAT_EQ(d.vertices[kBR].u, 0.f);
    s->setFlippedX(false);
    s->setFlippedY(true);
    d = drawOne(s);
    EXPECT_FLOAT_EQ(d.vertices[kBL].v, 0.f);
    EXPECT_FLOAT_EQ(d.vertices[kTL].v, 0.5f);
}

TEST_F(SpriteTest, ChangingFrameTextureRectAndFiles) {
    Sprite* s = Sprite::createWithSpriteFrameName("quad.png");
    ASSERT_NE(s, nullptr);
    s->setSpriteFrame("trim.png");
    EXPECT_EQ(s->getContentSize(), eng::Size(10, 8));
    EXPECT_TRUE(
        s->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->findSpriteFrame("trim.png")));

    // The sprite had a trimmed frame until now. A plain rect replaces it, and the content size
    // becomes the size of the rect instead of the old 10 x 8.
    s->setTextureRect(eng::Rect(4, 0, 1, 2));
    EXPECT_EQ(s->getContentSize(), eng::Size(1, 2));
    ASSERT_NE(s->getSpriteFrame(), nullptr);
    EXPECT_EQ(s->getSpriteFrame()->getRect(), eng::Rect(4, 0, 1, 2));

    Sprite* whole = Sprite::create("atlas.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), eng::Size(64, 32));
    Sprite* part = Sprite::create("atlas.png", eng::Rect(0, 0, 2, 1));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), eng::Size(2, 1));

    auto old = eng::setLogSink([](const std::string&) {});
    EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    s->setSpriteFrame("nothing.png");  // ignored
    eng::setLogSink(old);
    // The unknown frame name left the sprite as it was, with the size from setTextureRect.
    EXPECT_EQ(s->getContentSize(), eng::Size(1, 2));

    fixture::RecordingRenderer r;
    // Both visits go to one recorder: a sprite without a texture and one with opacity 0 must each
    // add no draw.
    Sprite* empty = Sprite::create();
    empty->visit(r, eng::AffineTransform::identity(), 255, eng::Color3B::WHITE);
    s->setOpacity(0);
    s->visit(r, eng::AffineTransform::identity(), 255, eng::Color3B::WHITE);
    EXPECT_TRUE(r.draws.empty()) << "nothing to draw";
}

// Draws through the software renderer and reads pixels back: rotation and
// flips must show the picture the right way round.
TEST_F(SpriteTest, RotatedAndFlippedFramesLookRightOnScreen) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // The inner block ends this renderer's life before the SDL renderer and the surface it
        // works on are destroyed below.
        eng::SdlRenderer renderer(sdl);
        auto* turned = Sprite::createWithSpriteFrameName("turned.png");
        auto* quad = Sprite::createWithSpriteFrameName("quad.png");
        auto* flipped = Sprite::createWithSpriteFrameName("quad.png");
        ASSERT_TRUE(turned && quad && flipped);
        EXPECT_EQ(turned->getContentSize(), eng::Size(20, 10));
        // Setting the texture it already has must keep the frame's rect and rotation; otherwise
        // the red and blue checks below would fail.
        turned->setTexture(turned->getTexture());  // no change
        // Frames of one atlas share a texture, so nearest sampling applies to the other two
        // sprites as well.
        turned->getTexture()->setAliasTexParameters();
        turned->setPosition(200, 600);
        turned->setScale(10);  // 200 x 100 on screen, x 100..300, y 550..650
        quad->setPosition(640, 300);
        quad->setScale(12.5f);  // x 540..740, y 200..400
        flipped->setPosition(1000, 300);
        // 16 * 12.5 = 200, so this one covers x 900..1100 and y 200..400, with quarters of 100 x
        // 100.
        flipped->setScale(12.5f);
        flipped->setFlippedX(true);
        flipped->setFlippedY(true);
        renderer.beginFrame({0, 0, 0, 255});
        for (Sprite* s : {turned, quad, flipped})
            s->visit(renderer, eng::AffineTransform::identity(), 255, eng::Color3B::WHITE);
        renderer.endFrame();
        auto at = [&](float x, float y) {  // design point -> surface pixel (y down)
            // Design y 600 becomes row 120. y must be above 0, since y = 0 would give row 720, one
            // past the last.
            return fixture::pixelAt(surface, static_cast<int>(x), static_cast<int>(720 - y));
        };
        EXPECT_EQ(at(150, 600), kRed);
        EXPECT_EQ(at(250, 600), kBlue);
        EXPECT_EQ(at(590, 350), kRed);    // top-left
        EXPECT_EQ(at(690, 350), kGreen);  // top-right
        EXPECT_EQ(at(590, 250), kBlue);   // bottom-left
        EXPECT_EQ(at(690, 250), kWhite);  // bottom-right
        // The point is in the top-left quarter. Flipped both ways, that quarter shows the
        // picture's bottom-right one, which is white; the next check is the opposite corner.
        EXPECT_EQ(at(950, 350), kWhite) << "flipped both ways";
        EXPECT_EQ(at(1050, 250), kRed);
        // A point outside all three sprites keeps the clear colour.
        EXPECT_EQ(at(20, 20), (eng::Color4B{0, 0, 0, 255}));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
