// What the desktop session does with a data folder it finds broken: a
// damaged database (cut off, garbage, empty) is kept aside whole, the last
// backup is restored when there is one, and the player is told; a folder
// that cannot be written stops the start with a reason, which the program
// shows in its window.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/StartFailureDelegate.h"
#include "desktop/platform/DesktopSession.h"
#include "engine/app/Director.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/services/AtomicFile.h"
#include "engine/ui/ModalDialog.h"
#include "server/storage/Database.h"

namespace fs = std::filesystem;

namespace {

// The folder path holds the process id and the test name, so parallel runs stay apart. SetUp only
// clears it and doesn't create it: the sessions in startOnce() have to make the folder themselves.
class StartProblemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lumba_start_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        db = (dir / desktop::DesktopSession::kDatabaseFile).string();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Starts and stops a session; its start notices.
    std::vector<std::string> startOnce() {
        // The session is a local, so it is destroyed before the caller goes on. The tests then
        // damage or open the database file with no session running on it. The notices are returned
        // by value and outlive it.
        desktop::DesktopSession session(desktop::DesktopDialogs{});
        std::string error;
        EXPECT_TRUE(session.start(dir.string(), "", error)) << error;
        return session.startNotices();
    }
    // Counts the rows through a connection of its own, outside any session. The table must already
    // exist, so a session has to have started on this folder first.
    int64_t markers() {
        auto side = lumba::server::storage::openDatabase("sqlite:" + db, 1);
        int64_t n = 0;
        side->transact(lumba::server::storage::Database::Mode::Read,
                       [&](lumba::server::storage::Tx& tx) {
                           n = tx.queryOne("SELECT COUNT(*) FROM rank_claims")->i(0);
                       });
        return n;
    }
    // Writes one recognisable row that stands for the player's data; markers() later tells by it
    // whether a database was restored or made anew.
    void addMarker() {
        auto side = lumba::server::storage::openDatabase("sqlite:" + db, 1);
        side->transact(lumba::server::storage::Database::Mode::Write,
                       [](lumba::server::storage::Tx& tx) {
                           tx.exec("INSERT INTO rank_claims (uid, period) VALUES (7, 1)");
                       });
    }

    fs::path dir;
    std::string db;
};

TEST_F(StartProblemsTest, DamagedDatabaseIsKeptAsideAndTheBackupRestored) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    // Three kinds of damage: only the first third is left, the first 512 bytes are overwritten, or
    // nothing is left. Opening with ios::in as well keeps the rest of the file in the garbage
    // case; without it the stream would truncate the file to those 512 bytes.
    const Case cases[] = {
        {"cut off", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 3); }},
        {"garbage",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary | std::ios::in) << std::string(512, '\x5a');
         }},
        {"empty", [](const std::string& p) { fs::resize_file(p, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the previous case's ".damaged" copy. If it stayed, this case's copy would
        // get a numbered name and the checks below would read the old one.
        fs::remove_all(dir);
        EXPECT_TRUE(startOnce().empty());
        addMarker();
        // The order matters: the first start makes the database, the marker is added, and only
        // this second start copies it into the backup. Without it the restored database would hold
        // no marker.
        EXPECT_TRUE(startOnce().empty());  // this start's backup holds the marker

        c.damage(db);
        std::string damaged;
        // Taken before the next start, which moves the damaged file away, so that the kept copy
        // can be compared byte for byte.
        ASSERT_TRUE(eng::readWholeFile(db, damaged));
        const std::vector<std::string> notices = startOnce();
        ASSERT_EQ(notices.size(), 1u);
        // The single notice must say that the save database is damaged, where the damaged file was
        // put, and that the backup of the last successful start was restored.
        EXPECT_NE(notices[0].find("存档数据库已损坏"), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(db + ".damaged"), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("已从上次成功启动时的备份恢复"), std::string::npos) << notices[0];
        std::string kept;
        ASSERT_TRUE(eng::readWholeFile(db + ".damaged", kept));
        EXPECT_EQ(kept, damaged);
        // One row proves that the backup came back; a fresh database would count 0.
        EXPECT_EQ(markers(), 1);
    }
}

TEST_F(StartProblemsTest, WithoutABackupAFreshDatabaseIsMadeAndThePlayerTold) {
    EXPECT_TRUE(startOnce().empty());
    // With the backup gone there is nothing to restore from, so the next start has to make a new
    // database.
    fs::remove(db + desktop::DesktopSession::kBackupSuffix);
    fs::resize_file(db, 0);
    const std::vector<std::string> notices = startOnce();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("已新建存档"), std::string::npos) << notices[0];
    EXPECT_TRUE(fs::exists(db + ".damaged"));
    // The query succeeding shows that the new database has its tables, and 0 that no old rows came
    // along.
    EXPECT_EQ(markers(), 0);
    // A second damage does not replace the first kept copy.
    fs::resize_file(db, 0);
    startOnce();
    EXPECT_TRUE(fs::exists(db + ".damaged.2"));
}

// Whether this user can create a file in `folder` (root ignores modes).
bool canCreateIn(const fs::path& folder) {
    // Really creates a file, because mode bits don't tell what root or a read-only mount allows.
    // O_EXCL makes the open fail on an existing file, so the unlink removes only a probe made
    // here.
    const fs::path probe = folder / ".lumba-test-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

TEST_F(StartProblemsTest, AFolderThatCannotBeWrittenStopsTheStartWithTheReason) {
    fs::create_directories(dir);
    // Mode 0500: the folder can be listed and entered, but no file can be created in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // A read-only folder, or for root (who writes anywhere a mode forbids) a
    // read-only system folder.
    fs::path target = canCreateIn(dir) ? fs::path("/sys/kernel") : dir;
    // The skip leaves the test body at once, so the folder's permissions are given back before it.
    if (!fs::is_directory(target) || canCreateIn(target)) {
        fs::permissions(dir, fs::perms::owner_all);
        GTEST_SKIP() << "no folder this user cannot write";
    }
    desktop::DesktopSession session(desktop::DesktopDialogs{});
    std::string error;
    EXPECT_FALSE(session.start(target.string(), "", error));
    EXPECT_NE(error.find("数据文件夹 " + target.string() + " 无法写入"), std::string::npos)
        << error;
    // A start that failed must not leave a server running behind it.
    EXPECT_FALSE(session.hasEmbeddedServer());
    fs::permissions(dir, fs::perms::owner_all);
}

TEST(StartFailureWindow, ShowsTheReasonAndClosingItEndsTheProgram) {
    // Declared outside the block because the backend refers to it: the app is destroyed first,
    // then the engine is shut down, and the delegate goes last.
    auto delegate = desktop::createStartFailureDelegate("数据文件夹 /x 无法写入");
    {
        eng::AppConfig config;
        config.headless = true;
        config.mute = true;
        eng::HeadlessBackend app(*delegate, config);
        ASSERT_TRUE(app.launch());
        app.stepFrames(2);
        const std::vector<eng::ModalDialog*> shown = eng::getShownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->getTitle(), desktop::kStartFailureTitle);
        EXPECT_EQ(shown[0]->getText(), "数据文件夹 /x 无法写入");
        // Checked before the choice, so that the end seen one frame later can only come from
        // closing the dialog.
        EXPECT_FALSE(eng::Director::getInstance()->isEnded());
        shown[0]->choose(true);
        app.stepFrames(1);
        EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    }
    eng::Application::shutdownEngine();
}

}  // namespace
