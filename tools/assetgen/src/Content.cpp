/*
 * Fills the registry's vectors with descriptions whose draw or byte functions are stored and not
 * run here. Frames reach their atlas through atlas(), which creates it on first mention, so
 * frame() needs no earlier call. A repeated frame name within one atlas or a repeated picture path
 * throws, while data() and preview() accept repeats.
 */
#include "tools/assetgen/src/Content.h"

#include <stdexcept>

namespace assetgen {

std::string AtlasSpec::texture() const {
    std::string t = plist;
    // "a/b.plist" gives "a/b.png"; a path without that ending, or consisting of it alone, just has
    // ".png" appended.
    if (t.size() > 6 && t.compare(t.size() - 6, 6, ".plist") == 0) t.resize(t.size() - 6);
    return t + ".png";
}

AtlasSpec* Content::findAtlas(const std::string& plist) {
    for (auto& a : atlases_)
        if (a.plist == plist) return &a;
    return nullptr;
}

AtlasSpec& Content::atlas(const std::string& plist, int w, int h) {
    if (AtlasSpec* a = findAtlas(plist)) {
        // The default width of 0, which frame() passes, leaves a size fixed earlier untouched.
        if (w > 0) {
            a->w = w;
            a->h = h;
            a->fixedSize = true;
        }
        return *a;
    }
    AtlasSpec a;
    a.plist = plist;
    a.w = w;
    a.h = h;
    a.fixedSize = w > 0;
    atlases_.push_back(std::move(a));
    // This reference points into the vector, so adding another atlas can invalidate it.
    return atlases_.back();
}

void Content::frame(const std::string& plist, const std::string& name, int w, int h, DrawFn draw) {
    AtlasSpec& a = atlas(plist);
    for (const auto& f : a.frames)
        if (f.name == name) throw std::runtime_error("duplicate frame " + name + " in " + plist);
    a.frames.push_back({name, w, h, std::move(draw)});
}

void Content::picture(const std::string& path, int w, int h, DrawFn draw) {
    for (const auto& p : pictures_)
        if (p.path == path) throw std::runtime_error("duplicate picture " + path);
    pictures_.push_back({path, w, h, std::move(draw)});
}

void Content::data(const std::string& path, std::string kind, std::function<std::string()> bytes) {
    data_.push_back({path, std::move(bytes), std::move(kind)});
}

void Content::preview(const std::string& label, int w, int h, DrawFn draw) {
    previews_.push_back({label, w, h, std::move(draw)});
}

}  // namespace assetgen
