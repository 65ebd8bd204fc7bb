// Sprite benchmark: N moving sprites drawn through the engine (scene graph,
// a per-frame update that moves them, Director::drawFrame into SdlRenderer)
// against raw SDL drawing of the same sprites (positions moved in a plain
// array, vertices built by hand, one SDL_RenderGeometry call) in the same
// run, on SDL's software renderer at 1280 x 720 (no display needed).
//
// Prints ms/frame for both, their ratio, and heap allocations per engine frame.
// Usage: bench_sprites [--frames F] [--size PX] [--counts N,N,...]

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// Counts heap allocations so the report can show what a frame allocates.
// Not under the sanitizers, which own operator new themselves.
#if defined(__SANITIZE_ADDRESS__)
#define LUMBA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMBA_SANITIZED 1
#endif
#endif
// Times the engine and plain SDL drawing the same sprites. For each sprite count, runCount makes
// one atlas, an EngineRun and a RawRun on it, lets them draw by turns into the same software
// renderer and returns median times; main prints them and fails if the engine needed other than
// one submission. Both sides start from the same makeMovers list and share move(). This counter is
// raised by the replaced operator new and read around engine frames only; under a sanitizer
// nothing raises it and the allocation column shows 0.
static std::atomic<uint64_t> g_allocations{0};
#ifndef LUMBA_SANITIZED
// (GCC pairs the inlined free() below with the replaced operator new and warns.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Counts C++ allocations across all threads; memory that C code such as SDL takes from malloc
// directly does not pass here. Relaxed order is enough, since the counter guards no other data.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Goes through the single-object form, so an array is counted once.
void* operator new[](std::size_t n) {
    return operator new(n);
}
// Memory from the replaced operator new comes from malloc, so each delete form, sized or not, has
// to hand it to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {
constexpr int kW = 1280, kH = 720;
constexpr int kAtlas = 64;  // 4 x 4 cells of 16 px

// Position is the sprite's centre in pixels with y pointing up, and speed is in pixels per second.
// cell runs from 0 to 15, row by row through the atlas.
struct Mover {
    float x, y, vx, vy;
    int cell;
};

std::vector<Mover> makeMovers(int n) {
    std::vector<Mover> out(static_cast<size_t>(n));
    // The fixed seed gives the same list for the same n, so the two sides can each call this and
    // still start with identical sprites.
    uint64_t s = 12345;
    auto next = [&] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, which the % 16 below would
        // show, so only the top 31 bits are used.
        return static_cast<uint32_t>(s >> 33);
    };
    for (Mover& m : out) {
        m.x = static_cast<float>(next() % kW);
        m.y = static_cast<float>(next() % kH);
        m.vx = static_cast<float>(next() % 200) - 100.f;
        m.vy = static_cast<float>(next() % 200) - 100.f;
        m.cell = static_cast<int>(next() % 16);
    }
    return out;
}

void move(Mover& m, float dt) {
    m.x += m.vx * dt;
    m.y += m.vy * dt;
    // The speed is turned but the position is not clamped, so a sprite may stand just outside for
    // a frame. With 1/60 s steps, x = 1279 at 99 px/s goes to 1280.65 and turns, and the next step
    // brings it back to 1279.
    if (m.x < 0 || m.x > kW) m.vx = -m.vx;
    if (m.y < 0 || m.y > kH) m.vy = -m.vy;
}

eng::Texture2D* makeAtlas() {
    eng::ImageData img{kAtlas, kAtlas, std::vector<uint8_t>(kAtlas * kAtlas * 4)};
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x) {
            uint8_t* p = &img.rgba[(y * kAtlas + x) * 4];
            p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 4), p[2] = 200;
            // The first two columns and rows of each cell are transparent, leaving 14 x 14 opaque
            // pixels, so blending meets both kinds. Pixel (17, 5) is clear, as 17 % 16 = 1; pixel
            // (18, 5) is opaque.
            p[3] = ((x % 16) > 1 && (y % 16) > 1) ? 255 : 0;
        }
    return eng::Texture2D::createWithImage(std::move(img), "bench-atlas");
}

/// A layer that moves its sprites every frame, as game code would.
class MoverLayer : public eng::Layer {
public:
    static MoverLayer* create() { return eng::createWith<MoverLayer>(); }
    void update(float dt) override {
        for (size_t i = 0; i < sprites.size(); ++i) {
            move(movers[i], dt);
            sprites[i]->setPosition(movers[i].x, movers[i].y);
        }
    }
    // sprites[i] is moved by movers[i], and update() checks no bounds on movers, so the two lists
    // must keep the same length and order. The pointers own nothing: the sprites live as children
    // of the layer.
    std::vector<eng::Sprite*> sprites;
    std::vector<Mover> movers;
};

// Takes a copy, so sorting leaves the caller's list alone. An even count gives the upper of the
// two middle values: index 60 of 120.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Result {
    double engineMs, rawMs;  // median ms per frame
    double allocationsPerFrame;
    int submissions;
};

/// The engine's side: a scene of sprites moved by a layer's update, drawn through SdlRenderer.
class EngineRun {
public:
    EngineRun(SDL_Renderer* sdl, eng::Texture2D* atlas, int n, float size) : renderer_(sdl) {
        eng::Director* director = eng::Director::getInstance();
        auto* scene = eng::Scene::create();
        auto* layer = MoverLayer::create();
        scene->addChild(layer);
        // Cells are numbered as RawRun numbers them: cell 6 is column 2, row 1, so its rectangle
        // starts at (32, 16). All frames share one atlas, which is what lets the sprites go out as
        // one batch.
        for (int c = 0; c < 16; ++c)
            cells_.emplace_back(eng::SpriteFrame::create(
                atlas,
                eng::Rect(static_cast<float>(c % 4 * 16), static_cast<float>(c / 4 * 16), 16, 16)));
        layer->movers = makeMovers(n);
        for (const Mover& m : layer->movers) {
            auto* s = eng::Sprite::createWithSpriteFrame(cells_[m.cell].get());
            // A cell is 16 px, so this scale gives the asked size: 24 px is a scale of 1.5.
            s->setScale(size / 16.f);
            s->setPosition(m.x, m.y);
            layer->addChild(s);
            layer->sprites.push_back(s);
        }
        layer->scheduleUpdate();
        director->runWithScene(scene);
    }
    ~EngineRun() {
        // An empty scene takes the place of the sprites, and the step after it lets the Director
        // act on the change here, not within the next count's frames.
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
        eng::Director::getInstance()->stepFrame();
    }
    void frame(SDL_Renderer* sdl) {
        eng::Director* director = eng::Director::getInstance();
        // The step comes first because it runs the layer's update; drawing then shows this frame's
        // positions, as in RawRun::frame.
        director->stepFrame();
        renderer_.beginFrame({0, 0, 0, 255});
        director->drawFrame(renderer_);
        renderer_.endFrame();
        // SDL queues draw commands. Without this flush the rasterising could run later, inside the
        // raw side's time.
        SDL_RenderFlush(sdl);
    }
    int submissions() const { return renderer_.getSubmissionCount(); }

private:
    eng::SdlRenderer renderer_;
    std::vector<eng::RefPtr<eng::SpriteFrame>> cells_;
};

/// The raw side: the same sprites, moved in an array, vertices built by hand, one draw call.
class RawRun {
public:
    RawRun(SDL_Renderer* sdl, const eng::Texture2D* atlas, int n, float size)
        : movers_(makeMovers(n)), half_(size * 0.5f) {
        tex_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kAtlas,
                                 kAtlas);
        SDL_UpdateTexture(tex_, nullptr, atlas->getPixels(), kAtlas * 4);
        // A texture made this way does not blend by default; the clear edges would then overwrite
        // the sprites below and the raw side would do different work.
        SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex_, SDL_ScaleModeLinear);  // as the engine samples
        verts_.resize(static_cast<size_t>(n) * 4);
        indices_.resize(static_cast<size_t>(n) * 6);
        for (int i = 0; i < n; ++i) {
            const int b = i * 4;
            // Two triangles share the diagonal between corners 1 and 2; sprite 1 gets 4, 5, 6, 6,
            // 5, 7. The pattern never changes, so it is built once and frame() rewrites only the
            // vertices. At 50 000 sprites the highest index is 199 999, too large for 16 bits.
            const int q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            for (int k = 0; k < 6; ++k) indices_[static_cast<size_t>(i) * 6 + k] = q[k];
        }
    }
    // Must run while the SDL renderer still exists, since destroying a renderer frees its textures
    // too.
    ~RawRun() { SDL_DestroyTexture(tex_); }
    void frame(SDL_Renderer* sdl) {
        const float dt = 1.f / 60.f;
        for (size_t i = 0; i < movers_.size(); ++i) {
            Mover& m = movers_[i];
            move(m, dt);
            const float u0 = (m.cell % 4) * 16.f / kAtlas, v0 = (m.cell / 4) * 16.f / kAtlas;
            const float u1 = u0 + 16.f / kAtlas, v1 = v0 + 16.f / kAtlas;
            const float x0 = m.x - half_, x1 = m.x + half_;
            // Turns y-up into SDL's y-down: for y = 100 and size 16, y0 is 628, the bottom edge,
            // and y1 is 612, the top. That is why the y0 corners take v1, the lower edge of the
            // cell.
            const float y0 = kH - (m.y - half_), y1 = kH - (m.y + half_);
            const SDL_Color c{255, 255, 255, 255};
            SDL_Vertex* v = &verts_[i * 4];
            v[0] = {{x0, y0}, c, {u0, v1}};
            v[1] = {{x1, y0}, c, {u1, v1}};
            v[2] = {{x0, y1}, c, {u0, v0}};
            v[3] = {{x1, y1}, c, {u1, v0}};
        }
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, tex_, verts_.data(), static_cast<int>(verts_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        SDL_RenderFlush(sdl);
    }

private:
    SDL_Texture* tex_ = nullptr;
    std::vector<Mover> movers_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    float half_;
};

// Frames of the two sides alternate, so both see the same machine load; the
// medians keep one-off stalls out of the figures.
Result runCount(SDL_Renderer* sdl, int n, int frames, float size) {
    Result r{};
    // Declared before the two runs so that it is released after both.
    eng::RefPtr<eng::Texture2D> atlas(makeAtlas());
    EngineRun engine(sdl, atlas.get(), n, size);
    RawRun raw(sdl, atlas.get(), n, size);
    // Untimed frames first, so that one-off work such as growing buffers counts neither as time
    // nor as allocations.
    for (int i = 0; i < 5; ++i) engine.frame(sdl), raw.frame(sdl);
    std::vector<double> engineMs, rawMs;
    uint64_t allocations = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (int i = 0; i < frames; ++i) {
        // The counter is read around the engine's frame alone, so the raw frame and the growth of
        // the two lists below are not counted. t1 ends one side's time and starts the other's.
        const uint64_t a0 = g_allocations.load();
        auto t0 = Clock::now();
        engine.frame(sdl);
        auto t1 = Clock::now();
        allocations += g_allocations.load() - a0;
        raw.frame(sdl);
        auto t2 = Clock::now();
        engineMs.push_back(ms(t0, t1));
        rawMs.push_back(ms(t1, t2));
    }
    r.engineMs = median(engineMs);
    r.rawMs = median(rawMs);
    // A mean, not a median, so that rare allocations still show: 60 in 120 frames give 0.5. main
    // keeps frames at 1 or more, so the division holds.
    r.allocationsPerFrame = static_cast<double>(allocations) / frames;
    r.submissions = engine.submissions();
    return r;
}

std::vector<int> parseCounts(const std::string& s) {
    std::vector<int> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t comma = s.find(',', i);
        if (comma == std::string::npos) comma = s.size();
        int v = std::atoi(s.substr(i, comma - i).c_str());
        // atoi gives 0 for empty or non-numeric pieces, so they are dropped along with negatives:
        // "1000,,x,50" gives 1000 and 50.
        if (v > 0) out.push_back(v);
        i = comma + 1;
    }
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    int frames = 120;
    float size = 16.f;
    std::vector<int> counts = {1000, 10000, 50000};
    // Options are read as pairs of name and value. Frames and size are raised to at least 1, which
    // also covers text that is not a number.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--frames")
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--size")
            size = std::max(1.f, static_cast<float>(std::atof(argv[i + 1])));
        else if (a == "--counts")
            counts = parseCounts(argv[i + 1]);
        else {
            std::fprintf(stderr,
                         "usage: bench_sprites [--frames F] [--size PX] [--counts N,...]\n");
            return 2;
        }
    }
    eng::setLogQuiet(true);
    eng::SdlRenderer::configureHints();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "bench_sprites: no software renderer: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("median ms per frame (update + draw + software rasterising), %d frames, %g px\n",
                frames, size);
    std::printf("sprites  engine ms/frame  raw ms/frame  ratio  engine allocs/frame  batches\n");
    bool ok = true;
    for (int n : counts) {
        Result r = runCount(sdl, n, frames, size);
        double ratio = r.engineMs / r.rawMs;
        std::printf("%7d  %15.3f  %12.3f  %5.2f  %19.1f  %7d\n", n, r.engineMs, r.rawMs, ratio,
                    r.allocationsPerFrame, r.submissions);
        // Every count has to pass, but a failure does not stop the loop, so the whole table is
        // still printed before the exit status reports it.
        ok = ok && r.submissions == 1;
    }
    // The engine's singletons go while the renderer still exists, and the surface goes last
    // because the renderer draws into it.
    eng::TextureCache::destroyInstance();
    eng::Director::destroyInstance();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    if (!ok) std::fprintf(stderr, "bench_sprites: sprites of one atlas took more than one batch\n");
    return ok ? 0 : 1;
}
