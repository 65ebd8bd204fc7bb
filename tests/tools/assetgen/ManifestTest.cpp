// The generated asset tree holds every file and sprite frame of the manifest,
// with the pixel sizes it names, and atlases whose plists agree with their
// textures. The plist reader here is deliberately small and separate from the
// engine's.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A side of -1 marks a size that could not be read; the readers below return {} for that.
struct Size {
    int w = -1, h = -1;
};

// An unset or empty variable falls back to the folder compiled in.
fs::path assetRoot() {
    const char* dir = std::getenv("LUMBA_ASSET_DIR");
    return dir && *dir ? fs::path(dir) : fs::path(ASSETGEN_DEFAULT_ASSET_DIR);
}

// Width and height from a PNG's IHDR chunk, or from a JPEG's SOF marker.
Size pictureSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    // A PNG has an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type, so the
    // width starts at byte 16 and the height at byte 20. The size check keeps both reads in range.
    if (b.size() > 24 && b[0] == 0x89 && b[1] == 'P') {
        // PNG stores numbers with the high byte first: 00 00 05 00 is 5 * 256 = 1280.
        auto be = [&](size_t i) {
            return (b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3];
        };
        return {be(16), be(20)};
    }
    // Skips the two-byte start marker, then hops from segment to segment. The bound keeps b[i +
    // 8], the last byte read below, inside the file.
    for (size_t i = 2; i + 9 < b.size();) {
        if (b[i] != 0xFF) return {};
        unsigned char m = b[i + 1];
        int len = (b[i + 2] << 8) | b[i + 3];
        // 0xC0 starts a baseline frame and 0xC2 a progressive one. After the marker, length and
        // precision the height comes first, at i + 5, then the width at i + 7.
        if (m == 0xC0 || m == 0xC2) return {(b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]};
        // The length counts its own two bytes but not the marker's two: a segment at 2 with length
        // 16 puts the next one at 20.
        i += 2 + static_cast<size_t>(len);
    }
    return {};
}

// Reads "1280x720" as 1280 by 720. Half a match such as "1280" gives {} and not a size with one
// side filled in.
Size parseSize(const std::string& s) {
    Size r;
    if (std::sscanf(s.c_str(), "%dx%d", &r.w, &r.h) != 2) return {};
    return r;
}

// x, y, w and h are the rectangle on the texture; srcW and srcH are the plist's sourceSize, which
// the manifest's frame sizes are compared with.
struct Frame {
    int x, y, w, h, srcW, srcH;
};

// What one plist says: its frames by name, the texture's file name and the texture size it claims.
// The size is kept apart from the picture's real one so that a test can compare the two.
struct Atlas {
    std::map<std::string, Frame> frames;
    std::string texture;
    Size size;
};

// Reads the frames dict and metadata of a sprite-frame atlas plist.
bool readAtlas(const fs::path& file, Atlas& out, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) {
        error = "not XML";
        return false;
    }
    auto* root = doc.FirstChildElement("plist");
    auto* dict = root ? root->FirstChildElement("dict") : nullptr;
    if (!dict) {
        error = "no top dict";
        return false;
    }
    // In a plist dict the keys and values are siblings in turn, so a key's value is the element
    // after it and the loop steps from key to key.
    for (auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        std::string k = key->GetText() ? key->GetText() : "";
        auto* value = key->NextSiblingElement();
        if (!value) break;
        if (k == "frames") {
            for (auto* fk = value->FirstChildElement("key"); fk;
                 fk = fk->NextSiblingElement("key")) {
                auto* fd = fk->NextSiblingElement("dict");
                // Zeroed, so a field the plist leaves out reads as 0.
                Frame f{};
                for (auto* p = fd->FirstChildElement("key"); p; p = p->NextSiblingElement("key")) {
                    std::string pk = p->GetText();
                    auto* pv = p->NextSiblingElement();
                    const char* t = pv && pv->GetText() ? pv->GetText() : "";
                    // "{{2,4},{30,40}}" gives x 2, y 4, w 30 and h 40.
                    if (pk == "frame") std::sscanf(t, "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h);
                    if (pk == "sourceSize") std::sscanf(t, "{%d,%d}", &f.srcW, &f.srcH);
                }
                out.frames[fk->GetText()] = f;
            }
        } else if (k == "metadata") {
            for (auto* p = value->FirstChildElement("key"); p; p = p->NextSiblingElement("key")) {
                std::string pk = p->GetText();
                auto* pv = p->NextSiblingElement();
                const char* t = pv && pv->GetText() ? pv->GetText() : "";
                if (pk == "textureFileName") out.texture = t;
                if (pk == "size") std::sscanf(t, "{%d,%d}", &out.size.w, &out.size.h);
            }
        }
    }
    // A plist without frames still counts as read; the lookups of the manifest's frame lines
    // report what is absent.
    return true;
}

struct Manifest {
    // One manifest line. `extra` is filled for frame and atlas lines alone, and for a frame it is
    // the name to look up in the atlas at `path`.
    struct Line {
        std::string kind, path, extra, size;
    };
    std::vector<Line> lines;
};

Manifest readManifest() {
    Manifest m;
    const char* file = std::getenv("LUMBA_ASSETGEN_MANIFEST");
    // A file that cannot be opened yields no lines, which SetUp turns into a failure.
    std::ifstream in(file && *file ? file : ASSETGEN_DEFAULT_MANIFEST);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Manifest::Line l;
        s >> l.kind >> l.path;
        if (l.kind == "frame" || l.kind == "atlas") {
            // The frame name may hold a space ("tr_12 -1.png"): it runs up to the last field.
            std::string rest;
            std::getline(s, rest);
            // The stream stopped right after the path, so the rest still begins with the
            // separating space.
            rest.erase(0, rest.find_first_not_of(' '));
            // "tr_12 -1.png 30x40" splits into "tr_12 -1.png" and "30x40". With a single field
            // rfind gives npos, and npos + 1 wraps to 0, so both `extra` and `size` get that
            // field.
            size_t cut = rest.rfind(' ');
            l.extra = rest.substr(0, cut);
            l.size = rest.substr(cut + 1);
        } else {
            s >> l.size;
        }
        m.lines.push_back(l);
    }
    return m;
}

// Reads the manifest afresh for each test. A failed ASSERT in SetUp keeps the test's body from
// running, so the tests can count on a folder and at least one line.
class GeneratedTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = assetRoot();
        manifest = readManifest();
        ASSERT_TRUE(fs::is_directory(root)) << "no asset tree at " << root;
        ASSERT_FALSE(manifest.lines.empty()) << "empty or missing manifest";
    }
    fs::path root;
    Manifest manifest;
};

TEST_F(GeneratedTree, EveryFileExistsWithItsPixelSize) {
    for (const auto& l : manifest.lines) {
        // A frame has no file of its own: its path is that of the atlas holding it.
        if (l.kind == "frame") continue;
        fs::path p = root / l.path;
        ASSERT_TRUE(fs::exists(p)) << l.path;
        EXPECT_GT(fs::file_size(p), 0u) << l.path;
        // Other kinds are checked for presence and content here; atlas sizes are left to the next
        // test.
        if (l.kind == "picture") {
            Size want = parseSize(l.size), got = pictureSize(p);
            EXPECT_EQ(got.w, want.w) << l.path;
            EXPECT_EQ(got.h, want.h) << l.path;
        }
    }
}

// Works in two passes. The first reads each atlas, compares it with its texture and stores it
// under its manifest path; the second looks the frames up there, so a frame line may stand before
// its atlas line.
TEST_F(GeneratedTree, AtlasesHoldTheirFramesAtTheirSizes) {
    std::map<std::string, Atlas> atlases;
    for (const auto& l : manifest.lines) {
        if (l.kind != "atlas") continue;
        Atlas a;
        std::string error;
        ASSERT_TRUE(readAtlas(root / l.path, a, error)) << l.path << ": " << error;
        // The plist names its texture relative to its own folder.
        fs::path texture = (root / l.path).parent_path() / a.texture;
        Size tex = pictureSize(texture);
        EXPECT_EQ(tex.w, a.size.w) << l.path;
        EXPECT_EQ(tex.h, a.size.h) << l.path;
        if (l.size != "-") {  // atlases the loading screens recognise by pixel size
            Size want = parseSize(l.size);
            EXPECT_EQ(tex.w, want.w) << l.path;
            EXPECT_EQ(tex.h, want.h) << l.path;
        }
        // A frame has to end within the real texture: one 30 wide at x 100 needs a texture at
        // least 130 wide.
        for (const auto& [name, f] : a.frames) {
            EXPECT_GE(f.x, 0) << name;
            EXPECT_LE(f.x + f.w, tex.w) << name;
            EXPECT_LE(f.y + f.h, tex.h) << name;
        }
        atlases[l.path] = a;
    }
    for (const auto& l : manifest.lines) {
        if (l.kind != "frame") continue;
        auto a = atlases.find(l.path);
        ASSERT_NE(a, atlases.end()) << "frame " << l.extra << " names unknown atlas " << l.path;
        auto f = a->second.frames.find(l.extra);
        ASSERT_NE(f, a->second.frames.end()) << l.extra << " missing from " << l.path;
        // Compared with sourceSize and not the rectangle, which can be smaller when transparent
        // borders were trimmed off.
        Size want = parseSize(l.size);
        EXPECT_EQ(f->second.srcW, want.w) << l.extra;
        EXPECT_EQ(f->second.srcH, want.h) << l.extra;
    }
}

TEST_F(GeneratedTree, AudioListNamesAFileForEverySound) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((root / "sround/config/music.xml").c_str()), tinyxml2::XML_SUCCESS);
    std::map<std::string, std::string> paths;
    // Collects name and path from the root's children; if a name comes twice, the later path
    // replaces the earlier.
    for (auto* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        paths[e->Attribute("name")] = e->Attribute("path");
    const char* names[] = {"music1",   "music2",   "music3",   "musicZJM", "mh",       "win",
                           "failure",  "baby",     "banana",   "bird",     "bucket",   "buy",
                           "by",       "continue", "dj",       "fly1",     "gold",     "hit",
                           "jump1",    "jump2",    "lineage1", "lineage2", "mushroom", "pit",
                           "receive",  "spinach1", "spinach2", "step",     "sw",       "thorn",
                           "tomatoes", "up",       "winStar1", "winStar2", "winStar3"};
    for (const char* n : names) {
        ASSERT_TRUE(paths.count(n)) << n;
        std::ifstream f(root / paths[n], std::ios::binary);
        // Zeroed, so a missing or short file leaves bytes that differ from the tag instead of
        // stray memory.
        char magic[4] = {};
        f.read(magic, 4);
        // Ogg pages begin with these four bytes, so a file of another format fails even under the
        // right name.
        EXPECT_EQ(std::string(magic, 4), "OggS") << n;
    }
}

TEST_F(GeneratedTree, ArmaturesNameTheAnimationsAndEventsTheGamePlays) {
    // The least an armature file must offer: further animations or events in it do not fail the
    // test.
    struct Want {
        const char* file;
        std::vector<std::string> animations;
        std::vector<std::pair<std::string, std::string>> events;  // animation, event
    };
    std::vector<std::string> hero = {"run",   "jump",     "jump2",  "fei",    "jiangluo",
                                     "luodi", "diudaoju", "yuandi", "siwang", "jineng"};
    std::vector<std::string> chaser = {"run",       "jump",   "jump2",  "fei",
                                       "jiangluo",  "siwang", "huadao", "shuitong1",
                                       "shuitong2", "yuandi", "yang"};
    // An event pair also demands its animation: "huadao" is not in `hero`, yet chazimo needs it
    // for "huadao1".
    const Want wants[] = {
        {"animation/nian1/nian1.ExportJson", hero, {{"diudaoju", "diudaoju"}}},
        {"animation/chazimo/chazimo.ExportJson", hero, {{"jineng", "yang"}, {"huadao", "huadao1"}}},
        {"animation/doubi/doubi.ExportJson", chaser, {{"huadao", "huadao2"}}},
        {"animation/tufei/tufei.ExportJson",
         chaser,
         {{"huadao", "huadao1"}, {"huadao", "huadao2"}}},
        {"animation/zhangaiwu/zhangaiwu.ExportJson",
         {"dici", "brid1", "brid2", "brid3", "fanqie", "shirenhua1", "wawa", "mogu1", "mogu2",
          "shitou1", "yan"},
         {{"mogu2", "mogu"}}},
        {"animation/texiao1/texiao1.ExportJson",
         {"kongxian", "hudun", "citie", "citieAndhudun", "citieAndbocai", "citieAndbocaiAndhudun",
          "jineng", "jinengAndcitie", "jinengAndhudun", "jinengAndhudunAndcitie"},
         {}},
        {"animation/chongwu1/chongwu1.ExportJson",
         {"adai", "tanlangui", "bingbing", "zhenshizhiyan", "zhandouji", "fengyan", "jinlaoban",
          "fengzhongyun", "zhuanzhuan", "sishen", "xunmengdie", "siyechong", "youhun", "feiji"},
         {}},
    };
    for (const Want& w : wants) {
        std::ifstream in(root / w.file);
        // Exceptions are off, so a missing or broken file becomes a discarded value and the
        // assertion below can name it.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << w.file;
        std::map<std::string, std::vector<std::string>> events;
        for (const auto& a : doc["armatures"][0]["animations"]) {
            // The lookup creates the entry even when the animation has no events, which lets
            // count() below tell whether the animation exists.
            auto& list = events[a["name"].get<std::string>()];
            for (const auto& e : a["events"]) list.push_back(e["name"].get<std::string>());
        }
        for (const auto& a : w.animations) EXPECT_TRUE(events.count(a)) << w.file << " lacks " << a;
        for (const auto& [anim, ev] : w.events) {
            // An animation the file lacks gives an empty list here, so the search fails with a
            // message.
            const auto& list = events[anim];
            EXPECT_NE(std::find(list.begin(), list.end(), ev), list.end())
                << w.file << " " << anim << " lacks event " << ev;
        }
    }
}

}  // namespace
