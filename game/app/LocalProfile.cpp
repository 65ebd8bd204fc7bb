/*
 * Fills the shared user record with fixed starting values so that a run can be built without an
 * account. The user is reset first, then come the wallet, the selections, the lists and the stage
 * tables, and last the shop list and the sound switch.
 */
#include "game/app/LocalProfile.h"

#include "engine/services/UserDefault.h"
#include "game/core/GameGlobal.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/net/ReportQueue.h"

namespace LocalProfile {
namespace {
constexpr int kItems = 10;  ///< goods numbered 1 to 10
constexpr int kEachItem = 3;
constexpr int kStages[3] = {5, 6, 6};
}  // namespace

void fill() {
    GameGlobal* g = GameGlobal::getInstance();
    User* u = g->user;
    if (!u) return;
    u->init();
    // No account: nothing of such a run is kept for a server.
    ReportQueue::current().setEnabled(false);
    u->setUid(1);
    u->setNick("local");
    u->setMoney(100);
    u->setCoin(20);
    u->setMeat(5);
    u->setNow_use_role(1);
    u->setNow_use_pet(1);
    RoleInfo::setCurrentRole(1);
    PetInfo::setSelectPet(1);

    // These loops append to the user's lists, so whatever init() leaves in them stays.
    for (int id = 1; id <= 3; ++id) {
        RoleInfo r;
        r.setRole_ID(id);
        r.setServerLevel(1);
        r.setInitProty();
        u->roleList.push_back(r);
    }
    for (int id = 1; id <= PetInfo::kPetCount; ++id) {
        PetInfo p;
        p.setPet_id(id);
        p.setLevel(id == 1 ? 1 : 0);
        p.setOwned(id == 1);
        u->petList.push_back(p);
    }
    u->sortPet();
    for (int id = 1; id <= kItems; ++id) {
        ShopInfo s;
        s.setGood_id(id);
        s.setNumber(kEachItem);
        u->goodsList.push_back(s);
    }
    static constexpr const char* kKeys[3] = {"1", "2", "3"};
    for (int c = 0; c < 3; ++c) {
        std::vector<GkInfo> stages(static_cast<size_t>(kStages[c]));
        // Key "1" gets 5 stages with only the first switched on; "2" and "3" get 6 each, none
        // switched on.
        if (c == 0) stages[0].setIsOn(1);
        u->chapterStages[kKeys[c]] = stages;
    }
    g->initShopList();
    // A fresh login switches sound on (announce 0).
    auto* store = eng::UserDefault::getInstance();
    // Written only when absent, so a stored choice survives.
    if (!store->hasKey(StorageKeys::kIsOff)) store->setBoolForKey(StorageKeys::kIsOff, true);
}

}  // namespace LocalProfile
