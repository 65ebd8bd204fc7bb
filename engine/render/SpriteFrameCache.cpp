/*
 * Keeps sprite frames by name and remembers which atlas each came from. Loading resolves the path,
 * parses the plist, finds the picture, checks each frame and hands it to place(), which sets aside
 * an atlas frame that another source replaces. Removing an atlas walks its recorded names and uses
 * those set-aside frames to restore what was covered. The three maps therefore have to change
 * together.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Plist.h"

namespace eng {
namespace {
// Returns a reference to the pointer so that destroyInstance can null it; the next getInstance
// then makes a new cache.
SpriteFrameCache*& instanceRef() {
    static SpriteFrameCache* instance = nullptr;
    return instance;
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    SpriteFrameCache*& p = instanceRef();
    if (!p) p = new SpriteFrameCache();
    return p;
}

void SpriteFrameCache::destroyInstance() {
    delete instanceRef();
    instanceRef() = nullptr;
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return load(plist, {});
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                              const std::string& textureFile) {
    return load(plist, textureFile);
}

int SpriteFrameCache::load(const std::string& plist, const std::string& textureFile) {
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(plist);
    if (path.empty()) return 0;
    // Keyed by full path, so different spellings that resolve to one file load once. A repeat call
    // ignores `textureFile`.
    auto done = loadedFiles_.find(path);
    if (done != loadedFiles_.end()) return static_cast<int>(done->second.size());

    PlistValue root = parsePlist(fu->getStringFromFile(path), path);
    if (!root.isDict()) {
        if (!root.isNone())
            logWarning("SpriteFrameCache: %s: top level is not a dict", path.c_str());
        // Failures return without an entry in loadedFiles_, so a later call tries the file again.
        return 0;
    }
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        logWarning("SpriteFrameCache: %s: no \"frames\" dict", path.c_str());
        return 0;
    }

    std::string picture = textureFile;
    // An explicit picture wins over the metadata, and the plist's own name comes last:
    // ui/hud.plist gives ui/hud.png.
    if (picture.empty()) picture = root["metadata"]["textureFileName"].asString();
    if (picture.empty()) {
        size_t dot = path.find_last_of('.');
        picture = path.substr(0, dot) + ".png";
    } else if (picture.front() != '/') {
        std::string sibling = FileUtils::directoryOf(path) + picture;
        // If there is no such file beside the plist, the name stays as given and addImage gets to
        // look it up.
        if (fu->isFileExist(sibling)) picture = sibling;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(picture);
    if (!texture) {
        logWarning("SpriteFrameCache: %s: picture \"%s\" not loaded", path.c_str(),
                   picture.c_str());
        return 0;
    }
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());

    std::vector<std::string> names;
    for (const auto& [name, def] : frames.entries()) {
        auto rect = parseRect(def["frame"].asString());
        if (!def.isDict() || !rect || rect->size.width <= 0 || rect->size.height <= 0) {
            logWarning("SpriteFrameCache: %s: frame \"%s\" has no valid \"frame\" rect; skipped",
                       path.c_str(), name.c_str());
            continue;
        }
        bool rotated = def["rotated"].asBool(false);
        // The rect holds the upright size, while a rotated picture lies on its side in the
        // texture. A 30x50 rect at x 100 covers 50 pixels across when rotated, so it ends at 150
        // and is skipped in a picture 140 wide, though unrotated it would end at 130 and fit.
        float coverW = rotated ? rect->size.height : rect->size.width;
        float coverH = rotated ? rect->size.width : rect->size.height;
        if (rect->origin.x < 0 || rect->origin.y < 0 || rect->origin.x + coverW > texW ||
            rect->origin.y + coverH > texH) {
            logWarning("SpriteFrameCache: %s: frame \"%s\" lies outside the %gx%g picture; skipped",
                       path.c_str(), name.c_str(), texW, texH);
            continue;
        }
        Vec2 offset = parsePoint(def["offset"].asString()).value_or(Vec2());
        // A missing or unreadable source size means untrimmed.
        Size source = parseSize(def["sourceSize"].asString()).value_or(rect->size);
        SpriteFrame* frame = SpriteFrame::create(texture, *rect, rotated, offset, source);
        if (!frame) continue;
        place(name, Entry{RefPtr<SpriteFrame>(frame), path});
        names.push_back(name);
    }
    int count = static_cast<int>(names.size());
    // Recorded even if every frame was skipped; the file then counts as loaded, with 0 frames.
    loadedFiles_[path] = std::move(names);
    return count;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    place(name, Entry{RefPtr<SpriteFrame>(frame), {}});
}

// Suppose atlases A, B and C each define one name and load in that order: C's frame is current and
// the covered list holds A, B. A current frame added by hand has an empty file and is overwritten
// without being kept.
void SpriteFrameCache::place(const std::string& name, Entry entry) {
    auto current = frames_.find(name);
    if (current != frames_.end() && !current->second.file.empty() &&
        current->second.file != entry.file) {
        // Keep the earlier atlas's frame: it comes back when this one's atlas goes.
        std::vector<Entry>& under = covered_[name];
        // Keeps at most one covered entry per atlas under a name.
        std::erase_if(under, [&](const Entry& e) { return e.file == current->second.file; });
        under.push_back(std::move(current->second));
    }
    frames_[name] = std::move(entry);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    FileUtils* fu = FileUtils::getInstance();
    // Tested first, so an absent file simply answers false.
    if (!fu->isFileExist(plist)) return false;
    return loadedFiles_.count(fu->fullPathForFilename(plist)) > 0;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) logWarning("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    return f;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(plist)) return;
    auto it = loadedFiles_.find(fu->fullPathForFilename(plist));
    if (it == loadedFiles_.end()) return;
    // A copy, because the map entry that owns the key is erased at the end.
    const std::string file = it->first;
    for (const std::string& name : it->second) {
        auto under = covered_.find(name);
        // The atlas's frame may be a covered one rather than the current one; dropping it here
        // keeps it from coming back later.
        if (under != covered_.end())
            std::erase_if(under->second, [&](const Entry& e) { return e.file == file; });
        auto f = frames_.find(name);
        // The name now belongs to another source or was removed by name, so the current frame
        // stays as it is.
        if (f == frames_.end() || f->second.file != file) continue;
        // The newest covered frame returns first: with A, B covered and C removed, B becomes
        // current and A stays covered.
        if (under != covered_.end() && !under->second.empty()) {
            // An atlas still loaded named this frame first: its users keep it.
            f->second = std::move(under->second.back());
            under->second.pop_back();
        } else {
            frames_.erase(f);
        }
        if (under != covered_.end() && under->second.empty()) covered_.erase(under);
    }
    // Comes after the loop, which iterates over the names stored in this entry.
    loadedFiles_.erase(it);
}

// Drops the covered frames too, so none resurfaces. The atlas still lists the name and still
// counts as loaded, so adding it again does not bring the frame back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
    covered_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    covered_.clear();
    // Forgetting the files as well lets the same atlases be loaded afresh.
    loadedFiles_.clear();
}

}  // namespace eng
