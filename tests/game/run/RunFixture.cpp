/*
 * Builds and takes down the world a run test lives in. SetUp points the file services at a fresh
 * temporary root and puts the process-wide game state into a known condition; the write helpers
 * then fill that root, and runScene and step drive the director frame by frame. Files must be
 * written before the code that reads them runs, and addActorArmatures loads the run content as
 * soon as its own files exist. TearDown shuts the engine down first, then destroys the services,
 * resets the game state and removes the root.
 */
#include "tests/game/run/RunFixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <fstream>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "game/actors/MyTiledMap.h"
#include "game/app/AppDelegate.h"
#include "game/app/RunPreload.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/net/HttpNet.h"
#include "game/net/LastProfile.h"
#include "game/net/ReportQueue.h"
#include "game/run/ParserMapXML.h"

void RunFixture::SetUp() {
    // These selectors are static and tests change them, so TearDown puts back what was there
    // before.
    savedChapter = GkInfo::currentDGk;
    savedStage = GkInfo::currentXGK;
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for the cases within one process.
    root = std::filesystem::temp_directory_path() /
           ("lumba-run-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoot(root.string());
    fu->setSearchPaths(AppDelegate::searchPaths());
    fu->setWritablePath((root / "data").string());
    eng::UserDefault::getInstance()->setPath((root / "data" / "kv.json").string());
    writePicture("gamelayer/collider.png", 85, 85);
    GameRandom::seed(GameRandom::kDefaultSeed);
    GameGlobal::getInstance()->init();
    GameGlobal::getInstance()->setAddSpeedS(0.f);
    GameGlobal::getInstance()->setisLog(false);
    // Online, nothing on its way (another test may have lost a request).
    if (HttpNet* net = GameGlobal::getInstance()->net) net->setOffline(false);
    ReportQueue::current().reset();
    LastProfile::reset();
    GameGlobal::getInstance()->initShopList();
    // A forced sequence lasts until an endless run uses it, so one left over from an earlier test
    // would decide this test's draw.
    ParserMapXML::setForcedSequence(0, 0);
    MyTiledMap::juli = 0.f;
}

void RunFixture::TearDown() {
    eng::Application::shutdownEngine();  // the program's order: loaders before the director
    // Autoreleased objects are let go after the engine has shut down and before the services below
    // are destroyed.
    eng::AutoreleasePool::instance().drain();
    eng::NotificationCenter::destroyInstance();
    eng::UserDefault::destroyInstance();
    GameGlobal::getInstance()->init();
    GameGlobal::getInstance()->setAddSpeedS(0.f);
    GameGlobal::getInstance()->setisLog(true);
    GkInfo::currentDGk = savedChapter;
    GkInfo::currentXGK = savedStage;
    // With an error code, a folder that cannot be removed does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void RunFixture::writeFile(const std::string& relative, const std::string& text) const {
    const std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    // Opening truncates, so writing a path again replaces its content, as tests do with gk.xml.
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller goes on.
    std::ofstream(p, std::ios::binary) << text;
}

void RunFixture::writePicture(const std::string& relative, int width, int height) const {
    const std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // A failed ASSERT returns from this helper alone; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    ASSERT_EQ(IMG_SavePNG(s, p.string().c_str()), 0);
    SDL_FreeSurface(s);
}

void RunFixture::writeSegment(const std::string& relative, int width,
                              const std::string& groups) const {
    // The map's size is stored in whole tiles, so widths should be multiples of 40: 1000 gives 25
    // tiles, while 1010 would also give 25 and a segment 1000 wide. The height is 18 * 40 = 720,
    // so a ground object at y 680 with height 40 ends at the bottom edge.
    const int tiles = width / 40;
    writeFile(relative, "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"" +
                            std::to_string(tiles) +
                            "\" height=\"18\" tilewidth=\"40\" tileheight=\"40\">\n" + groups +
                            "</map>\n");
}

void RunFixture::addPropFrames() {
    eng::ImageData image;
    image.width = 40;
    image.height = 40;
    // Four bytes per pixel, 6400 in all, set to 255: an opaque white picture. The frames below all
    // share this one texture and cover it whole.
    image.rgba.assign(size_t(40 * 40 * 4), 255);
    eng::Texture2D* tex = eng::Texture2D::createWithImage(image, "test-props");
    ASSERT_NE(tex, nullptr);
    for (const char* name : {"yinxing.png", "yinbi.png", "jinbi.png", "jinxing.png", "citie.png",
                             "dun.png", "bocai.png", "jisu.png", "xiangjiao.png", "xiangjiao1.png",
                             "canger.png", "canger1.png", "shuitong.png"}) {
        eng::SpriteFrame* f = eng::SpriteFrame::create(tex, eng::Rect(0, 0, 40, 40));
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(f, name);
    }
}

void RunFixture::addActorArmatures() const {
    // The effect armature carries the looks the hero switches between.
    const std::string effects =
        R"("kongxian","hudun","citie","citieAndhudun","citieAndbocai",)"
        R"("citieAndbocaiAndhudun","jineng","jinengAndcitie","jinengAndhudun",)"
        R"("jinengAndhudunAndcitie")";
    const std::pair<const char*, const char*> files[] = {
        {"animation/texiao1/texiao1.ExportJson", "texiao1"},
        {"animation/tufei/tufei.ExportJson", "tufei"},
        {"animation/doubi/doubi.ExportJson", "doubi"},
        {"animation/chazimo/chazimo.ExportJson", "chazimo"},
        {"animation/zhangaiwu/zhangaiwu.ExportJson", "zhangaiwu"},
        {"animation/nian1/nian1.ExportJson", "nian1"},
        {"animation/chongwu1/chongwu1.ExportJson", "chongwu1"}};
    for (auto& [file, name] : files) {
        std::string animations;
        // The other armatures get an empty animation list; the effect armature needs its entries
        // by name.
        if (std::string(name) == "texiao1") {
            std::string list = effects;
            size_t pos = 0;
            // Takes the text between the next two quotes and then drops everything up to the
            // closing one. For the first name the quotes are at 0 and 9, so substr(1, 8) yields
            // kongxian and the rest starts at the comma. The quotes must come in pairs.
            while ((pos = list.find('"')) != std::string::npos) {
                const size_t end = list.find('"', pos + 1);
                const std::string anim = list.substr(pos + 1, end - pos - 1);
                if (!animations.empty()) animations += ",";
                animations += R"({"name":")" + anim + R"(","duration":10,"loop":true,"bones":{}})";
                list = list.substr(end + 1);
            }
        }
        writeFile(
            file,
            std::string(R"({"format":"lumba-armature","version":1,"frameRate":60,"atlases":[],)") +
                R"("armatures":[{"name":")" + name +
                R"(","size":[85,85],"bones":[],"animations":[)" + animations + "]}]}");
    }
    // Comes after the loop because the armature files have to exist before they are loaded.
    RunPreload::loadRunContent();
}

void RunFixture::runScene(eng::Scene* scene) {
    eng::Director::getInstance()->runWithScene(scene);
    // This frame already moves a run: at 651.1 px/s the first segment then stands at about -10.85,
    // which position checks must allow for.
    eng::Director::getInstance()->stepFrame();
}

void RunFixture::step(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->stepFrame();
}
