// GameGlobal's calls into the platform layer (see Platform.h). Each does
// nothing when no platform is installed. Main thread.
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/platform/Platform.h"

void GameGlobal::getJD_UID() {
    Platform* p = Platform::get();
    if (!p) return;
    std::string uid = p->getUID();
    // An empty answer keeps the jdUID already stored.
    if (!uid.empty()) user->setJdUID(std::move(uid));
}

void GameGlobal::getIMEI_Android() {
    // Unlike the user id, an empty answer is stored too and replaces the previous value.
    if (Platform* p = Platform::get()) imei = p->getIMEI();
}

void GameGlobal::IsShowMoreGame() {
    if (Platform* p = Platform::get()) user->setIsShowMore(p->showMore());
}

void GameGlobal::showMoreGame() {
    if (Platform* p = Platform::get()) p->moreGame();
}

void GameGlobal::getJD_exit() {
    if (Platform* p = Platform::get()) p->exit();
}

// Price and number change places on the way: buy(20, 1, 600) reaches the platform with price 600
// before number 1. Both are ints, so the compiler would not notice a mix-up.
void GameGlobal::buy(int good_id, int number, int price) {
    if (Platform* p = Platform::get())
        p->buy(user->getUid(), good_id, user->getSkey(), price, number);
}

void GameGlobal::fengxiang(const std::string& text, int a, int b) {
    if (Platform* p = Platform::get()) p->fenxiang(text, a, b);
}
