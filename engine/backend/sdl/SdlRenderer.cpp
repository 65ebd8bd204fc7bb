#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {
namespace {
SDL_BlendMode toSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
}  // namespace

void SdlRenderer::configureHints() {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
}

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
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

SdlRenderer::~SdlRenderer() {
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
    scaleX_ = designSize_.width > 0 ? static_cast<float>(outputW_) / designSize_.width : 1.f;
    scaleY_ = designSize_.height > 0 ? static_cast<float>(outputH_) / designSize_.height : 1.f;
    clips_.clear();
    clippedAway_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    submissions_ = 0;
    triangles_ = 0;
}

void SdlRenderer::endFrame() {
    flush();
}

SDL_Texture* SdlRenderer::backendTexture(const Texture2D* texture) {
    if (auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this))) return handle;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->getPixelsWide(), texture->getPixelsHigh());
    if (!t) {
        logWarning("SdlRenderer: cannot create a %dx%d texture for \"%s\": %s",
                   texture->getPixelsWide(), texture->getPixelsHigh(), texture->getKey().c_str(),
                   SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, texture->getPixels(), texture->getPixelsWide() * 4);
    SDL_SetTextureScaleMode(t, texture->isSmooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    texture->setBackendHandle(this, t);
    uploaded_.push_back(texture);
    return t;
}

void SdlRenderer::onTextureDestroyed(Texture2D* texture, void* handle) {
    if (handle) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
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

void SdlRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                                const uint16_t* indices, int indexCount, BlendMode blend) {
    if (clippedAway_ || vertexCount <= 0 || indexCount <= 0) return;
    if (!vertices_.empty() && (texture != batchTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    const int base = static_cast<int>(vertices_.size());
    const float h = designSize_.height;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex out;
        out.position.x = v.x * scaleX_;
        out.position.y = (h - v.y) * scaleY_;
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
        vertices_.push_back(out);
    }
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
            vertices_.resize(static_cast<size_t>(base));
            indices_.resize(indices_.size() - static_cast<size_t>(i));
            return;
        }
        indices_.push_back(base + idx);
    }
}

void SdlRenderer::flush() {
    if (vertices_.empty()) return;
    SDL_Texture* tex = nullptr;
    if (batchTexture_) {
        tex = backendTexture(batchTexture_);
        if (tex) SDL_SetTextureBlendMode(tex, toSdl(batchBlend_));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, toSdl(batchBlend_));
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
    flush();
    Rect r = screenRect;
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        float x0 = std::max(r.getMinX(), top.getMinX()), y0 = std::max(r.getMinY(), top.getMinY());
        float x1 = std::min(r.getMaxX(), top.getMaxX()), y1 = std::min(r.getMaxY(), top.getMaxY());
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    clips_.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    flush();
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
    int y0 = static_cast<int>(std::lround((designSize_.height - r.getMaxY()) * scaleY_));
    int y1 = static_cast<int>(std::lround((designSize_.height - r.getMinY()) * scaleY_));
    clippedAway_ = x1 <= x0 || y1 <= y0;
    if (clippedAway_) return;
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

bool SdlRenderer::saveToPng(const std::string& path) {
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
    applyClip();
    if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
        logError("SdlRenderer: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace eng
