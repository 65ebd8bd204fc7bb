#pragma once
// Texture2D: a picture kept in memory as 8-bit RGBA (straight alpha), rows
// from the top. Every renderer that draws it makes its own backend copy the
// first time (a "backend handle", owned by that renderer); the texture tells
// the owner when it goes away so the copy is freed, and a renderer that goes
// away first drops its handles.
//
// Sizes are in pixels; one texture pixel is one design pixel.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Texture2D;

/// A renderer's side of the backend-copy contract.
class TextureBackend {
public:
    virtual ~TextureBackend() = default;
    /// `texture` is being destroyed; free `handle` (made by this backend).
    virtual void onTextureDestroyed(Texture2D* texture, void* handle) = 0;
};

/// Decoded picture: w x h RGBA bytes, rows from the top.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

/// Decodes a PNG (or anything SDL_image reads) into RGBA. Safe on any thread.
/// False (and `error` set) when the file is missing or not a picture.
bool decodeImageFile(const std::string& path, ImageData& out, std::string& error);

class Texture2D : public Ref {
public:
    /// Decodes the file at `path` (a full path); null + log on failure.
    static Texture2D* createWithFile(const std::string& path);
    /// Takes RGBA pixels (size must be width*height*4); null + log otherwise.
    static Texture2D* createWithImage(ImageData image, const std::string& key = {});
    bool initWithImage(ImageData image, const std::string& key);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// Pixel size as a Size.
    Size getContentSizeInPixels() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    Size getContentSize() const { return getContentSizeInPixels(); }
    /// RGBA bytes, rows from the top; null once released.
    const uint8_t* getPixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    bool hasPixels() const { return !pixels_.empty(); }
    /// Frees the CPU copy of the pixels: for a renderer that keeps its own copy and is the
    /// only one that will draw the texture. The picture is unchanged; getPixel reads
    /// transparent afterwards.
    void releasePixels() const { std::vector<uint8_t>().swap(pixels_); }
    /// Pixel at (x, y), y from the top; transparent black outside.
    Color4B getPixel(int x, int y) const;
    /// The cache key (full path for files), empty for generated textures.
    const std::string& getKey() const { return key_; }

    /// Smooth (linear) or pixelated (nearest) sampling; smooth by default.
    void setAntiAliasTexParameters() { smooth_ = true; }
    void setAliasTexParameters() { smooth_ = false; }
    bool isSmooth() const { return smooth_; }

    // --- backend copies (for renderers) ------------------------------------------
    void* getBackendHandle(const TextureBackend* owner) const {
        for (const Slot& s : slots_)
            if (s.owner == owner) return s.handle;
        return nullptr;
    }
    void setBackendHandle(TextureBackend* owner, void* handle) const;
    /// Forgets the owner's handle without telling it (the owner is going away).
    void dropBackendHandle(const TextureBackend* owner) const;

    Texture2D() = default;

private:
    struct Slot {
        TextureBackend* owner;
        void* handle;
    };
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<uint8_t> pixels_;  // emptied by releasePixels
    std::string key_;
    bool smooth_ = true;
    mutable std::vector<Slot> slots_;  // renderer bookkeeping, not picture state
};

}  // namespace eng
