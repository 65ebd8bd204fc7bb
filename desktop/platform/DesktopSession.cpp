#include "desktop/platform/DesktopSession.h"

#include <filesystem>
#include <stdexcept>

#include "desktop/platform/DesktopDialogs.h"
#include "desktop/platform/DesktopPlatform.h"
#include "desktop/platform/InstallValues.h"
#include "desktop/platform/PaymentSandbox.h"
#include "engine/base/Log.h"
#include "game/app/GameGlobal.h"
#include "game/net/HttpNet.h"
#include "game/platform/Platform.h"
#include "server/embedded/EmbeddedServer.h"

namespace desktop {
namespace {

// Runs the session's hook before the game's own launch.
class SessionDelegate : public eng::AppDelegate {
public:
    SessionDelegate(DesktopSession& s, std::unique_ptr<eng::AppDelegate> g)
        : session(s), game(std::move(g)) {}
    bool applicationDidFinishLaunching() override {
        session.attachToGame();
        return game->applicationDidFinishLaunching();
    }
    void applicationDidEnterBackground() override { game->applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { game->applicationWillEnterForeground(); }

private:
    DesktopSession& session;
    std::unique_ptr<eng::AppDelegate> game;
};

bool isHttpUrl(const std::string& url) {
    return (url.rfind("http://", 0) == 0 && url.size() > 7) ||
           (url.rfind("https://", 0) == 0 && url.size() > 8);
}

}  // namespace

DesktopSession::DesktopSession(DesktopDialogs d) : dialogs(std::move(d)) {}

DesktopSession::~DesktopSession() {
    stop();
}

bool DesktopSession::start(const std::string& dataDir, const std::string& serverUrl,
                           std::string& error) {
    if (!serverUrl.empty() && !isHttpUrl(serverUrl)) {
        error = "--server needs an http:// or https:// URL, not \"" + serverUrl + "\"";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir)) {
        error = "cannot create the data folder " + dataDir + (ec ? ": " + ec.message() : "");
        return false;
    }
    std::string why;
    std::optional<std::string> id = loadOrCreateDeviceId(dataDir, why);
    if (!id) {
        error = "cannot keep the device id in the data folder " + dataDir + ": " + why;
        return false;
    }
    std::optional<std::string> secret = loadOrCreatePaymentSecret(dataDir, why);
    if (!secret) {
        error = "cannot keep the payment secret in the data folder " + dataDir + ": " + why;
        return false;
    }
    device = *id;
    eng::logNotice("lumba: player data in %s", dataDir.c_str());

    if (serverUrl.empty()) {
        lumba::server::ServerOptions options;
        options.host = "127.0.0.1";
        options.port = 0;
        options.database = "sqlite:" + (std::filesystem::path(dataDir) / kDatabaseFile).string();
        options.settings.paymentSecret = *secret;
        // One player on loopback: a couple of I/O threads and database
        // connections serve it; the server's defaults are sized for many.
        options.limits.ioThreads = 2;
        options.dbPoolSize = 2;
        auto embedded = std::make_unique<lumba::server::EmbeddedServer>(std::move(options));
        try {
            embedded->start();
        } catch (const std::exception& e) {
            error = std::string("the game server could not start: ") + e.what();
            return false;
        }
        baseUrl = embedded->baseUrl();
        server = std::move(embedded);
        eng::logNotice("lumba: game server at %s", baseUrl.c_str());
    } else {
        baseUrl = serverUrl.back() == '/' ? serverUrl : serverUrl + "/";
    }
    sandbox = std::make_unique<PaymentSandbox>(baseUrl, *secret, dialogs);
    platform = std::make_unique<DesktopPlatform>(device, *sandbox, dialogs);
    return true;
}

void DesktopSession::attachToGame() {
    GameGlobal::getInstance()->net->setBaseUrl(baseUrl);
    if (platform) Platform::install(platform.get());
}

std::unique_ptr<eng::AppDelegate> DesktopSession::wrap(std::unique_ptr<eng::AppDelegate> game) {
    return std::make_unique<SessionDelegate>(*this, std::move(game));
}

void DesktopSession::stop() {
    if (platform && Platform::get() == platform.get()) Platform::install(nullptr);
    if (server) {
        server->stop();
        server.reset();
    }
}

}  // namespace desktop
