/*
 * Loads pictures through the texture cache and makes altered copies where a colour key or a
 * transposed layout is asked for. Each altered copy is cached under a key built from the full path
 * and its changes, so it is decoded and converted only when the cache does not hold it.
 */
#include "engine/tilemap/TMXPicture.h"

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"

namespace eng {

Texture2D* loadTMXPicture(const std::string& path, bool hasKey, Color3B key, bool transposed) {
    TextureCache* cache = TextureCache::getInstance();
    if (!hasKey && !transposed) return cache->addImage(path);
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return nullptr;  // logged by the lookup
    std::string cacheKey = full;
    if (hasKey) {
        char suffix[32];
        // Pure magenta gives "#trans=ff00ff"; a transposed copy of it then ends in
        // "#trans=ff00ff#transposed", so the variants never share an entry.
        std::snprintf(suffix, sizeof suffix, "#trans=%02x%02x%02x", key.r, key.g, key.b);
        cacheKey += suffix;
    }
    if (transposed) cacheKey += "#transposed";
    if (Texture2D* cached = cache->getTextureForKey(cacheKey)) return cached;
    ImageData image;
    std::string error;
    // A failure is not cached, so a later request decodes and logs again.
    if (!decodeImageFile(full, image, error)) {
        logWarning("TMX: picture %s: %s", full.c_str(), error.c_str());
        return nullptr;
    }
    if (hasKey) {
        // Colour is cleared along with alpha, leaving no trace of the key colour in the copy.
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            uint8_t* p = &image.rgba[i];
            if (p[0] == key.r && p[1] == key.g && p[2] == key.b) p[0] = p[1] = p[2] = p[3] = 0;
        }
    }
    if (transposed) {
        // Width and height trade places. In a 4 x 2 picture, pixel (3, 0) moves from index 3 to
        // index 3 * 2 + 0 = 6.
        ImageData t{image.height, image.width, std::vector<uint8_t>(image.rgba.size())};
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                std::memcpy(&t.rgba[(static_cast<size_t>(x) * static_cast<size_t>(t.width) +
                                     static_cast<size_t>(y)) *
                                    4],
                            &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                         static_cast<size_t>(x)) *
                                        4],
                            4);
        image = std::move(t);
    }
    Texture2D* texture = Texture2D::createWithImage(std::move(image), cacheKey);
    if (!texture) return nullptr;
    cache->addTexture(texture, cacheKey);
    return texture;
}

}  // namespace eng
