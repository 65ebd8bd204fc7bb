/*
 * Turns each purchase call into one request on GameGlobal's net, with the uid and skey the profile
 * holds at that moment. Both net and user must be set before any call. The ordinary and the
 * pending variant of a purchase carry the same endpoint tag, so their replies come back under one
 * tag and only the query tells the requests apart.
 */
#include "game/net/PurchaseSenders.h"

#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"

namespace {
constexpr int kBucketGood = 3;
}

void sendBuyCoin(int good_id) {
    GameGlobal* g = GameGlobal::getInstance();
    g->net->request(NetRequests::buyCoin(g->user->getUid(), g->user->getSkey(), good_id),
                    Endpoint::kBuyCoin);
}

void sendBuyGoosShuiTong() {
    GameGlobal* g = GameGlobal::getInstance();
    g->net->request(NetRequests::exchangeGoods(g->user->getUid(), g->user->getSkey(), kBucketGood),
                    Endpoint::kExchangeGoods);
}

void sendBuyGoosLibao() {
    GameGlobal* g = GameGlobal::getInstance();
    g->net->request(NetRequests::giftPacks(g->user->getUid(), g->user->getSkey()),
                    Endpoint::kGiftPacks);
}

// Asks for the same good as sendBuyGoosShuiTong, but with pay=unpay, which marks a delivery still
// owed.
void sendBuyGoosShuiTong1() {
    GameGlobal* g = GameGlobal::getInstance();
    g->net->request(
        NetRequests::exchangeGoodsUnpaid(g->user->getUid(), g->user->getSkey(), kBucketGood),
        Endpoint::kExchangeGoods);
}

void sendBuyGoosLibao1() {
    GameGlobal* g = GameGlobal::getInstance();
    g->net->request(NetRequests::giftPacksUnpaid(g->user->getUid(), g->user->getSkey()),
                    Endpoint::kGiftPacks);
}

void sendBuyCoin1() {
    GameGlobal* g = GameGlobal::getInstance();
    g->net->request(NetRequests::buyCoinUnpaid(g->user->getUid(), g->user->getSkey()),
                    Endpoint::kBuyCoin);
}
