#pragma once
// SdlRenderer: the Renderer on an SDL_Renderer (window or software surface).
//
// Coordinates: design pixels (default 1280 x 720, y up) are stretched exactly
// onto the renderer's output (or its render target, when one is set) (no borders, aspect not kept),
// y flipped. Batching: consecutive draws with the same texture and blend mode are gathered and
// submitted as one SDL_RenderGeometry call; a texture change, a blend change, a clip change or
// flush() submits. The buffers are reused from frame to frame, so steady drawing does not allocate.
// Textures: each Texture2D gets an SDL_Texture on its first draw here; it is
// freed when the Texture2D goes away or when this renderer does.
// Fill: on a software GL driver the cost of a frame is its pixels, so an upright
// quad is drawn by what it shows. At upload each texture gets a coverage map of
// 32 x 32 cells (empty: no visible texel, even through filtering; opaque; or
// mixed). Empty cells of a quad are left out (the quad becomes a few strips),
// and a quad whose every texel is opaque, drawn at full opacity, is drawn
// without blending. Both change no pixel of the picture.
//
// Use: configureHints() before SDL_CreateRenderer; per frame beginFrame(),
// draw (the director's drawFrame), endFrame(); then present or save.

#include <SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SdlRenderer final : public Renderer, public TextureBackend {
public:
    /// Sets SDL_HINT_RENDER_BATCHING=1 (call before creating any SDL_Renderer).
    static void configureHints();
    /// Logs the driver name, flags and output size of `renderer`; returns the name.
    static std::string logRendererInfo(SDL_Renderer* renderer);

    /// Does not take ownership of `renderer`; it must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer, Size designSize = {1280.f, 720.f});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void setDesignSize(Size size) { designSize_ = size; }
    /// When on, a texture's CPU pixels are freed once this renderer holds its copy (a window's
    /// only renderer; off by default, as several renderers may draw one texture).
    void setReleasesTexturePixels(bool on) { releasesPixels_ = on; }
    /// Reads the output size and clears it to `clear`.
    void beginFrame(Color4B clear = {0, 0, 0, 255});
    /// Submits what is batched (the caller presents).
    void endFrame();

    void drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount, BlendMode blend) override;
    void pushClip(const Rect& screenRect) override;
    void popClip() override;
    void flush() override;

    /// Writes the current output or render target (before present) as a PNG. False + log on
    /// failure.
    bool saveToPng(const std::string& path);

    /// SDL_RenderGeometry calls since beginFrame (tests and the benchmark read it).
    int getSubmissionCount() const { return submissions_; }
    int getTriangleCount() const { return triangles_; }
    /// drawTriangles calls since beginFrame.
    int getDrawCallCount() const { return drawCalls_; }
    SDL_Renderer* getSdlRenderer() const { return renderer_; }

    void onTextureDestroyed(Texture2D* texture, void* handle) override;

private:
    struct Coverage;
    SDL_Texture* backendTexture(const Texture2D* texture);
    const Coverage* coverageOf(const Texture2D* texture);
    /// Computes and keeps the coverage of a texture that still has its pixels.
    const Coverage* makeCoverage(const Texture2D* texture);
    /// Queues triangles into the batch of (texture, blend); false when an index is bad. `snap`:
    /// a strip of a split quad (see snapToPixels).
    bool append(const Texture2D* texture, SDL_BlendMode blend, const Vertex* vertices,
                int vertexCount, const uint16_t* indices, int indexCount, bool snap = false);
    /// An upright quad drawn by its coverage; false when it is not one (draw it whole).
    bool drawByCoverage(const Texture2D* texture, const Vertex quad[4], BlendMode blend);
    void applyClip();
    // CPU renderer: a blended quad drawn at a whole multiple of its texture's size (the
    // parallax layers, twice as wide) is copied texel by texel from a copy of the texture made
    // once at that size, instead of being scaled on every draw.
    struct Stretch {
        int x = 1, y = 1;
        bool operator==(const Stretch& o) const { return x == o.x && y == o.y; }
    };
    struct Stretched {
        const Texture2D* texture;
        Stretch stretch;
        SDL_Texture* handle;
    };
    Stretch stretchOf(const Texture2D* texture, SDL_BlendMode blend, const Vertex* quad,
                      int vertexCount, const uint16_t* indices, int indexCount) const;
    SDL_Texture* stretchedTexture(const Texture2D* texture, Stretch stretch);
    /// CPU renderer only: the upright strip at vertices_[base..base+3] gets corners on whole
    /// pixels and texel edges on whole texels, as the renderer's rectangle copy reads them
    /// (each number truncated on its own), so the strips of one quad leave no seam between them.
    void snapToPixels(const Texture2D* texture, int base);

    SDL_Renderer* renderer_;
    Size designSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    int outputW_ = 0, outputH_ = 0;

    const Texture2D* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    Stretch batchStretch_;
    std::vector<Stretched> stretched_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;

    std::vector<Rect> clips_;  // intersected, design pixels
    bool clippedAway_ = false;

    // The software renderer redraws two triangles that form an on-screen
    // rectangle as one picture copy, which loses a quarter-turned texture
    // mapping (rotated atlas frames); such quads get a degenerate triangle
    // between their halves so they are drawn as triangles.
    bool software_ = false;
    Uint32 textureFormat_ = SDL_PIXELFORMAT_RGBA32;
    bool releasesPixels_ = false;

    std::vector<const Texture2D*> uploaded_;
    std::vector<std::pair<const Texture2D*, std::unique_ptr<Coverage>>> coverage_;
    int submissions_ = 0;
    int triangles_ = 0;
    int drawCalls_ = 0;
};

}  // namespace eng
