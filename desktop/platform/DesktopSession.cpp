/*
 * Brings up what the game needs before the engine runs and takes it down afterwards. start()
 * checks the server URL, then the data folder, loads the two install values, sets up or picks a
 * server, and finally builds the sandbox and the platform. A step that the later ones depend on
 * returns false with a message when it fails. The game sees none of this until attachToGame(),
 * which SessionDelegate runs at launch; repair notices wait in the session until then.
 */
#include "desktop/platform/DesktopSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "desktop/platform/DesktopDialogs.h"
#include "desktop/platform/DesktopPlatform.h"
#include "desktop/platform/InstallValues.h"
#include "desktop/platform/PaymentSandbox.h"
#include "engine/base/Log.h"
#include "game/core/GameGlobal.h"
#include "game/core/StartNotices.h"
#include "game/net/HttpNet.h"
#include "game/platform/Platform.h"
#include "server/embedded/EmbeddedServer.h"
#include "server/storage/SqliteFile.h"

namespace desktop {
namespace {

// Runs the session's hook before the game's own launch.
class SessionDelegate : public eng::AppDelegate {
public:
    SessionDelegate(DesktopSession& s, std::unique_ptr<eng::AppDelegate> g)
        : session(s), game(std::move(g)) {}
    bool applicationDidFinishLaunching() override {
        // Comes first so that the game's own launch code already finds the server URL and the
        // platform set.
        session.attachToGame();
        return game->applicationDidFinishLaunching();
    }
    void applicationDidEnterBackground() override { game->applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { game->applicationWillEnterForeground(); }

private:
    // Held by reference, so the session must outlive the delegate that wrap() returns.
    DesktopSession& session;
    std::unique_ptr<eng::AppDelegate> game;
};

// Whether a file can be created, written and removed in `dir`; the reason
// when not (a read-only folder or file system, a full disk).
bool canWriteIn(const std::string& dir, std::string& why) {
    const std::string probe = (std::filesystem::path(dir) / ".lumba-write-check").string();
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, so the probe cannot
    // truncate a file elsewhere.
    const int fd =
        ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // fsync pushes the byte out to the disk, because a write may succeed into the cache and the
    // disk's error show up only then.
    const bool wrote = ::write(fd, "x", 1) == 1 && ::fsync(fd) == 0;
    // The reason is taken before close and unlink, which may overwrite errno.
    if (!wrote) why = std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return wrote;
}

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
                           std::string& error, bool withServer) {
    // Checked before anything touches the disk, so a mistyped URL leaves no folder or files
    // behind.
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
    if (!canWriteIn(dataDir, why)) {
        error =
            "数据文件夹 " + dataDir + " 无法写入(" + why +
            "),游戏无法保存账号和进度。请检查它的权限和磁盘空间,或用 --data-dir 指定另一个文件夹。";
        return false;
    }
    // Both install values are loaded in every mode, since the sandbox and the platform built at
    // the end take them even without an embedded server.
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

    if (!withServer) {
        baseUrl.clear();
    } else if (serverUrl.empty()) {
        lumba::server::ServerOptions options;
        options.host = "127.0.0.1";
        // Port 0 lets the system pick a free port, so the address is known only after the server
        // has started and is read back from baseUrl() below.
        options.port = 0;
        const std::string dbPath = (std::filesystem::path(dataDir) / kDatabaseFile).string();
        // Has to run before the server opens the file, because a damaged database is moved away or
        // replaced here.
        if (!repairDatabase(dbPath, error)) return false;
        options.database = "sqlite:" + dbPath;
        options.settings.paymentSecret = *secret;
        // One player on loopback: a couple of I/O threads and database
        // connections serve it; the server's defaults are sized for many.
        options.limits.ioThreads = 2;
        options.dbPoolSize = 2;
        // Kept in a local until it has started, so an exception leaves `server` as it was.
        auto embedded = std::make_unique<lumba::server::EmbeddedServer>(std::move(options));
        try {
            embedded->start();
        } catch (const std::exception& e) {
            error = std::string("the game server could not start: ") + e.what();
            return false;
        }
        baseUrl = embedded->baseUrl();
        server = std::move(embedded);
        // The database opened and migrated: it is sound, so it is the copy to
        // fall back on next time.
        if (!lumba::server::storage::sqlite_file::backUp(dbPath, dbPath + kBackupSuffix, why))
            eng::logWarning("lumba: no backup of the database: %s", why.c_str());
        eng::logNotice("lumba: game server at %s", baseUrl.c_str());
    } else {
        baseUrl = serverUrl.back() == '/' ? serverUrl : serverUrl + "/";
    }
    // The sandbox is built before the platform, which keeps a reference to it, and after the
    // branches above, because it takes its own copy of baseUrl.
    sandbox = std::make_unique<PaymentSandbox>(baseUrl, *secret, dialogs);
    platform = std::make_unique<DesktopPlatform>(device, *sandbox, dialogs);
    return true;
}

// Returns true when the server may go on to open dbPath: the file was not found damaged, was
// restored, or was moved away so that a new one can be made. A damaged file that cannot be moved
// stops the start, which keeps it from being overwritten.
bool DesktopSession::repairDatabase(const std::string& dbPath, std::string& error) {
    namespace sf = lumba::server::storage::sqlite_file;
    const sf::Check found = sf::check(dbPath);
    if (found.state != sf::State::Damaged) return true;
    eng::logWarning("lumba: the database %s is damaged: %s", dbPath.c_str(), found.problem.c_str());
    std::string why;
    const std::string kept = sf::moveAside(dbPath, why);
    if (kept.empty()) {
        error = "存档数据库 " + dbPath + " 已损坏(" + found.problem + "),也无法移开(" + why +
                ")。请检查数据文件夹的权限。";
        return false;
    }
    std::string notice = "存档数据库已损坏(" + found.problem + "),原文件已另存为 " + kept + "。";
    const std::string backup = dbPath + kBackupSuffix;
    // The backup is checked before use, so a damaged copy is not put in place. If that check
    // fails, restore() does not run and the player starts with a new database.
    if (sf::check(backup).state == sf::State::Sound && sf::restore(backup, dbPath, why)) {
        notice += "已从上次成功启动时的备份恢复,之后的进度未能保留。";
    } else {
        if (!why.empty()) eng::logWarning("lumba: %s", why.c_str());
        notice += "没有可用的备份,已新建存档,原来的账号无法登录。";
    }
    eng::logWarning("lumba: %s", notice.c_str());
    notices.push_back(notice);
    return true;
}

void DesktopSession::attachToGame() {
    // Clearing the list after the hand-over keeps a second call from showing the same notices
    // twice; startNotices() is empty from then on.
    for (const std::string& n : notices) StartNotices::add(n);
    notices.clear();
    GameGlobal::getInstance()->net->setBaseUrl(baseUrl);
    if (platform) Platform::install(platform.get());
}

std::unique_ptr<eng::AppDelegate> DesktopSession::wrap(std::unique_ptr<eng::AppDelegate> game) {
    return std::make_unique<SessionDelegate>(*this, std::move(game));
}

void DesktopSession::stop() {
    // Uninstalls only this session's platform; one that something else installed later stays.
    if (platform && Platform::get() == platform.get()) Platform::install(nullptr);
    // Resetting the pointer lets the destructor call stop() again after an explicit call without
    // stopping the server twice.
    if (server) {
        server->stop();
        server.reset();
    }
}

}  // namespace desktop
