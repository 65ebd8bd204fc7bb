/*
 * Turns picture files or raw bytes into reference-counted textures. A file is decoded by
 * decodeImageFile into an ImageData; both kinds of input then meet in createWithImage, where
 * initWithImage checks the size before it takes over the bytes. A renderer attaches its own handle
 * to a texture, and the destructor hands the remaining ones back to their owners.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/render/ImageFileDecoder.h"

namespace eng {
namespace {
// Decodes may run on several threads at once; call_once makes late arrivals wait until IMG_Init
// has finished.
void initImageLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}
}  // namespace

bool decodeImageFile(const std::string& path, ImageData& out, std::string& error) {
    // SDL_image is tried only for NotHandled. A Failed result ends the load without a second
    // attempt.
    switch (decodePngOrJpegFile(path, out, error)) {
        case DecodeResult::Decoded:
            return true;
        case DecodeResult::Failed:
            return false;
        case DecodeResult::NotHandled:
            break;
    }
    initImageLibraryOnce();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    // Copied row by row because the pitch may exceed w * 4: with w = 3 and a pitch of 16, row 1 is
    // read from byte 16 and written at byte 12.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            out.rgba.data() + static_cast<size_t>(y) * rowBytes,
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

Texture2D* Texture2D::createWithFile(const std::string& path) {
    ImageData image;
    std::string error;
    if (!decodeImageFile(path, image, error)) {
        logWarning("Texture2D: cannot load \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return createWithImage(std::move(image), path);
}

Texture2D* Texture2D::createWithImage(ImageData image, const std::string& key) {
    auto* t = new Texture2D();
    if (!t->initWithImage(std::move(image), key)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture2D::initWithImage(ImageData image, const std::string& key) {
    // getPixel relies on this exact size, so a 2x2 picture must bring 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        logWarning("Texture2D: bad image data for \"%s\" (%dx%d, %zu bytes)", key.c_str(),
                   image.width, image.height, image.rgba.size());
        return false;
    }
    width_ = image.width;
    height_ = image.height;
    pixels_ = std::move(image.rgba);
    key_ = key;
    return true;
}

Texture2D::~Texture2D() {
    std::vector<Slot> slots;
    // The list is emptied first, so a backend that calls dropBackendHandle from its callback
    // cannot disturb the loop.
    slots.swap(slots_);
    for (const Slot& s : slots) s.owner->onTextureDestroyed(this, s.handle);
}

Color4B Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {0, 0, 0, 0};
    // With a width of 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Keeps at most one slot per owner. A handle that gets replaced is not freed here.
void Texture2D::setBackendHandle(TextureBackend* owner, void* handle) const {
    for (Slot& s : slots_) {
        if (s.owner == owner) {
            s.handle = handle;
            return;
        }
    }
    slots_.push_back({owner, handle});
}

void Texture2D::dropBackendHandle(const TextureBackend* owner) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].owner == owner) {
            slots_.erase(slots_.begin() + static_cast<long>(i));
            return;
        }
    }
}

}  // namespace eng
