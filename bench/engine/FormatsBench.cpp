// Parse + build times of the content formats the run loads while playing:
//  - a map segment of 3000 x 720 px (16 px tiles: 188 x 45 tiles, three tile
//    layers, 300 objects) in csv and in base64+zlib;
//  - drawing that segment once per frame as it scrolls (every tile layer, the
//    columns on screen transformed and submitted to a renderer that only counts);
//  - a large armature file (60 bones, 20 animations of 120 ticks, a keyframe
//    every 5 ticks on every bone: ~29 000 keyframes).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureLoader.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "engine/tilemap/TMXTiledMap.h"

namespace {

// Makes its inputs as text in memory and times the engine's loaders on them. segmentXml writes a
// TMX map in either encoding and armatureJson an armature file; each benchmark first calls env(),
// which on its first call writes the tile picture and the armature file to a temp folder and makes
// that folder the engine's resource root. The text is made before the timing loops, so its cost
// stays out of the figures. The benchmarks that create engine objects drain the autorelease pool
// themselves, as no game loop runs here.
constexpr int kCols = 188, kRows = 45;

std::string base64(const std::vector<uint8_t>& b) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Three bytes make one 24-bit number, cut from the top into four 6-bit letters. Testing i + 2
    // < size, not i < size - 2, keeps the unsigned subtraction from wrapping on input shorter than
    // two bytes.
    for (; i + 2 < b.size(); i += 3) {
        const uint32_t v = b[i] << 16 | b[i + 1] << 8 | b[i + 2];
        for (int k = 3; k >= 0; --k) out += a[(v >> (6 * k)) & 63];
    }
    // One byte left over gives two letters and two padding signs: 0x4D becomes 0x4D0000, whose top
    // groups are 19 and 16, so TQ==. Two bytes left give three letters and one sign; none left
    // adds nothing.
    if (i + 1 == b.size()) {
        const uint32_t v = b[i] << 16;
        out += {a[(v >> 18) & 63], a[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == b.size()) {
        const uint32_t v = b[i] << 16 | b[i + 1] << 8;
        out += {a[(v >> 18) & 63], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
    }
    return out;
}

std::string segmentXml(bool zlib) {
    std::string x = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width=")" +
                    std::to_string(kCols) + R"(" height=")" + std::to_string(kRows) +
                    R"(" tilewidth="16" tileheight="16">
<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="tiles.png" width="256" height="256"/></tileset>
)";
    for (int layer = 0; layer < 3; ++layer) {
        std::vector<uint32_t> gids(static_cast<size_t>(kCols * kRows));
        // One cell in five is empty (gid 0), as 7 and 5 share no factor; the others get 1 to 256,
        // the range of a 16 x 16 tile picture with firstgid 1. In layer 0, cell 0 is empty and
        // cell 1 gets 1 + 31 = 32.
        for (size_t i = 0; i < gids.size(); ++i)
            gids[i] =
                (i * 7 + static_cast<size_t>(layer) * 13) % 5 == 0 ? 0 : 1 + (i * 31 + layer) % 256;
        x += "<layer name=\"l" + std::to_string(layer) + "\" width=\"" + std::to_string(kCols) +
             "\" height=\"" + std::to_string(kRows) + "\">";
        if (zlib) {
            std::vector<uint8_t> raw;
            // TMX layer data is 32-bit little-endian, so the low byte goes first whatever the
            // machine's own order: gid 256 becomes 0, 1, 0, 0. A layer is 188 x 45 x 4 = 33 840
            // bytes before compression.
            for (uint32_t g : gids)
                for (int k = 0; k < 4; ++k) raw.push_back(static_cast<uint8_t>(g >> (8 * k)));
            // compressBound gives the worst case to allocate; compress2 then sets n to the size
            // really used, and the resize drops the unused tail before it is encoded.
            uLongf n = compressBound(raw.size());
            std::vector<uint8_t> z(n);
            compress2(z.data(), &n, raw.data(), raw.size(), 6);
            z.resize(n);
            x += "<data encoding=\"base64\" compression=\"zlib\">" + base64(z) + "</data>";
        } else {
            x += "<data encoding=\"csv\">";
            for (size_t i = 0; i < gids.size(); ++i) x += (i ? "," : "") + std::to_string(gids[i]);
            x += "</data>";
        }
        x += "</layer>\n";
    }
    for (const char* group : {"cell", "dj", "prop"}) {
        x += std::string("<objectgroup name=\"") + group + "\">";
        // Objects stand side by side, 30 px each, so a group's 100 objects cover x from 0 to 3000.
        for (int i = 0; i < 100; ++i)
            x += "<object name=\"o" + std::to_string(i) + "\" x=\"" + std::to_string(i * 30) +
                 "\" y=\"600\" width=\"30\" height=\"16\"><properties><property name=\"k\" "
                 "value=\"1\"/></properties></object>";
        x += "</objectgroup>\n";
    }
    return x + "</map>\n";
}

std::string armatureJson() {
    std::string j =
        R"({"format":"lumba-armature","version":1,"frameRate":60,"atlases":[],"armatures":[{"name":"big","size":[200,200],"anchor":[0.5,0],"bones":[)";
    // The bones form a binary tree under b0, whose parent is the empty string: b59 hangs from b29,
    // then b14, b6, b2 and b0. A parent is always listed before its children.
    for (int b = 0; b < 60; ++b) {
        j += (b ? "," : "") + std::string("{\"name\":\"b") + std::to_string(b) +
             "\",\"parent\":\"" + (b ? "b" + std::to_string((b - 1) / 2) : "") +
             "\",\"x\":" + std::to_string(b % 7) + ",\"y\":" + std::to_string(b % 5) +
             ",\"z\":" + std::to_string(b % 11) + ",\"displays\":[\"big_" + std::to_string(b) +
             ".png\"]}";
    }
    j += "],\"animations\":[";
    for (int a = 0; a < 20; ++a) {
        j += (a ? "," : "") + std::string("{\"name\":\"m") + std::to_string(a) +
             "\",\"duration\":120,\"loop\":true,\"bones\":{";
        for (int b = 0; b < 60; ++b) {
            j += (b ? "," : "") + std::string("\"b") + std::to_string(b) + "\":[";
            // Frames 0 and 120 are both included, which gives 25 keyframes per bone and 25 x 60 x
            // 20 = 30 000 in the file.
            for (int f = 0; f <= 120; f += 5)
                j += (f ? "," : "") + std::string("{\"frame\":") + std::to_string(f) +
                     ",\"x\":" + std::to_string(f % 9) +
                     ",\"y\":1.5,\"rotation\":" + std::to_string(f % 30) +
                     ",\"scaleX\":1,\"scaleY\":1,\"opacity\":255,\"display\":0}";
            j += "]";
        }
        j += "},\"events\":[{\"frame\":12,\"name\":\"e\"}]}";
    }
    return j + "]}]}";
}

struct Env {
    std::filesystem::path root;
    Env() {
        eng::setLogQuiet(true);
        root = std::filesystem::temp_directory_path() / "lumba_bench_formats";
        std::filesystem::create_directories(root);
        // The picture's size must match the 256 x 256 that segmentXml declares for the tileset.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(s, (root / "tiles.png").string().c_str());
        SDL_FreeSurface(s);
        eng::FileUtils::getInstance()->setResourceRoot(root.string());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a benchmark asks for it by name.
        std::ofstream(root / "big.ExportJson") << armatureJson();
    }
};
// The static is built on the first call only, so the files are written once however often the
// library calls a benchmark function.
Env& env() {
    static Env e;
    return e;
}

void BM_TmxParse(benchmark::State& state) {
    env();
    const std::string xml = segmentXml(state.range(0) != 0);
    for (auto _ : state) {
        eng::TMXMapInfo info;
        benchmark::DoNotOptimize(eng::parseTMX(xml, "seg.tmx", info));
    }
    // Throughput is per byte of XML, and the two encodings differ in length for the same map;
    // compare their times, not their bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.SetLabel(state.range(0) ? "base64+zlib" : "csv");
}
BENCHMARK(BM_TmxParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TmxParseAndBuild(benchmark::State& state) {
    env();
    const std::string xml = segmentXml(state.range(0) != 0);
    for (auto _ : state) {
        eng::RefPtr<eng::TMXTiledMap> map(eng::TMXTiledMap::createWithXML(xml, "seg.tmx"));
        benchmark::DoNotOptimize(map.get());
        // Drained in every iteration so that pooled objects do not pile up over the run. The cost
        // of this, and of releasing the map as the body ends, is part of the measured time.
        eng::AutoreleasePool::instance().drain();
    }
    state.SetLabel(state.range(0) ? "base64+zlib" : "csv");
}
BENCHMARK(BM_TmxParseAndBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

class CountingRenderer final : public eng::Renderer {
public:
    void drawTriangles(const eng::Texture2D*, const eng::Vertex* v, int n, const uint16_t*, int,
                       eng::BlendMode) override {
        vertices += n;
        // Reading the last vertex keeps the compiler from dropping the work that produced it; with
        // n at 0 there is no v[n - 1] to read.
        if (n > 0) benchmark::DoNotOptimize(v[n - 1].x);
    }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    void flush() override {}
    long vertices = 0;
};

void BM_TmxDrawScrolling(benchmark::State& state) {
    env();
    eng::RefPtr<eng::TMXTiledMap> map(
        eng::TMXTiledMap::createWithXML(segmentXml(false), "seg.tmx"));
    CountingRenderer r;
    float x = 0.f;
    for (auto _ : state) {
        x -= 7.f;  // a frame's scroll at a fast run speed
        // After 428 steps x is -2996; the next would be -3003, so it returns to 0 and a cycle is
        // 429 frames. Late in a cycle little of the map is left to draw, so vertices/frame is an
        // average over full and nearly empty views.
        if (x < -3000.f) x = 0.f;
        map->setPosition(x, 0.f);
        map->visit(r, eng::AffineTransform::identity(), 255, eng::Color3B::WHITE);
    }
    state.counters["vertices/frame"] =
        static_cast<double>(r.vertices) / static_cast<double>(state.iterations());
    eng::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_TmxDrawScrolling)->Unit(benchmark::kMicrosecond);

void BM_ArmatureParse(benchmark::State& state) {
    env();
    const std::string json = armatureJson();
    for (auto _ : state) {
        eng::ArmatureFileData data;
        benchmark::DoNotOptimize(eng::parseArmatureFile(json, "big.ExportJson", data));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ArmatureParse)->Unit(benchmark::kMillisecond);

void BM_ArmatureLoadAndBuild(benchmark::State& state) {
    env();
    for (auto _ : state) {
        auto* mgr = eng::ArmatureDataManager::getInstance();
        // Goes by file name, unlike BM_ArmatureParse, so env() must have written the file and set
        // the root. "big" and "m3" below are names that armatureJson gives out.
        mgr->addArmatureFileInfo("big.ExportJson");
        eng::RefPtr<eng::Armature> a(eng::Armature::create("big"));
        a->getAnimation()->play("m3");
        benchmark::DoNotOptimize(a.get());
        // Removing the file's data makes the next iteration start without it. The armature is
        // still alive here and is released only as the body ends, so it must stay destructible
        // after its data is gone.
        mgr->removeArmatureFileInfo("big.ExportJson");
        eng::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_ArmatureLoadAndBuild)->Unit(benchmark::kMillisecond);

}  // namespace

// Runs what the BENCHMARK macros registered during static initialisation, which is why the
// functions can stay in the unnamed namespace.
BENCHMARK_MAIN();
