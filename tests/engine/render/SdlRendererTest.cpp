/*
 * Draws quads through SdlRenderer into an SDL surface in memory and reads the pixels back, so no
 * window is needed. The fixture makes the surface and a software SDL_Renderer on it; a test puts
 * its own SdlRenderer on top, brackets its quads with beginFrame and endFrame, and looks at pixels
 * or counters after endFrame. Quads are given in design units with y up, while pixel rows count
 * down from the top, so expected positions have to be converted. The last two tests use a surface
 * as large as the design, where single pixels matter.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "tests/engine/render/PngFixture.h"
#include "tests/engine/render/RenderFixture.h"

using eng::Color4B;
using eng::SdlRenderer;
using eng::Vertex;

namespace {
// A small output (128 x 72) for the 1280 x 720 design: every design pixel is 0.1 output pixels.
class SdlRendererTest : public fixture::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 128, 72, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr);
    }
    void TearDown() override {
        // The software renderer draws into surface_, so it has to go before the surface is freed.
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        ResourceTest::TearDown();
    }
    static void quad(eng::Renderer& r, const eng::Texture2D* t, float x0, float y0, float x1,
                     float y1, Color4B c, eng::BlendMode blend = eng::BlendMode::Alpha) {
        // Corner order is bottom-left, bottom-right, top-left, top-right. v is 1 at the bottom and
        // 0 at the top, because picture rows run from the top while design y points up.
        Vertex q[4] = {{x0, y0, 0, 1, c}, {x1, y0, 1, 1, c}, {x0, y1, 0, 0, c}, {x1, y1, 1, 0, c}};
        r.drawQuad(t, q, blend);
    }
    Color4B px(int x, int y) const { return fixture::pixelAt(surface_, x, y); }
    eng::Texture2D* solid(Color4B c) {
        // 2 x 2 texels of 4 bytes each make the 16 bytes.
        eng::ImageData img{2, 2, std::vector<uint8_t>(16)};
        for (int i = 0; i < 4; ++i) {
            img.rgba[i * 4] = c.r, img.rgba[i * 4 + 1] = c.g, img.rgba[i * 4 + 2] = c.b,
                         img.rgba[i * 4 + 3] = c.a;
        }
        return eng::Texture2D::createWithImage(std::move(img));
    }

    // Both start as null because googletest runs TearDown even when an ASSERT in SetUp has failed.
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};
const Color4B kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
}  // namespace

TEST_F(SdlRendererTest, DesignSpaceIsStretchedWithYUp) {
    SdlRenderer r(sdl_);
    r.beginFrame(kBlack);
    quad(r, nullptr, 0, 0, 640, 360, kRed);  // bottom-left quarter of the design
    r.endFrame();
    // Pixel (10, 60) covers design x 100..110 and y 110..120, as row 60 begins 600 units below the
    // top edge at 720. Pixel (63, 37) is just inside the red corner at (640, 360), while column 64
    // starts at x = 640, just outside it.
    EXPECT_EQ(px(10, 60), kRed);
    EXPECT_EQ(px(70, 60), kBlack);
    EXPECT_EQ(px(10, 10), kBlack);
    EXPECT_EQ(px(63, 37), kRed);
    EXPECT_EQ(px(64, 36), kBlack);
}

TEST_F(SdlRendererTest, ConsecutiveDrawsWithOneTextureAndBlendAreOneSubmission) {
    SdlRenderer r(sdl_);
    eng::RefPtr<eng::Texture2D> a(solid(kWhite)), b(solid(kRed));
    struct Case {
        const char* what;
        std::vector<std::pair<eng::Texture2D*, eng::BlendMode>> draws;
        int submissions;
    };
    const auto A = eng::BlendMode::Alpha, Add = eng::BlendMode::Additive;
    // Neighbouring draws join only if texture and blend mode both match. Draw order is kept, so a,
    // b, a takes three submissions although it uses two textures.
    const Case cases[] = {
        {"same texture", {{a.get(), A}, {a.get(), A}, {a.get(), A}}, 1},
        {"alternating textures", {{a.get(), A}, {b.get(), A}, {a.get(), A}}, 3},
        {"runs of textures", {{a.get(), A}, {a.get(), A}, {b.get(), A}, {b.get(), A}}, 2},
        {"blend change splits", {{a.get(), A}, {a.get(), Add}, {a.get(), Add}}, 2},
        {"untextured run", {{nullptr, A}, {nullptr, A}}, 1},
    };
    for (const Case& c : cases) {
        r.beginFrame();
        for (auto [tex, blend] : c.draws) quad(r, tex, 0, 0, 10, 10, kWhite, blend);
        r.endFrame();
        EXPECT_EQ(r.getSubmissionCount(), c.submissions) << c.what;
        // A quad is two triangles. One renderer serves all the cases, so this also checks that the
        // counters start again with each frame.
        EXPECT_EQ(r.getTriangleCount(), static_cast<int>(c.draws.size()) * 2) << c.what;
    }
}

TEST_F(SdlRendererTest, ClipRectanglesNestByIntersection) {
    SdlRenderer r(sdl_);
    r.beginFrame(kBlack);
    r.pushClip(eng::Rect(0, 0, 640, 720));      // left half
    r.pushClip(eng::Rect(320, 360, 960, 360));  // ∩ = x 320..640, y 360..720 (top)
    quad(r, nullptr, 0, 0, 1280, 720, kRed);
    r.popClip();
    r.popClip();
    r.endFrame();
    // The four pixels tell the two clips apart: (40, 10) is design x 400, y about 615, inside
    // both; (20, 10) is inside the first only, (70, 10) inside the second only, and (40, 50), at y
    // about 215, inside the first only.
    EXPECT_EQ(px(40, 10), kRed);
    EXPECT_EQ(px(20, 10), kBlack);
    EXPECT_EQ(px(70, 10), kBlack);
    EXPECT_EQ(px(40, 50), kBlack);

    r.beginFrame(kBlack);
    r.pushClip(eng::Rect(0, 0, 100, 100));
    r.pushClip(eng::Rect(500, 500, 10, 10));  // empty intersection draws nothing
    quad(r, nullptr, 0, 0, 1280, 720, kRed);
    r.popClip();
    r.popClip();
    quad(r, nullptr, 1200, 0, 1280, 80, kWhite);  // clipping is over
    r.endFrame();
    // This pixel, at design x 50 and y about 15, lies inside the outer clip. It would turn red if
    // an empty intersection were taken as no clip or fell back to the outer one.
    EXPECT_EQ(px(5, 70), kBlack);
    EXPECT_EQ(px(125, 70), kWhite);
}

TEST_F(SdlRendererTest, TexturesAndRenderersMayGoInEitherOrder) {
    eng::RefPtr<eng::Texture2D> early(solid(kRed)), late(solid(kWhite));
    // Draining the pool leaves the two RefPtrs as the only owners, which the reference count check
    // below depends on.
    eng::AutoreleasePool::instance().drain();
    {
        SdlRenderer r(sdl_);
        r.beginFrame();
        quad(r, early.get(), 0, 0, 10, 10, kWhite);
        quad(r, late.get(), 0, 0, 10, 10, kWhite);
        r.endFrame();
        EXPECT_NE(early->getBackendHandle(&r), nullptr);
        early.reset();  // the texture goes first: its SDL texture is freed now
    }
    // The renderer went first: the texture no longer refers to it.
    EXPECT_EQ(late->getReferenceCount(), 1u);
    // Freeing the texture now must not reach back into the renderer, which is already destroyed.
    late.reset();
}

TEST_F(SdlRendererTest, SavesTheOutputAsPng) {
    SdlRenderer r(sdl_);
    r.beginFrame(kBlack);
    quad(r, nullptr, 0, 0, 1280, 360, kRed);
    r.endFrame();
    std::string file = path("shot.png");
    ASSERT_TRUE(r.saveToPng(file));
    SDL_Surface* back = IMG_Load(file.c_str());
    ASSERT_NE(back, nullptr);
    // IMG_Load picks a pixel format to suit the file, so the picture is converted to the layout of
    // the test surfaces before pixelAt reads it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 128);
    EXPECT_EQ(fixture::pixelAt(rgba, 5, 70), kRed);
    EXPECT_EQ(fixture::pixelAt(rgba, 5, 5), kBlack);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(back);
    // The failing save is expected, so its log output is swallowed and the previous sink put back
    // afterwards.
    auto old = eng::setLogSink([](const std::string&) {});
    EXPECT_FALSE(r.saveToPng(path("no/such/folder/shot.png")));
    eng::setLogSink(old);
}

namespace {
// A w x h texture coloured by `at(x, y)`.
eng::Texture2D* painted(int w, int h, const std::function<Color4B(int, int)>& at) {
    eng::ImageData img{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = at(x, y);
            // Rows are stored one after another with y = 0 first. In a 64 x 32 texture, texel (3,
            // 1) starts at byte (64 + 3) * 4 = 268.
            uint8_t* p = &img.rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return eng::Texture2D::createWithImage(std::move(img));
}

// An output as large as the design, so design pixels are output pixels.
struct FullSizeOutput {
    // Members are initialised in the order they are declared, so the surface must stay above the
    // renderer made from it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ~FullSizeOutput() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};
}  // namespace

TEST_F(SdlRendererTest, AQuadCutIntoStripsLeavesNoSeamOnTheCpuRenderer) {
    // Declared first so that it is destroyed last, after the texture and the SdlRenderers that use
    // its SDL renderer.
    FullSizeOutput out;
    ASSERT_NE(out.sdl, nullptr);
    // 96 x 96, half transparent green, its top-right corner empty: drawn as strips.
    eng::RefPtr<eng::Texture2D> t(painted(96, 96, [](int x, int y) {
        return x >= 60 && y < 36 ? Color4B{0, 0, 0, 0} : Color4B{0, 255, 0, 128};
    }));
    for (float offset : {0.f, 0.3f, 0.5f, 0.7f}) {
        SdlRenderer r(out.sdl);
        r.beginFrame(kBlack);
        // Scaled by 1.37 and placed off the pixel grid: strip edges fall between pixels.
        const float x0 = 100.f + offset, y0 = 200.f + offset;
        // The side is 96 * 1.37 = 131.52 pixels, so with offset 0.3 the quad spans x 100.3..231.82
        // and y 200.3..331.82. The rows and columns checked below stay inside it for all four
        // offsets.
        quad(r, t.get(), x0, y0, x0 + 96 * 1.37f, y0 + 96 * 1.37f, kWhite);
        r.endFrame();
        // An uncut quad gives exactly 2 triangles; without this check the test could pass without
        // drawing a single strip.
        ASSERT_GT(r.getTriangleCount(), 2) << "not cut into strips";
        // Down the left column and across the bottom row every pixel shows the texture.
        for (int y = 720 - 330; y < 720 - 203; ++y)
            EXPECT_GT(fixture::pixelAt(out.surface, 110, y).g, 0) << "row " << y << " +" << offset;
        for (int x = 103; x < 230; ++x)
            EXPECT_GT(fixture::pixelAt(out.surface, x, 720 - 205).g, 0)
                << "column " << x << " +" << offset;
    }
}

TEST_F(SdlRendererTest, ALayerDrawnTwiceAsWideShowsEachTexelTwiceAsWide) {
    FullSizeOutput out;
    ASSERT_NE(out.sdl, nullptr);
    // Once with the texture's pixels kept, once with them released after the upload (the
    // stretched copy is then made from the renderer's own copy).
    for (bool release : {false, true}) {
        // Left half red, right half blue, both blended; nearest texels keep the halves sharp.
        eng::RefPtr<eng::Texture2D> t(painted(64, 32, [](int x, int) {
            return x < 32 ? Color4B{255, 0, 0, 200} : Color4B{0, 0, 255, 200};
        }));
        t->setAliasTexParameters();
        SdlRenderer r(out.sdl);
        r.setReleasesTexturePixels(release);
        for (int frame = 0; frame < 2; ++frame) {  // the second frame draws the kept copy
            r.beginFrame(kBlack);
            quad(r, t.get(), 10, 100, 10 + 128, 132, kWhite);
            r.endFrame();
            // The quad covers rows 588..619, so row 604 is near its middle, away from the top and
            // bottom edges.
            const int row = 720 - 116;
            // Alpha 200 over black leaves about 255 * 200 / 255 = 200, and 190 allows for
            // rounding. Blue must be exactly 0, so a blend of the two halves fails. 32 red texels
            // at double width fill columns 10..73, the blue ones 74..137.
            auto red = [&](int x) {
                const Color4B c = fixture::pixelAt(out.surface, x, row);
                return c.r > 190 && c.b == 0;
            };
            auto blue = [&](int x) {
                const Color4B c = fixture::pixelAt(out.surface, x, row);
                return c.b > 190 && c.r == 0;
            };
            EXPECT_TRUE(red(10) && red(73)) << "released " << release;
            EXPECT_TRUE(blue(74) && blue(137)) << "released " << release;
            EXPECT_EQ(fixture::pixelAt(out.surface, 138, row), kBlack);
            EXPECT_EQ(fixture::pixelAt(out.surface, 9, row), kBlack);
        }
        EXPECT_EQ(t->hasPixels(), !release);
    }
}
