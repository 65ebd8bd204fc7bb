/*
 * Draws triangle lists given in design coordinates (y up) through SDL_RenderGeometry, merging
 * neighbours into batches. beginFrame sets the scale, drawTriangles sends quads through
 * drawByCoverage where that saves blending, and append converts vertices and collects them until
 * flush submits them. A change of texture, blend mode, stretch or clip flushes, as do endFrame and
 * saveToPng, so drawing order is kept. Textures are uploaded on first use and their SDL handle is
 * stored in the texture; uploaded_, stretched_ and coverage_ hold what belongs to each until
 * onTextureDestroyed or the destructor removes it.
 */
#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace eng {
namespace {
// Every mode but Additive becomes ordinary alpha blending; SDL_BLENDMODE_NONE comes in only
// through drawByCoverage.
SDL_BlendMode toSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
}  // namespace

// SDL reads this hint while creating a renderer, so the call has to come before that.
void SdlRenderer::configureHints() {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
}

// Returns the driver name, or an empty string when SDL gives no information.
std::string SdlRenderer::logRendererInfo(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        logWarning("SdlRenderer: SDL_GetRendererInfo failed: %s", SDL_GetError());
        return {};
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    logInfo("SdlRenderer: driver \"%s\"%s%s%s, output %dx%d, max texture %dx%d", info.name,
            (info.flags & SDL_RENDERER_ACCELERATED) ? " accelerated" : "",
            (info.flags & SDL_RENDERER_SOFTWARE) ? " software" : "",
            (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " vsync" : "", w, h, info.max_texture_width,
            info.max_texture_height);
    return info.name ? std::string(info.name) : std::string();
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size designSize)
    : renderer_(renderer), designSize_(designSize) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Blended copies between pictures of one channel order take SDL's fast row blitters; a
    // mixed pair takes its generic per-pixel path. So a window drawn on the CPU gets textures in
    // the window's order (the result of each blend is the same).
    SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    // 0 is SDL's unknown format, so without a window the test below fails and textureFormat_ keeps
    // its default.
    const Uint32 windowFormat = window ? SDL_GetWindowPixelFormat(window) : 0;
    // RGB888 places red, green and blue as ARGB8888 does and leaves the top byte unused, so
    // ARGB8888 textures match both window formats and still carry alpha.
    if (windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888)
        textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
    // Room for 1024 quads, at 4 vertices and 6 indices each, before the buffers have to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

// Every texture in uploaded_ is still dereferenced here, which works because onTextureDestroyed
// takes out those that die earlier. The SDL_Renderer must still exist, since its textures are
// destroyed now.
SdlRenderer::~SdlRenderer() {
    for (const Stretched& st : stretched_) SDL_DestroyTexture(st.handle);
    for (const Texture2D* t : uploaded_) {
        if (auto* handle = static_cast<SDL_Texture*>(t->getBackendHandle(this)))
            SDL_DestroyTexture(handle);
        t->dropBackendHandle(this);
    }
}

namespace {
// The size drawn into: the render target when one is set, else the output.
void targetSize(SDL_Renderer* r, int& w, int& h) {
    if (SDL_Texture* t = SDL_GetRenderTarget(r)) {
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return;
    }
    SDL_GetRendererOutputSize(r, &w, &h);
}
}  // namespace

void SdlRenderer::beginFrame(Color4B clear) {
    targetSize(renderer_, outputW_, outputH_);
    // Design units to pixels: a 1920 pixel wide output with a design width of 960 gives 2. A
    // design size of zero falls back to 1 instead of dividing by it.
    scaleX_ = designSize_.width > 0 ? static_cast<float>(outputW_) / designSize_.width : 1.f;
    scaleY_ = designSize_.height > 0 ? static_cast<float>(outputH_) / designSize_.height : 1.f;
    // Clips left pushed in an earlier frame do not carry over into this one.
    clips_.clear();
    clippedAway_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    submissions_ = 0;
    triangles_ = 0;
    drawCalls_ = 0;
}

// Submits the last batch, which no later state change would push out. Presenting is left to the
// caller.
void SdlRenderer::endFrame() {
    flush();
}

// Returns the handle stored in the texture, uploading on first use. On failure it returns null and
// stores nothing, so the next call tries again.
SDL_Texture* SdlRenderer::backendTexture(const Texture2D* texture) {
    if (auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this))) return handle;
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (!texture->hasPixels()) {
        logWarning(
            "SdlRenderer: \"%s\" has no pixels left to upload (released for another renderer)",
            texture->getKey().c_str());
        return nullptr;
    }
    // The CPU renderer's streaming textures can be read back (for stretched copies) once the
    // texture's own pixels are gone; they cost nothing more there.
    const int access =
        software_ && releasesPixels_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
    SDL_Texture* t = SDL_CreateTexture(renderer_, textureFormat_, access, w, h);
    if (!t) {
        logWarning("SdlRenderer: cannot create a %dx%d texture for \"%s\": %s",
                   texture->getPixelsWide(), texture->getPixelsHigh(), texture->getKey().c_str(),
                   SDL_GetError());
        return nullptr;
    }
    void* locked = nullptr;
    int pitch = 0;
    // The source pixels are RGBA32, so they can go up unchanged only in this format; the branches
    // below convert first.
    if (textureFormat_ == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(t, nullptr, texture->getPixels(), w * 4);
    } else if (access == SDL_TEXTUREACCESS_STREAMING &&
               SDL_LockTexture(t, nullptr, &locked, &pitch) == 0) {
        // Converted straight into the texture's memory (no buffer in between).
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, texture->getPixels(), w * 4, textureFormat_,
                          locked, pitch);
        SDL_UnlockTexture(t);
    } else {
        // Used for static textures, which cannot be locked, and when locking a streaming one
        // fails.
        std::vector<uint8_t> converted(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, texture->getPixels(), w * 4, textureFormat_,
                          converted.data(), w * 4);
        SDL_UpdateTexture(t, nullptr, converted.data(), w * 4);
    }
    SDL_SetTextureScaleMode(t, texture->isSmooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The handle and the uploaded_ entry are recorded together: the handle makes later calls
    // return early, and the entry lets the destructor find the texture again.
    texture->setBackendHandle(this, t);
    uploaded_.push_back(texture);
    if (releasesPixels_) {
        // Has to run before releasePixels(), because the coverage is read from those pixels and
        // could not be made afterwards.
        makeCoverage(texture);
        texture->releasePixels();
    }
    return t;
}

// Finds the whole-number factors, 2 to 4 per axis, by which a quad enlarges its texels. Stretch{}
// means the plain texture is used, and is the answer for any draw that fails the checks.
SdlRenderer::Stretch SdlRenderer::stretchOf(const Texture2D* texture, SDL_BlendMode blend,
                                            const Vertex* q, int vertexCount,
                                            const uint16_t* indices, int indexCount) const {
    // Blended, upright, unflipped single quads only: the copy scales those as a whole (no
    // mapping to warp), which a copy made once at the drawn size reproduces.
    if (!texture || blend == SDL_BLENDMODE_NONE || vertexCount != 4 || indexCount != 6 ||
        indices[0] != 0 || indices[1] != 1 || indices[2] != 2 || indices[3] != 2 ||
        indices[4] != 1 || indices[5] != 3 || q[0].y != q[1].y || q[2].y != q[3].y ||
        q[0].x != q[2].x || q[1].x != q[3].x || q[0].u != q[2].u || q[1].u != q[3].u ||
        q[0].v != q[1].v || q[2].v != q[3].v || !(q[0].u < q[1].u) || !(q[2].v < q[0].v))
        return {};
    // v grows downward in the texture, so the bottom edge (q[0]) has the larger v and the
    // difference is positive.
    const float texels = (q[1].u - q[0].u) * static_cast<float>(texture->getPixelsWide());
    const float rows = (q[0].v - q[2].v) * static_cast<float>(texture->getPixelsHigh());
    auto factor = [](float drawn, float read) {
        // 32 texels drawn 64 pixels wide give 2. Drawn 48 wide they give 1.5, which rounds to 2
        // but misses it by far more than the 0.004 allowed, so the answer is 1. Reads of less than
        // one texel are left out before the division, and a mirrored quad gives a negative factor,
        // which also ends as 1.
        if (read < 1.f) return 1;
        const float f = drawn / read;
        const float whole = std::round(f);
        return whole >= 2.f && whole <= 4.f && std::fabs(f - whole) < 0.002f * whole
                   ? static_cast<int>(whole)
                   : 1;
    };
    return {factor((q[1].x - q[0].x) * scaleX_, texels), factor((q[2].y - q[0].y) * scaleY_, rows)};
}

// Makes and caches a copy of the texture enlarged by the given factors. Texture coordinates are
// fractions of the whole, so copy and original can stand in for each other without touching the
// vertices; that is why most failures below can return the plain texture.
SDL_Texture* SdlRenderer::stretchedTexture(const Texture2D* texture, Stretch stretch) {
    for (const Stretched& st : stretched_)
        if (st.texture == texture && st.stretch == stretch) return st.handle;
    // Uploaded first: the backend slot is what tells this renderer when the texture dies.
    if (!backendTexture(texture)) return nullptr;
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const int sw = w * stretch.x, sh = h * stretch.y;
    SDL_Texture* t = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, sw, sh);
    if (!t) {
        logWarning("SdlRenderer: cannot create a %dx%d copy of \"%s\": %s", sw, sh,
                   texture->getKey().c_str(), SDL_GetError());
        return backendTexture(texture);
    }
    std::vector<uint32_t> rows(static_cast<size_t>(sw) * static_cast<size_t>(sh));
    // From the texture's pixels, or else from this renderer's own copy (in its format).
    const auto* src = reinterpret_cast<const uint32_t*>(texture->getPixels());
    Uint32 srcFormat = SDL_PIXELFORMAT_RGBA32;
    SDL_Texture* base = backendTexture(texture);
    void* locked = nullptr;
    int lockedPitch = 0;
    // Reached when the texture's own pixels are gone. The lock succeeds only for streaming
    // textures, which backendTexture creates for the CPU renderer when pixels are to be released.
    if (!src && base && SDL_LockTexture(base, nullptr, &locked, &lockedPitch) == 0) {
        // The loops and surfaces below step exactly w pixels per row, so a padded pitch cannot be
        // used.
        if (lockedPitch == w * 4) {
            src = static_cast<const uint32_t*>(locked);
            srcFormat = textureFormat_;
        }
    }
    if (!src) {
        // The lock may have succeeded with an unsuitable pitch, and then still has to be undone.
        if (locked) SDL_UnlockTexture(base);
        SDL_DestroyTexture(t);
        logWarning("SdlRenderer: no pixels to stretch \"%s\" from", texture->getKey().c_str());
        return base;
    }
    // Scaled as the copy scales: linearly for a smooth texture, else by nearest texel.
    SDL_Surface* from = texture->isSmooth()
                            ? SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(src), w, h,
                                                                 32, w * 4, srcFormat)
                            : nullptr;
    SDL_Surface* to =
        from ? SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), sw, sh, 32, sw * 4, srcFormat)
             : nullptr;
    // Nearest texel for textures that are not smooth, and the fallback when a surface or the
    // linear stretch fails. With a factor of 3, output rows 0, 1 and 2 all read source row 0.
    if (!to || SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0) {
        for (int y = 0; y < sh; ++y) {
            const uint32_t* in = src + static_cast<size_t>(y / stretch.y) * static_cast<size_t>(w);
            uint32_t* out = &rows[static_cast<size_t>(y) * static_cast<size_t>(sw)];
            for (int x = 0; x < sw; ++x) out[x] = in[x / stretch.x];
        }
    }
    // Both surfaces only wrap memory they do not own, so freeing them leaves rows and the source
    // intact. SDL_FreeSurface accepts null.
    SDL_FreeSurface(to);
    SDL_FreeSurface(from);
    // The unlock waits until here because src may point into the locked memory.
    if (locked) SDL_UnlockTexture(base);
    // Pixels taken from the texture itself are RGBA32 and may need converting; those read from the
    // uploaded copy are already in textureFormat_.
    if (textureFormat_ != srcFormat)
        SDL_ConvertPixels(sw, sh, SDL_PIXELFORMAT_RGBA32, rows.data(), sw * 4, textureFormat_,
                          rows.data(), sw * 4);
    SDL_UpdateTexture(t, nullptr, rows.data(), sw * 4);
    // Keyed by texture and factors together, so one texture can have several copies, for example
    // 2x2 and 3x3.
    stretched_.push_back({texture, stretch, t});
    return t;
}

// Drops all that is kept for a dying texture. An entry left behind would be found again if a new
// texture came to live at the same address.
void SdlRenderer::onTextureDestroyed(Texture2D* texture, void* handle) {
    if (handle) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
    for (size_t i = 0; i < stretched_.size();) {
        if (stretched_[i].texture == texture) {
            SDL_DestroyTexture(stretched_[i].handle);
            // The last entry fills the gap, so i stays put in order to examine the one just moved
            // in.
            stretched_[i] = stretched_.back();
            stretched_.pop_back();
        } else {
            ++i;
        }
    }
    for (auto& entry : coverage_) {
        if (entry.first == texture) {
            entry = std::move(coverage_.back());
            coverage_.pop_back();
            break;
        }
    }
    auto it = std::find(uploaded_.begin(), uploaded_.end(), texture);
    if (it != uploaded_.end()) {
        *it = uploaded_.back();
        uploaded_.pop_back();
    }
    if (batchTexture_ == texture) {
        // Only possible when a texture dies mid-frame; its batch cannot be drawn.
        vertices_.clear();
        indices_.clear();
        batchTexture_ = nullptr;
    }
}

// What a texture shows, by cells of kCell x kCell texels. A cell's verdict covers the cell and
// one texel around it, which is all that linear filtering reads for a pixel inside it.
struct SdlRenderer::Coverage {
    static constexpr int kCell = 32;
    // Empty means alpha 0 in all texels looked at, Opaque means 255 in all of them, and Mixed is
    // everything else.
    enum : uint8_t { Empty, Mixed, Opaque };
    int cols = 0, rows = 0;
    std::vector<uint8_t> cells;
    bool anyEmpty = false;
    uint8_t at(int cx, int cy) const { return cells[static_cast<size_t>(cy * cols + cx)]; }
};

// Returns null when the texture cannot be uploaded or has no pixels to read. The Coverage is held
// by unique_ptr, so the pointer stays good when coverage_ grows, until the texture is destroyed.
const SdlRenderer::Coverage* SdlRenderer::coverageOf(const Texture2D* texture) {
    for (const auto& [t, c] : coverage_)
        if (t == texture) return c.get();
    // Uploaded first: the backend slot is what tells this renderer when the texture dies.
    // (An upload that releases the pixels makes the coverage first.)
    if (!backendTexture(texture)) return nullptr;
    // Searched again because the upload just above may have added the entry; without this a second
    // one would be made.
    for (const auto& [t, c] : coverage_)
        if (t == texture) return c.get();
    return makeCoverage(texture);
}

// Adds an entry without looking for an existing one; coverageOf searches first, and backendTexture
// calls this only on the first upload.
const SdlRenderer::Coverage* SdlRenderer::makeCoverage(const Texture2D* texture) {
    if (!texture->hasPixels()) return nullptr;
    auto c = std::make_unique<Coverage>();
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const uint8_t* px = texture->getPixels();
    // Rounded up so that a partial cell at the edge counts: 100 texels give 4 cells, the last
    // covering columns 96 to 99.
    c->cols = (w + Coverage::kCell - 1) / Coverage::kCell;
    c->rows = (h + Coverage::kCell - 1) / Coverage::kCell;
    c->cells.resize(static_cast<size_t>(c->cols * c->rows));
    for (int cy = 0; cy < c->rows; ++cy)
        for (int cx = 0; cx < c->cols; ++cx) {
            // Cell 1 examines columns 31 to 64: its own 32 to 63 plus one on each side, cut off at
            // the texture's border.
            const int x0 = std::max(0, cx * Coverage::kCell - 1);
            const int x1 = std::min(w, (cx + 1) * Coverage::kCell + 1);
            const int y0 = std::max(0, cy * Coverage::kCell - 1);
            const int y1 = std::min(h, (cy + 1) * Coverage::kCell + 1);
            bool visible = false, opaque = true;
            for (int y = y0; y < y1; ++y) {
                // The 3 moves to the alpha byte, the last of the four in RGBA32.
                const uint8_t* row = px + (static_cast<size_t>(y) * w) * 4 + 3;
                for (int x = x0; x < x1; ++x) {
                    const uint8_t a = row[static_cast<size_t>(x) * 4];
                    visible = visible || a != 0;
                    opaque = opaque && a == 255;
                }
            }
            const uint8_t verdict = !visible ? Coverage::Empty
                                    : opaque ? Coverage::Opaque
                                             : Coverage::Mixed;
            c->cells[static_cast<size_t>(cy * c->cols + cx)] = verdict;
            c->anyEmpty = c->anyEmpty || verdict == Coverage::Empty;
        }
    coverage_.emplace_back(texture, std::move(c));
    return coverage_.back().second.get();
}

// Returns true when the quad has been dealt with, even if nothing of it was visible, and false
// when the caller must draw it whole. It pays off in two cases: a fully opaque quad is drawn
// without blending, and a quad with empty cells is cut into strips around them.
bool SdlRenderer::drawByCoverage(const Texture2D* texture, const Vertex q[4], BlendMode blend) {
    // Upright and unflipped: bottom-left, bottom-right, top-left, top-right; one colour.
    if (blend != BlendMode::Alpha || q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[2].x ||
        q[1].x != q[3].x || q[0].u != q[2].u || q[1].u != q[3].u || q[0].v != q[1].v ||
        q[2].v != q[3].v || !(q[0].u < q[1].u) || !(q[2].v < q[0].v) || !(q[0].x < q[1].x) ||
        !(q[0].y < q[2].y))
        return false;
    // The strips take their colour from q[0], so a gradient between corners would be lost.
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&q[i].color, &q[0].color, sizeof q[0].color) != 0) return false;
    const Coverage* c = coverageOf(texture);
    if (!c) return false;
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    const float tu0 = q[0].u * w, tu1 = q[1].u * w;  // texel columns, left to right
    const float tv0 = q[2].v * h, tv1 = q[0].v * h;  // texel rows, top to bottom
    const float cell = static_cast<float>(Coverage::kCell);
    // Takes in every cell the quad touches; the upper bounds are exclusive. Columns 40 to 90 of a
    // 100 texel texture give cells 1 and 2, since 40/32 rounds down to 1 and 90/32 up to 3. The
    // clamps keep at() within the grid.
    const int cx0 = std::max(0, static_cast<int>(std::floor(tu0 / cell)));
    const int cx1 = std::min(c->cols, static_cast<int>(std::ceil(tu1 / cell)));
    const int cy0 = std::max(0, static_cast<int>(std::floor(tv0 / cell)));
    const int cy1 = std::min(c->rows, static_cast<int>(std::ceil(tv1 / cell)));
    if (cx0 >= cx1 || cy0 >= cy1) return false;
    // Opaque texels tinted with an alpha below 255 still need blending, so the vertex colour
    // counts too.
    bool opaque = q[0].color.a == 255, empty = false;
    for (int cy = cy0; cy < cy1; ++cy)
        for (int cx = cx0; cx < cx1; ++cx) {
            opaque = opaque && c->at(cx, cy) == Coverage::Opaque;
            empty = empty || c->at(cx, cy) == Coverage::Empty;
        }
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    if (opaque) return append(texture, SDL_BLENDMODE_NONE, q, 4, kQuad, 6);
    // With no empty cell there is nothing to skip, and one blended quad is cheaper than several
    // strips.
    if (!empty) return false;
    // Strips: per cell row, one quad per run of cells that show something.
    const float x0 = q[0].x, x1 = q[1].x, yTop = q[2].y, yBottom = q[0].y;
    // Map a texel column or row to its place in design space, linearly between the quad's edges.
    // yAt counts down from the top because rows grow downward while y grows upward.
    auto xAt = [&](float tu) { return x0 + (tu - tu0) / (tu1 - tu0) * (x1 - x0); };
    auto yAt = [&](float tv) { return yTop - (tv - tv0) / (tv1 - tv0) * (yTop - yBottom); };
    for (int cy = cy0; cy < cy1; ++cy) {
        const float va = std::max(tv0, static_cast<float>(cy) * cell);
        const float vb = std::min(tv1, static_cast<float>(cy + 1) * cell);
        for (int cx = cx0; cx < cx1;) {
            if (c->at(cx, cy) == Coverage::Empty) {
                ++cx;
                continue;
            }
            // Extends the run to the next empty cell: for Empty, Mixed, Opaque, Empty, Mixed this
            // makes two strips, one of cells 1 and 2 and one of cell 4.
            int end = cx;
            while (end < cx1 && c->at(end, cy) != Coverage::Empty) ++end;
            const float ua = std::max(tu0, static_cast<float>(cx) * cell);
            const float ub = std::min(tu1, static_cast<float>(end) * cell);
            Vertex strip[4];
            for (int i = 0; i < 4; ++i) strip[i].color = q[0].color;
            // At the quad's own edges the original numbers are used rather than recomputed, so
            // rounding opens no gap to a neighbouring quad.
            const float left = ua == tu0 ? x0 : xAt(ua), right = ub == tu1 ? x1 : xAt(ub);
            const float top = va == tv0 ? yTop : yAt(va), bottom = vb == tv1 ? yBottom : yAt(vb);
            const float ul = ua == tu0 ? q[0].u : ua / w, ur = ub == tu1 ? q[1].u : ub / w;
            const float vt = va == tv0 ? q[2].v : va / h, vbm = vb == tv1 ? q[0].v : vb / h;
            strip[0] = {left, bottom, ul, vbm, q[0].color};
            strip[1] = {right, bottom, ur, vbm, q[0].color};
            strip[2] = {left, top, ul, vt, q[0].color};
            strip[3] = {right, top, ur, vt, q[0].color};
            // Snapping is asked for so that strips sharing an edge round it to the same pixel,
            // without a seam or a doubly blended line.
            append(texture, SDL_BLENDMODE_BLEND, strip, 4, kQuad, 6, true);
            cx = end;
        }
    }
    return true;
}

void SdlRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                                const uint16_t* indices, int indexCount, BlendMode blend) {
    if (clippedAway_ || vertexCount <= 0 || indexCount <= 0) return;
    // Counts calls that get past the clip test, however they are drawn; submissions_ counts what
    // flush hands to SDL.
    ++drawCalls_;
    // Coverage needs the usual quad order, two triangles sharing the edge between vertices 1 and
    // 2; other geometry goes straight to append.
    if (texture && vertexCount == 4 && indexCount == 6 && indices[0] == 0 && indices[1] == 1 &&
        indices[2] == 2 && indices[3] == 2 && indices[4] == 1 && indices[5] == 3 &&
        drawByCoverage(texture, vertices, blend))
        return;
    append(texture, toSdl(blend), vertices, vertexCount, indices, indexCount);
}

// Adds one draw to the current batch, flushing first if it cannot join. Returns false when an
// index is out of range, and then leaves none of this draw's vertices or indices behind.
bool SdlRenderer::append(const Texture2D* texture, SDL_BlendMode blend, const Vertex* vertices,
                         int vertexCount, const uint16_t* indices, int indexCount, bool snap) {
    const Stretch stretch =
        software_ ? stretchOf(texture, blend, vertices, vertexCount, indices, indexCount)
                  : Stretch{};
    // One SDL_RenderGeometry call has a single texture and blend mode, and the stretch selects
    // which SDL texture is used, so a difference in any of them starts a new batch.
    if (!vertices_.empty() &&
        (texture != batchTexture_ || blend != batchBlend_ || !(stretch == batchStretch_)))
        flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    batchStretch_ = stretch;
    const int base = static_cast<int>(vertices_.size());
    const float h = designSize_.height;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex out;
        out.position.x = v.x * scaleX_;
        // Design space has y up, SDL has it down: with a design height of 640 and a scale of 2, y
        // = 600 lands at pixel row 80.
        out.position.y = (h - v.y) * scaleY_;
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
        vertices_.push_back(out);
    }
    // Works in place on the four vertices just pushed, after scaling, because it rounds in pixels.
    if (snap && software_ && texture && vertexCount == 4) snapToPixels(texture, base);
    if (software_ && texture && vertexCount == 4 && indexCount == 6 &&
        vertices[0].u == vertices[1].u && vertices[0].v != vertices[1].v) {
        // A quarter-turned mapping: see software_.
        static const uint16_t kSplit[9] = {0, 1, 2, 0, 0, 0, 2, 1, 3};
        indices = kSplit;
        indexCount = 9;
    }
    for (int i = 0; i < indexCount; ++i) {
        int idx = indices[i];
        if (idx >= vertexCount) {
            logWarning("SdlRenderer: index %d out of range (%d vertices); draw dropped", idx,
                       vertexCount);
            // Earlier draws in the batch stay intact: vertices go back to base, and exactly the i
            // indices pushed so far are removed.
            vertices_.resize(static_cast<size_t>(base));
            indices_.resize(indices_.size() - static_cast<size_t>(i));
            return false;
        }
        indices_.push_back(base + idx);
    }
    return true;
}

namespace {
// A value that truncates to `n` (toward zero, as a C cast does).
float truncatesTo(int n) {
    // The quarter absorbs small float errors on either side: 5 becomes 5.25 and -3 becomes -3.25,
    // and both still truncate to the number given.
    return static_cast<float>(n) + (n < 0 ? -0.25f : 0.25f);
}
}  // namespace

void SdlRenderer::snapToPixels(const Texture2D* texture, int base) {
    SDL_Vertex* q = &vertices_[static_cast<size_t>(base)];  // BL, BR, TL, TR; screen y down
    // Quads that are not upright and unflipped in both position and texture are left as they are.
    if (q[0].position.y != q[1].position.y || q[2].position.y != q[3].position.y ||
        q[0].position.x != q[2].position.x || q[1].position.x != q[3].position.x ||
        !(q[0].position.x < q[1].position.x) || !(q[2].position.y < q[0].position.y) ||
        q[0].tex_coord.x != q[2].tex_coord.x || q[1].tex_coord.x != q[3].tex_coord.x ||
        q[0].tex_coord.y != q[1].tex_coord.y || q[2].tex_coord.y != q[3].tex_coord.y)
        return;
    // Corners to the nearest pixel: quads that share an edge share it after rounding too.
    const int left = static_cast<int>(std::lround(q[0].position.x));
    const int right = static_cast<int>(std::lround(q[1].position.x));
    const int top = static_cast<int>(std::lround(q[2].position.y));
    const int bottom = static_cast<int>(std::lround(q[0].position.y));
    const float x0 = truncatesTo(left), y0 = truncatesTo(top);
    // The extra quarter lets both the edge and the size truncate correctly: left 10 and right 20
    // give 10.25 and 20.5, a width of 10.25. With left -3 and right 5 the result is -3.25 and 5.0,
    // a width of 8.25.
    const float x1 = x0 + static_cast<float>(right - left) + 0.25f;
    const float y1 = y0 + static_cast<float>(bottom - top) + 0.25f;
    q[0].position = q[2].position = {x0, 0};
    q[1].position = q[3].position = {x1, 0};
    q[0].position.y = q[1].position.y = y1;
    q[2].position.y = q[3].position.y = y0;
    // Texel edges that lie on whole texels stay on them through the truncation (the texture's
    // own edges, 0 and 1, are exact already, and the copy wants no coordinate beyond them).
    auto onTexel = [](float& coord, int size) {
        // In a texture 128 wide, 0.25 is texel 32 and becomes 32.25 / 128. An edge 0.01 or more
        // away from a whole texel is not changed.
        const float texels = coord * static_cast<float>(size);
        const float whole = std::round(texels);
        if (whole > 0 && whole < static_cast<float>(size) && std::fabs(texels - whole) < 0.01f)
            coord = truncatesTo(static_cast<int>(whole)) / static_cast<float>(size);
    };
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    onTexel(q[0].tex_coord.x, w);
    onTexel(q[1].tex_coord.x, w);
    onTexel(q[0].tex_coord.y, h);
    onTexel(q[2].tex_coord.y, h);
    // Only one coordinate per edge was adjusted; copying it to the other corner keeps the mapping
    // upright.
    q[2].tex_coord.x = q[0].tex_coord.x;
    q[3].tex_coord.x = q[1].tex_coord.x;
    q[1].tex_coord.y = q[0].tex_coord.y;
    q[3].tex_coord.y = q[2].tex_coord.y;
}

// Submits the batch and empties the buffers. When no SDL texture can be had for it, the batch is
// dropped, so a failed upload does not hold up later draws.
void SdlRenderer::flush() {
    if (vertices_.empty()) return;
    SDL_Texture* tex = nullptr;
    if (batchTexture_) {
        tex = batchStretch_ == Stretch{} ? backendTexture(batchTexture_)
                                         : stretchedTexture(batchTexture_, batchStretch_);
        // SDL keeps the blend mode in the texture, and the same texture may be drawn with
        // different modes, so it is set for every batch.
        if (tex) SDL_SetTextureBlendMode(tex, batchBlend_);
    } else {
        // Without a texture, SDL takes the blend mode from the renderer's draw state instead.
        SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
    }
    if (!batchTexture_ || tex) {
        if (SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()),
                               indices_.data(), static_cast<int>(indices_.size())) != 0)
            logWarning("SdlRenderer: SDL_RenderGeometry failed: %s", SDL_GetError());
        ++submissions_;
        triangles_ += static_cast<int>(indices_.size() / 3);
    }
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::pushClip(const Rect& screenRect) {
    // The clip is renderer state that acts at submission, so draws collected under the old clip
    // must go out first.
    flush();
    Rect r = screenRect;
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        // Nested clips can only shrink. A clip from x = 150 to 200 inside one from 0 to 100 gives
        // x0 = 150 and x1 = 100; the width is held at 0, and applyClip then treats it as empty.
        float x0 = std::max(r.getMinX(), top.getMinX()), y0 = std::max(r.getMinY(), top.getMinY());
        float x1 = std::min(r.getMaxX(), top.getMaxX()), y1 = std::min(r.getMaxY(), top.getMaxY());
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    clips_.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    flush();
    // A pop with no clip pushed is ignored.
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        clippedAway_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& r = clips_.back();
    int x0 = static_cast<int>(std::lround(r.getMinX() * scaleX_));
    int x1 = static_cast<int>(std::lround(r.getMaxX() * scaleX_));
    // The flip swaps the edges, so the upper edge comes from getMaxY(): with a height of 640 and a
    // scale of 1, y from 100 to 300 becomes rows 340 to 540.
    int y0 = static_cast<int>(std::lround((designSize_.height - r.getMaxY()) * scaleY_));
    int y1 = static_cast<int>(std::lround((designSize_.height - r.getMinY()) * scaleY_));
    // Tested after rounding, so a clip thinner than a pixel can count as empty. SDL's clip is then
    // left as it was, and drawTriangles skips draws until the clip changes.
    clippedAway_ = x1 <= x0 || y1 <= y0;
    if (clippedAway_) return;
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

// Saves the current render target, or the output when none is set. Call it before presenting, as
// SDL does not promise the contents of the back buffer afterwards.
bool SdlRenderer::saveToPng(const std::string& path) {
    // Draws still waiting in the batch would otherwise be absent from the picture.
    flush();
    int w = 0, h = 0;
    targetSize(renderer_, w, h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        logError("SdlRenderer: cannot make a %dx%d surface: %s", w, h, SDL_GetError());
        return false;
    }
    // Read the whole output, whatever clip is set.
    SDL_RenderSetClipRect(renderer_, nullptr);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    if (!ok) logError("SdlRenderer: reading pixels failed: %s", SDL_GetError());
    // Puts the caller's clip back whether or not the read worked, so drawing can go on after the
    // screenshot.
    applyClip();
    if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
        logError("SdlRenderer: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace eng
