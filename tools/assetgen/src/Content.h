// The content registry: every picture, atlas and data file the generator
// writes is first described here, then written by Writer.cpp. Descriptions
// are plain data plus a draw function, so the manifest can be listed without
// drawing anything.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

/** Draws a picture of w x h pixels into cr (origin at the picture's top-left corner). */
using DrawFn = std::function<void(cairo_t* cr, int w, int h)>;

/** One sprite frame of an atlas. */
struct FrameSpec {
    std::string name;  ///< frame name the game looks up, e.g. "img_btn5.png"
    int w = 0, h = 0;
    DrawFn draw;
};

/** A sprite-frame atlas: plist plus texture picture beside it. */
struct AtlasSpec {
    std::string plist;  ///< path under the asset root, e.g. "gamelayer/gamelayer.plist"
    int w = 0, h = 0;   ///< fixed texture size; 0 x 0 = smallest power-of-two-ish fit
    bool fixedSize = false;
    std::vector<FrameSpec> frames;
    /** Texture path (same stem as the plist, ".png"). */
    std::string texture() const;
};

/** A single picture file (PNG, or JPEG when the path ends in ".jpg"). */
struct PictureSpec {
    std::string path;
    int w = 0, h = 0;
    DrawFn draw;
};

/** Any other file: bytes produced on demand (XML, JSON, .fnt, sounds). */
struct DataSpec {
    std::string path;
    std::function<std::string()> bytes;
    std::string kind;  ///< manifest kind: "data", "sound", "armature", "particle", "font"
};

class Content {
public:
    AtlasSpec& atlas(const std::string& plist, int w = 0, int h = 0);
    void frame(const std::string& plist, const std::string& name, int w, int h, DrawFn draw);
    void picture(const std::string& path, int w, int h, DrawFn draw);
    void data(const std::string& path, std::string kind, std::function<std::string()> bytes);
    /** A review picture for the contact sheet only (e.g. an armature pose); not written. */
    void preview(const std::string& label, int w, int h, DrawFn draw);

    const std::vector<AtlasSpec>& atlases() const { return atlases_; }
    const std::vector<PictureSpec>& pictures() const { return pictures_; }
    const std::vector<DataSpec>& dataFiles() const { return data_; }
    const std::vector<PictureSpec>& previews() const { return previews_; }
    AtlasSpec* findAtlas(const std::string& plist);

private:
    std::vector<AtlasSpec> atlases_;
    std::vector<PictureSpec> pictures_;
    std::vector<DataSpec> data_;
    std::vector<PictureSpec> previews_;
};

/** Builds the whole registry (pictures, atlases, fonts, armatures, particles, sounds, lists). */
void describeAll(Content& content);

}  // namespace assetgen
