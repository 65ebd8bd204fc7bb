// The client's reply handling: any body, for every endpoint's tag, through
// HttpNet's handler as a reply arrives. Input: one byte choosing the tag (its
// top bit asks for an HTTP 500 instead of 200), then the body. The profile is
// reset between inputs so nothing builds up; requests the handler starts
// (HeartBeat's deliveries) are captured, not sent.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/services/Json.h"
#include "engine/services/UserDefault.h"
#include "game/core/GameGlobal.h"
#include "game/data/SecretStore.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTags[] = {
    Endpoint::kAutoRegister,  Endpoint::kLogin,         Endpoint::kRegister,
    Endpoint::kModifyInfo,    Endpoint::kBuyPet,        Endpoint::kPetUpgrade,
    Endpoint::kRoleUpgrade,   Endpoint::kExchangeGoods, Endpoint::kGiftPacks,
    Endpoint::kBuyCoin,       Endpoint::kLoginReward,   Endpoint::kRank,
    Endpoint::kRankReward,    Endpoint::kTaskReward,    Endpoint::kUnlockCheckpoint,
    Endpoint::kCountdown,     Endpoint::kHeartBeat,     Endpoint::kGameOver,
    Endpoint::kCheckpointOver};
constexpr size_t kTagCount = sizeof kTags / sizeof kTags[0];

std::atomic<size_t> captured{0};

GameGlobal* setUp() {
    static GameGlobal* g = [] {
        fuzz::quietOnce();
        // Account and settings writes land on a memory file system when
        // there is one (a disk's fsync would dominate every input).
        std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                        ? std::filesystem::path("/dev/shm")
                                        : std::filesystem::temp_directory_path();
        dir /= "lumba-fuzz-replies-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        static const std::filesystem::path folder = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        eng::UserDefault::getInstance()->setPath((dir / "kv.json").string());
        SecretStore::getInstance()->setPath((dir / "account.json").string());
        GameGlobal* global = GameGlobal::getInstance();
        global->net->setTransport([](const std::string&, const std::string&) { ++captured; });
        return global;
    }();
    return g;
}

// How many delivery workers a HeartBeat reply starts (they read the profile,
// so the next input waits for them before it resets it).
size_t deliveriesOf(const std::string& body) {
    eng::Json::Value root;
    std::string error;
    if (!eng::Json::tryParse(body, root, error) || eng::Json::getInt(root, "ret", -1) != 0)
        return 0;
    const eng::Json::Value& data = eng::Json::get(root, "data");
    return (eng::Json::getInt(data, "giftpacks") != 0) + (eng::Json::getInt(data, "bucket") != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    GameGlobal* g = setUp();
    User* u = g->user;
    u->init();
    g->rankInfos.clear();
    g->shopInfos.clear();
    g->dayShopInfos.clear();
    g->stopBeat();
    g->closeTime();
    g->stopRank();

    const char* tag = kTags[(data[0] & 0x7f) % kTagCount];
    const long status = (data[0] & 0x80) ? 500 : 200;
    const std::string body = fuzz::text(data + 1, size - 1);
    const size_t before = captured.load();
    g->net->handleReply(tag, status, body);
    if (status == 200 && std::string(tag) == Endpoint::kHeartBeat) {
        const size_t expected = before + deliveriesOf(body);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (captured.load() < expected && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
    }
    return 0;
}
