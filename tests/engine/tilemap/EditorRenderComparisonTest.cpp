// Our tile-map renderer against the map editor's own command-line renderer
// (tmxrasterizer, from Debian's "tiled" package): the orthogonal example maps
// the package ships, our own small maps in tests/engine/tilemap/maps (one
// feature each) and one generated segment of each kind must come out the same
// picture: at most 0.5 % of the pixels may differ by more than 8 in a channel.
//
// Both pictures are laid over one opaque colour before they are compared, so
// transparency counts the same whichever way a renderer stores it. Tile
// objects are drawn by both (our maps draw them when asked); object groups
// without any are hidden from the editor's renderer, which would outline their
// shapes. A map property "compare-advance-ms" advances tile animations by
// that many milliseconds in both renderers.
//
// Set LUMBA_TMX_COMPARE_OUT to a folder to keep both pictures of every map.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/backend/headless/NodeSnapshot.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/tilemap/TMXTiledMap.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kExamples = "/usr/share/doc/tiled/examples";
const eng::Color4B kUnder{64, 128, 192, 255};  // what both pictures are laid over

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}

/// Copies `from` to `to`, unpacking every ".gz" file (Debian packs its docs).
void copyUnpacked(const fs::path& from, const fs::path& to) {
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path rel = fs::relative(e.path(), from);
        if (e.is_directory()) {
            fs::create_directories(to / rel);
            continue;
        }
        if (!e.is_regular_file()) continue;
        fs::create_directories((to / rel).parent_path());
        if (e.path().extension() != ".gz") {
            fs::copy_file(e.path(), to / rel, fs::copy_options::overwrite_existing);
            continue;
        }
        gzFile in = gzopen(e.path().c_str(), "rb");
        ASSERT_NE(in, nullptr) << e.path();
        std::ofstream out(to / rel.parent_path() / rel.stem(), std::ios::binary);
        char buf[65536];
        int n;
        while ((n = gzread(in, buf, sizeof buf)) > 0) out.write(buf, n);
        gzclose(in);
    }
}

struct Job {
    std::vector<std::string> args;
    pid_t pid = -1;
    int status = -1;
};

/// Runs the jobs, at most `parallel` at once; each job's exit status is set.
void runAll(std::vector<Job>& jobs, size_t parallel) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    size_t next = 0, running = 0;
    while (next < jobs.size() || running > 0) {
        while (next < jobs.size() && running < parallel) {
            Job& j = jobs[next++];
            std::vector<char*> argv;
            for (std::string& a : j.args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            if (posix_spawn(&j.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
                ++running;
            posix_spawn_file_actions_destroy(&actions);
        }
        int status = 0;
        const pid_t done = ::wait(&status);
        if (done < 0) break;
        for (Job& j : jobs)
            if (j.pid == done) j.status = status;
        --running;
    }
}

/// `c` laid over the opaque `under` (straight alpha).
eng::Color4B over(const uint8_t* c, eng::Color4B under) {
    auto mix = [&](uint8_t s, uint8_t d) {
        return static_cast<uint8_t>((s * c[3] + d * (255 - c[3]) + 127) / 255);
    };
    return {mix(c[0], under.r), mix(c[1], under.g), mix(c[2], under.b), 255};
}

struct Difference {
    long differing = 0;  // pixels with a channel more than 8 apart
    long total = 0;
};

Difference compare(const eng::ImageData& ours, const eng::ImageData& theirs) {
    Difference d;
    d.total = static_cast<long>(ours.width) * ours.height;
    for (size_t i = 0; i + 3 < ours.rgba.size(); i += 4) {
        // Ours was drawn on the opaque colour already.
        const uint8_t* a = &ours.rgba[i];
        const eng::Color4B b = over(&theirs.rgba[i], kUnder);
        if (std::abs(a[0] - b.r) > 8 || std::abs(a[1] - b.g) > 8 || std::abs(a[2] - b.b) > 8)
            ++d.differing;
    }
    return d;
}

struct MapCase {
    fs::path file;                    // in the work folder
    std::vector<std::string> hidden;  // object groups
    int advanceMs = 0;
    fs::path theirs;
};

class EditorRenderComparisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        rasterizer_ = findProgram("tmxrasterizer");
        if (rasterizer_.empty())
            GTEST_SKIP() << "tmxrasterizer not found (Debian package \"tiled\"; "
                            "./scripts/setup.sh installs it): comparison skipped";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        work_ = fs::temp_directory_path() /
                (std::string("lumba_") + info->test_suite_name() + "_" + info->name());
        fs::remove_all(work_);
        fs::create_directories(work_);
        eng::FileUtils::getInstance()->setResourceRoot(work_.string());
        old_ = eng::setLogSink([this](const std::string& l) { logged_ += l + "\n"; });
    }
    void TearDown() override {
        if (work_.empty()) return;
        eng::setLogSink(old_);
        eng::AutoreleasePool::instance().drain();
        eng::TextureCache::destroyInstance();
        eng::Director::destroyInstance();
        eng::FileUtils::destroyInstance();
        fs::remove_all(work_);
    }

    /// Every orthogonal .tmx under `dir` (relative to the work folder), sorted.
    std::vector<MapCase> casesUnder(const fs::path& dir) {
        std::vector<MapCase> cases;
        for (const auto& e : fs::recursive_directory_iterator(work_ / dir))
            if (e.is_regular_file() && e.path().extension() == ".tmx") cases.push_back({e.path()});
        std::sort(cases.begin(), cases.end(),
                  [](const MapCase& a, const MapCase& b) { return a.file < b.file; });
        return cases;
    }

    /// Renders every case with both renderers and checks the pictures.
    void compareAll(std::vector<MapCase> all) {
        std::vector<MapCase> cases;
        std::vector<Job> jobs;
        std::vector<eng::RefPtr<eng::TMXTiledMap>> maps;
        for (MapCase& c : all) {
            const std::string rel = fs::relative(c.file, work_).string();
            logged_.clear();
            eng::RefPtr<eng::TMXTiledMap> map(eng::TMXTiledMap::create(rel));
            ASSERT_TRUE(map) << rel << " did not load:\n" << logged_;
            // Object groups of plain tile objects are drawn by both. Others are
            // hidden from both: shapes and points are drawn by the editor only,
            // this version of its renderer draws objects made from templates as
            // outlines, and a picture turned by a free angle is sampled
            // smoothly there and texel by texel here.
            map->setDrawsTileObjects(true);
            for (const eng::TMXObjectGroup& g : map->getObjectGroups()) {
                const auto& objects = g.getObjects();
                if (std::all_of(objects.begin(), objects.end(), [](const eng::TMXObject& o) {
                        return o.gid != 0 && o.templateFile.empty() &&
                               std::fmod(o.rotation, 90.f) == 0.f;
                    }))
                    continue;
                c.hidden.push_back(g.getGroupName());
                for (eng::Node* child : map->getChildren())
                    if (auto* l = dynamic_cast<eng::TMXObjectLayer*>(child))
                        if (l->getLayerName() == g.getGroupName()) l->setVisible(false);
            }
            c.advanceMs = map->getProperties().getInt("compare-advance-ms", 0);
            c.theirs = c.file;
            c.theirs.replace_extension(".editor.png");
            Job j;
            j.args = {rasterizer_};
            for (const std::string& h : c.hidden) j.args.insert(j.args.end(), {"--hide-layer", h});
            if (c.advanceMs > 0)
                j.args.insert(j.args.end(), {"--advance-animations", std::to_string(c.advanceMs)});
            j.args.insert(j.args.end(), {c.file.string(), c.theirs.string()});
            jobs.push_back(j);
            maps.push_back(map);
            cases.push_back(c);
        }
        runAll(jobs, 4);
        const char* keep = std::getenv("LUMBA_TMX_COMPARE_OUT");
        for (size_t i = 0; i < cases.size(); ++i) {
            const MapCase& c = cases[i];
            const std::string rel = fs::relative(c.file, work_).string();
            SCOPED_TRACE(rel);
            ASSERT_TRUE(WIFEXITED(jobs[i].status) && WEXITSTATUS(jobs[i].status) == 0)
                << "tmxrasterizer failed on " << rel;
            eng::ImageData theirs;
            std::string error;
            ASSERT_TRUE(eng::decodeImageFile(c.theirs.string(), theirs, error)) << error;
            eng::TMXTiledMap& map = *maps[i];
            if (c.advanceMs > 0) map.advanceAnimations(static_cast<float>(c.advanceMs) / 1000.f);
            // The editor's picture spans every layer where its offset puts it
            // (an image layer counting as the whole map); its top-left corner
            // is the top-left of that span.
            const eng::Size size = map.getContentSize();
            float minX = 0.f, minY = 0.f, maxX = size.width, maxY = size.height;
            for (eng::Node* layer : map.getChildren()) {
                const eng::Vec2 offset{layer->getPositionX(), -layer->getPositionY()};
                const eng::Size extent =
                    dynamic_cast<eng::TMXImageLayer*>(layer) ? size : layer->getContentSize();
                minX = std::min(minX, offset.x), minY = std::min(minY, offset.y);
                maxX = std::max(maxX, offset.x + extent.width);
                maxY = std::max(maxY, offset.y + extent.height);
            }
            EXPECT_EQ(theirs.width, static_cast<int>(std::ceil(maxX - minX)));
            EXPECT_EQ(theirs.height, static_cast<int>(std::ceil(maxY - minY)));
            map.setPosition(-minX, static_cast<float>(theirs.height) + minY - size.height);
            // The editor's renderer leaves the background colour out, and so do we.
            eng::ImageData ours;
            ASSERT_TRUE(eng::snapshotNode(map, theirs.width, theirs.height, kUnder, ours, error))
                << error;
            if (keep) {
                const fs::path out = fs::path(keep) / fs::path(rel).replace_extension("");
                fs::create_directories(out.parent_path());
                fs::copy_file(c.theirs, out.string() + ".editor.png",
                              fs::copy_options::overwrite_existing);
                writePng(ours, out.string() + ".ours.png");
            }
            const Difference d = compare(ours, theirs);
            EXPECT_LE(d.differing * 1000, d.total * 5)
                << d.differing << " of " << d.total << " pixels differ";
        }
    }

    static void writePng(const eng::ImageData& img, const std::string& path);

    std::string rasterizer_;
    fs::path work_;
    std::string logged_;
    eng::LogSink old_;
};

}  // namespace

#include <SDL_image.h>

void EditorRenderComparisonTest::writePng(const eng::ImageData& img, const std::string& path) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width,
                                           img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

TEST_F(EditorRenderComparisonTest, EditorsOrthogonalExampleMaps) {
    if (!fs::is_directory(kExamples)) GTEST_SKIP() << kExamples << " is missing";
    copyUnpacked(kExamples, work_ / "examples");
    std::vector<MapCase> all = casesUnder("examples"), orthogonal;
    for (MapCase& c : all) {
        std::ifstream in(c.file);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        const size_t at = head.find("orientation=\"");
        const std::string orientation =
            at == std::string::npos ? "orthogonal"
                                    : head.substr(at + 13, head.find('"', at + 13) - at - 13);
        if (orientation == "orthogonal") {
            orthogonal.push_back(c);
            continue;
        }
        // The others are refused by name.
        logged_.clear();
        EXPECT_EQ(eng::TMXTiledMap::create(fs::relative(c.file, work_).string()), nullptr);
        EXPECT_NE(logged_.find(orientation), std::string::npos) << logged_;
    }
    ASSERT_FALSE(orthogonal.empty());
    compareAll(orthogonal);
}

TEST_F(EditorRenderComparisonTest, OwnMapsOneFeatureEach) {
    const fs::path maps = fs::path(LUMBA_TEST_SOURCE_DIR) / "tests/engine/tilemap/maps";
    fs::copy(maps, work_ / "own", fs::copy_options::recursive);
    std::vector<MapCase> cases = casesUnder("own");
    ASSERT_FALSE(cases.empty());
    compareAll(cases);
}

TEST_F(EditorRenderComparisonTest, GeneratedSegmentsOneOfEachKind) {
    const char* assets = std::getenv("LUMBA_ASSET_DIR");
    if (!assets || !fs::is_directory(fs::path(assets) / "map"))
        GTEST_SKIP() << "no generated content in this build";
    fs::copy(fs::path(assets) / "map", work_ / "generated", fs::copy_options::recursive);
    // The first segment of each kind (stages, endless, bonus, tutorial).
    std::vector<MapCase> firsts;
    std::vector<fs::path> kinds;
    for (const MapCase& c : casesUnder("generated")) {
        const fs::path kind = *fs::relative(c.file, work_ / "generated").begin();
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
        kinds.push_back(kind);
        firsts.push_back(c);
    }
    ASSERT_GE(firsts.size(), 3u);
    compareAll(firsts);
}
