/*
 * Runs the game's network code against a server started inside the test process, so that a test
 * can compare what the client holds with what the database holds. SetUp starts the server and
 * points the shared GameGlobal at it; logIn then makes a player on the server and signs in through
 * the client's ordinary request. Waiting works by counts: a test notes `finished(tag)`, sends, and
 * steps until the count has grown. The server* helpers read the server's side for the player that
 * logIn stored, so they need it to have run.
 */
#include "tests/game/net/LiveServerFixture.h"

#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"
#include "game/core/GameGlobal.h"
#include "game/data/SecretStore.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/data/UserUtils.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RunTicket.h"

using lumba::server::test::Backend;
using lumba::server::test::ServerHarness;

void LiveServerFixture::SetUp() {
    ScreenFixture::SetUp();
    // A skip in the base class only returns from its own SetUp, so it has to be checked here
    // before a server is started.
    if (IsSkipped()) return;
    SecretStore::getInstance()->setPath((data / "account.json").string());
    // The same port after a restart, so the client finds the server again.
    server = std::make_unique<ServerHarness>(Backend::Sqlite, [this](auto& o) {
        o.port = port;
        // Runs after the port is set, so a derived test's changes to the options come last.
        tweakServer(o);
    });
    port = server->port();
    GameGlobal* g = GameGlobal::getInstance();
    g->net->setTransport(nullptr);
    g->net->setBaseUrl("http://127.0.0.1:" + std::to_string(port) + "/");
    // GameGlobal outlives a test, so the session and error code of the previous one are cleared.
    g->user->setUid(0);
    g->user->setSkey("");
    g->serverCode = 0;
    RunTicket::current().reset();
}

void LiveServerFixture::TearDown() {
    // With no server, SetUp stopped early and there is only the base class to clean up.
    if (!server) {
        ScreenFixture::TearDown();
        return;
    }
    GameGlobal* g = GameGlobal::getInstance();
    // The timers stop before the client is destroyed, so they cannot start a request during the
    // teardown.
    g->stopBeat();
    g->closeTime();
    g->stopRank();
    // Replies still on their way are dropped with the client.
    eng::HttpClient::destroyInstance();
    RunTicket::current().reset();
    g->net->setBaseUrl(HttpNet::kDefaultBaseUrl);
    ScreenFixture::TearDown();
    SecretStore::destroyInstance();
    // The server goes last, after the client and everything that could still call it.
    server.reset();
}

// The ASSERTs return from this helper only; a calling test goes on after a failure unless it
// checks for one.
void LiveServerFixture::logIn(bool keepTimers) {
    player = server->newPlayer();
    ASSERT_GT(player.uid, 0);
    UserUtils::setStringKeyForValue(StorageKeys::kUser, player.user);
    UserUtils::setStringKeyForValue(StorageKeys::kPassword, player.password);
    GameGlobal* g = GameGlobal::getInstance();
    // A fresh start: the login fills the lists (the local stand-in profile goes).
    g->user->init();
    g->dayShopInfos.clear();
    const int before = finished(Endpoint::kLogin);
    g->net->request(NetRequests::login(player.user, player.password, "device-1"), Endpoint::kLogin);
    ASSERT_TRUE(waitFinished(Endpoint::kLogin, before));
    ASSERT_EQ(outcomeCode(Endpoint::kLogin), 0) << g->net->outcome(Endpoint::kLogin).message;
    ASSERT_EQ(g->user->getUid(), player.uid);
    // The login gave out a new key that replaces the one newPlayer returned, so the stored player
    // is brought up to date.
    player.skey = g->user->getSkey();
    // A successful login starts the timers. They are stopped by default so that no request of
    // theirs mixes with those a test counts.
    if (!keepTimers) {
        g->stopBeat();
        g->closeTime();
        g->stopRank();
    }
}

// `before` must be read before sending. With 2 finished earlier, the wait ends at 3; read too
// late, the count could already include the reply, and the wait would be for one more.
bool LiveServerFixture::waitFinished(const char* tag, int before) {
    return stepUntil([&] { return finished(tag) > before; });
}

int LiveServerFixture::finished(const char* tag) {
    return GameGlobal::getInstance()->net->finished(tag);
}

int LiveServerFixture::outcomeCode(const char* tag) {
    return GameGlobal::getInstance()->net->outcome(tag).code;
}

void LiveServerFixture::placeLayer(eng::Layer* layer) {
    ASSERT_NE(layer, nullptr);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    runScene(scene);
}

// The player's uid is passed as the query's parameter, so a statement can write `?` for it.
int64_t LiveServerFixture::serverInt(const std::string& sql) const {
    return server->scalar(sql, {player.uid});
}

int64_t LiveServerFixture::serverCoin() const {
    return serverInt("SELECT coin FROM users WHERE uid = ?");
}

int64_t LiveServerFixture::serverMoney() const {
    return serverInt("SELECT money FROM users WHERE uid = ?");
}

int64_t LiveServerFixture::serverMeat() const {
    // The meat after the refills due now, as the server answers Countdown.
    // Asked with the client's own session (the test's login key was replaced).
    User* u = GameGlobal::getInstance()->user;
    lumba::server::test::HttpResult r =
        server->get("Countdown?uid=" + std::to_string(u->getUid()) + "&skey=" + u->getSkey());
    // A refused request gives -1, so the comparison in the test fails instead of this reading a
    // field that is not there.
    return r.ret() == 0 ? r.data()["meat"].get<int64_t>() : -1;
}
