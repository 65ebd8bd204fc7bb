/*
 * Turns purchase and user id callbacks from the platform into profile changes, notifications and
 * server requests. The exported C functions forward to the Buy namespace, which queues a function
 * for the main thread; from there requests move on to a worker. One table of packs serves the
 * lookups in both directions, by code and by amount.
 */
#include "game/platform/Buy.h"

#include <functional>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/services/NotificationCenter.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/PurchaseSenders.h"
#include "game/net/RequestWorker.h"
#include "game/platform/PlatformNames.h"

namespace {

struct DiamondPack {
    int code;            // good id of the pack
    int diamonds;        // what it credits
    const char* notice;  // posted first, or null
};

// Codes and amounts are each unique, so either lookup has at most one match. Every amount lies
// above kLargestPackCode, which lets BuyZs tell the two apart.
constexpr DiamondPack kPacks[] = {
    {20, 66, PlatformNotify::kCallbackAddMoney},
    {21, 220, PlatformNotify::kCallbackAddRou},
    {22, 350, PlatformNotify::kCallbackAddMoney},
    {23, 390, nullptr},
};

// The pointer refers to the static table and stays valid; null means no such pack.
const DiamondPack* packByCode(int code) {
    for (const DiamondPack& p : kPacks)
        if (p.code == code) return &p;
    return nullptr;
}

const DiamondPack* packByDiamonds(int diamonds) {
    for (const DiamondPack& p : kPacks)
        if (p.diamonds == diamonds) return &p;
    return nullptr;
}

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

// The platform calls from its own thread; the profile and the notifications
// belong to the main thread.
void onMainThread(std::function<void()> fn) {
    eng::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(fn));
}

// An amount of 220 posts callback_addRou, sends code 21 and adds 220 to coin. An amount outside
// the table, such as 100, is still credited, with code 0 and no first notice.
void creditDiamonds(int amount) {
    const DiamondPack* pack = packByDiamonds(amount);
    if (pack && pack->notice) post(pack->notice);
    const int code = pack ? pack->code : 0;
    RequestWorker::start([code] { sendBuyCoin(code); });
    User* user = GameGlobal::getInstance()->user;
    user->setCoin(user->getCoin() + amount);
    // Set before the last notification, so that its listeners can read this purchase's amount.
    user->setBuyCoin(amount);
    post(PlatformNotify::kGameoverBuyZs);
}

// Code 22 sets buyCoin to 350; an unknown code sets it to 0 and still posts the closing
// notification. The coin balance is not touched.
void announcePack(int code) {
    const DiamondPack* pack = packByCode(code);
    if (pack && pack->notice) post(pack->notice);
    GameGlobal::getInstance()->user->setBuyCoin(pack ? pack->diamonds : 0);
    post(PlatformNotify::kGameoverBuyZs);
}

}  // namespace

namespace Buy {

int diamondsOfPack(int code) {
    const DiamondPack* p = packByCode(code);
    return p ? p->diamonds : 0;
}

int packOfDiamonds(int amount) {
    const DiamondPack* p = packByDiamonds(amount);
    return p ? p->code : 0;
}

void getUID(const std::string& uid) {
    // Captured by value, because the caller's string may be gone when the function runs. An empty
    // id keeps the stored one.
    onMainThread([uid] {
        if (!uid.empty()) GameGlobal::getInstance()->user->setJdUID(uid);
    });
}

void BuyShuiTong() {
    // Goes through the main thread first, so the request starts in turn with the other callbacks'
    // effects.
    onMainThread([] { RequestWorker::start([] { sendBuyGoosShuiTong(); }); });
}

void BuyLiBao() {
    onMainThread([] { RequestWorker::start([] { sendBuyGoosLibao(); }); });
}

void BuyZs(int type) {
    onMainThread([type] {
        // 60 is still read as a pack code, 61 as an amount. Zero and negative values take the pack
        // branch as unknown codes.
        if (type > kLargestPackCode)
            creditDiamonds(type);
        else
            announcePack(type);
    });
}

}  // namespace Buy

// The exported names: nothing may unwind through them into a C caller.
extern "C" {

void Java_com_vuq_lumba_Buy_getUID(const char* uid) noexcept {
    try {
        // Null is replaced first, since a std::string must not be built from a null pointer. The
        // catch covers only the queueing; the queued function runs later on the main thread,
        // outside this try.
        Buy::getUID(uid ? uid : "");
    } catch (const std::exception& e) {
        eng::logWarning("Buy_getUID: %s", e.what());
    }
}

void Java_com_vuq_lumba_Buy_BuyShuiTong() noexcept {
    try {
        Buy::BuyShuiTong();
    } catch (const std::exception& e) {
        eng::logWarning("Buy_BuyShuiTong: %s", e.what());
    }
}

void Java_com_vuq_lumba_Buy_BuyLiBao() noexcept {
    try {
        Buy::BuyLiBao();
    } catch (const std::exception& e) {
        eng::logWarning("Buy_BuyLiBao: %s", e.what());
    }
}

void Java_com_vuq_lumba_Buy_BuyZs(int type) noexcept {
    try {
        Buy::BuyZs(type);
    } catch (const std::exception& e) {
        eng::logWarning("Buy_BuyZs: %s", e.what());
    }
}

}  // extern "C"
