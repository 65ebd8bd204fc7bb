#pragma once
// Everything the desktop game has besides the engine: the player's data
// folder, the per-install values, the game server (the embedded one on a
// loopback port with its SQLite file in the data folder, unless a server URL
// is given) and the desktop platform layer.
//
//   DesktopSession session;
//   if (!session.start(dataDir, serverUrl, error)) { print error; exit 1; }
//   delegate = session.wrap(std::move(gameDelegate));   // installs at launch
//   ... run the engine, shut it down ...
//   // ~DesktopSession: uninstalls the platform, stops the embedded server
//
// The session must outlive the engine (its HTTP client and scenes call back
// into the payment sandbox). Main thread.

#include <memory>
#include <string>
#include <vector>

#include "desktop/platform/DesktopDialogs.h"
#include "engine/app/Application.h"

namespace lumba::server {
class EmbeddedServer;
}

namespace desktop {

class DesktopPlatform;
class PaymentSandbox;

class DesktopSession {
public:
    /// The embedded server's database inside the data folder.
    static constexpr const char* kDatabaseFile = "lumba.db";
    /// Beside it: a copy made at every start that opened it, restored when
    /// the database is found damaged.
    static constexpr const char* kBackupSuffix = ".backup";

    /// `dialogs`: how the platform asks the player (the engine's modal dialogs).
    explicit DesktopSession(DesktopDialogs dialogs = DesktopDialogs::engine());
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    /// Creates `dataDir` when missing, checks that it can be written, loads or
    /// makes the device id and the payment secret, and with an empty
    /// `serverUrl` starts the embedded server on 127.0.0.1 (an ephemeral
    /// port). A damaged database is moved aside (kept whole) and the last
    /// backup restored (else a fresh one is made); the player is told at the
    /// login screen (StartNotices). False, with a message for the player in
    /// `error`, when any of it fails (e.g. the folder is not writable).
    /// `withServer` false: no server at all (no embedded one, no URL), for
    /// a program that must not reach one (a replay being watched).
    bool start(const std::string& dataDir, const std::string& serverUrl, std::string& error,
               bool withServer = true);

    /// The game server's base URL, ending in "/".
    const std::string& serverBaseUrl() const { return baseUrl; }
    bool hasEmbeddedServer() const { return server != nullptr; }
    /// The device id (for tests; never log it).
    const std::string& deviceId() const { return device; }

    /// Points the game's server client at the server and installs the desktop
    /// platform. Call once the engine has launched (content paths set).
    void attachToGame();
    /// `game` with attachToGame() run first thing in its launch.
    std::unique_ptr<eng::AppDelegate> wrap(std::unique_ptr<eng::AppDelegate> game);

    /// Uninstalls the platform and stops the embedded server (the destructor does it too).
    void stop();

    /// What start() repaired, for the player (handed to the game by attachToGame()).
    const std::vector<std::string>& startNotices() const { return notices; }

private:
    bool repairDatabase(const std::string& dbPath, std::string& error);

    DesktopDialogs dialogs;
    std::unique_ptr<lumba::server::EmbeddedServer> server;
    std::unique_ptr<PaymentSandbox> sandbox;
    std::unique_ptr<DesktopPlatform> platform;
    std::string baseUrl;
    std::string device;
    std::vector<std::string> notices;
};

}  // namespace desktop
