#pragma once
// The game's own code against a real game server: the screens on the
// generated content (ScreenFixture), with GameGlobal's server client talking
// HTTP to a server on a loopback port whose clock the test moves (SQLite in
// a fresh file). The player logs in through the client; replies arrive as the
// engine steps its frames.

#include <functional>
#include <memory>
#include <string>

#include "tests/game/screens/ScreenFixture.h"
#include "tests/server/support/ServerHarness.h"

namespace eng {
class Layer;
}

class LiveServerFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Changes the server's options before it starts (a test's own settings).
    virtual void tweakServer(lumba::server::ServerOptions& /*options*/) {}

    /// A new account on the server, saved on the device as the login screen
    /// would, and logged in through the client (the background timers are
    /// stopped again unless `keepTimers`).
    void logIn(bool keepTimers = false);
    /// Steps frames until the client has finished one more request with this
    /// tag than `before` (false after 20 s).
    bool waitFinished(const char* tag, int before);
    /// How many requests with this tag the client has finished.
    static int finished(const char* tag);
    /// The last outcome's code of this tag.
    static int outcomeCode(const char* tag);
    /// Puts `layer` into a new running scene.
    template <class T>
    T* place(T* layer) {
        placeLayer(layer);
        return layer;
    }
    void placeLayer(eng::Layer* layer);

    int64_t serverInt(const std::string& sql) const;
    int64_t serverCoin() const;
    int64_t serverMoney() const;
    int64_t serverMeat() const;

    std::unique_ptr<lumba::server::test::ServerHarness> server;
    lumba::server::test::Player player;
    uint16_t port = 0;  ///< kept across a server restart
};
