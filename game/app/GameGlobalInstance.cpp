// GameGlobal is declared in core/, below every folder that uses it, but it
// holds the server client and the audio front end, which lie above core/.
// So it is assembled here, in app/, the one folder that may use them all.

#include "game/audio/Music.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"

GameGlobal* GameGlobal::getInstance() {
    static GameGlobal* instance = new GameGlobal();
    return instance;
}

GameGlobal::GameGlobal() {
    init();
    initShopList();
    user = new User();
    music = Music::getInstance();
    music->retain();
    net = new HttpNet();
    liBaoInfos = LiBaoInfo::getLiBaos();
    shopInfos.clear();
    rankInfos.clear();
    isRank = false;
    imei.clear();
    addSpeedS = 0.f;
    rankcd = 0;
    rankcountdown = 1800;
}

GameGlobal::~GameGlobal() {
    if (user) user->release();
    if (net) net->release();
    if (music) music->release();
}
