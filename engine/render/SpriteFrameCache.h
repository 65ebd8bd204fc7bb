#pragma once
// SpriteFrameCache: named sprite frames from ".plist" atlases
// (engine/formats/README.md, "Sprite-frame atlas").
//
// Reading an atlas: `frames` maps names to dicts with `frame` (required,
// "{{x,y},{w,h}}" top-left origin), `offset` ["{0,0}"], `rotated` [false],
// `sourceSize` [the frame's size]. `metadata.textureFileName` names the
// picture, relative to the .plist's folder (else through the search paths);
// without metadata the picture is the .plist's name with ".png".
// A frame that is malformed or does not fit in the texture is skipped with a
// log line; a file that cannot be read or has no picture adds nothing.
// A later atlas's frame replaces an earlier one of the same name; removing
// the later atlas brings back the frame of the earlier one (still loaded), so
// screens that use the earlier atlas keep their pictures.

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    /// Loads every frame of the atlas (once per file). Returns the number of frames
    /// added (0 on failure; the count of the first load when already loaded).
    int addSpriteFramesWithFile(const std::string& plist);
    /// Same, with the picture given instead of the atlas's metadata.
    int addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    /// The frame, or null (logged).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// Same without the log line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    /// Removes the frames the atlas added (those not since replaced by another file).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    int load(const std::string& plist, const std::string& textureFile);

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string file;  // the atlas it came from ("" when added by hand)
    };
    /// Makes `entry` the frame of `name`, keeping an earlier atlas's frame under it.
    void place(const std::string& name, Entry entry);
    std::map<std::string, Entry> frames_;
    std::map<std::string, std::vector<Entry>> covered_;            // replaced frames, oldest first
    std::map<std::string, std::vector<std::string>> loadedFiles_;  // full path -> names
};

}  // namespace eng
