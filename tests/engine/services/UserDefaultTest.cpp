/*
 * Checks that the key-value store keeps typed values in its file across restarts, and that broken
 * files or a killed process don't leave it unusable. A restart is imitated by reopen(), which
 * destroys the shared instance and points a new one at the same file, so whatever is read
 * afterwards came from disk. Some tests write the file or its ".tmp" neighbour directly to set up
 * damage. The last test uses a real child process and kills it in the middle of its writes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/services/UserDefault.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() /
              ("lumba-kv-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "UserDefault.json").string();
        setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        // The store goes before its folder is deleted, and while the log sink still points at this
        // fixture.
        UserDefault::destroyInstance();
        setLogSink(nullptr);
        fs::remove_all(dir);
    }
    // Pointers from an earlier call are dead after this, so callers must take the one returned.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        UserDefault* ud = UserDefault::getInstance();
        ud->setPath(file);
        return ud;
    }
    // Goes around the store to put raw bytes in place, replacing what the file held.
    static void writeText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path dir;
    std::string file;
    std::string logged;
};

TEST_F(UserDefaultTest, TypedValuesPersistAcrossReopen) {
    UserDefault* ud = reopen();
    EXPECT_FALSE(ud->getBoolForKey("isOff"));
    EXPECT_TRUE(ud->getBoolForKey("isOff", true));
    EXPECT_EQ(ud->getIntegerForKey("uid"), 0);
    EXPECT_EQ(ud->getStringForKey("user"), "");
    ud->setBoolForKey("isOff", true);
    ud->setIntegerForKey("uid", 123456);
    ud->setFloatForKey("vol", 0.25f);
    ud->setStringForKey("user", "玩家 \"one\"\n");
    ud->setIntegerForKey("neg", -7);

    ud = reopen();
    EXPECT_TRUE(ud->getBoolForKey("isOff"));
    EXPECT_EQ(ud->getIntegerForKey("uid"), 123456);
    EXPECT_FLOAT_EQ(ud->getFloatForKey("vol"), 0.25f);
    EXPECT_EQ(ud->getStringForKey("user"), "玩家 \"one\"\n");
    EXPECT_EQ(ud->getIntegerForKey("neg"), -7);
    // Wrong type reads as the default.
    EXPECT_EQ(ud->getIntegerForKey("user", 9), 9);
    // A stored integer is not turned into text; the default comes back.
    EXPECT_EQ(ud->getStringForKey("uid", "d"), "d");

    ud->deleteValueForKey("uid");
    ud = reopen();
    EXPECT_FALSE(ud->hasKey("uid"));
    EXPECT_TRUE(ud->hasKey("user"));
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(UserDefaultTest, LeftoverPartialTempFileIsIgnored) {
    UserDefault* ud = reopen();
    ud->setIntegerForKey("xsyd", 1);
    // A write that was killed before its rename: a half-written temp file.
    writeText(file + ".tmp",
              "{\"format\":\"lumba-kv\",\"version\":1,\"values\":{\"xsyd\":{\"t\":\"i\",\"v\":2");
    // The temporary file claims 2 for "xsyd" and the real file holds 1, so reading 1 shows which
    // was loaded. Reopening also clears the leftover away.
    ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("xsyd"), 1);
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(UserDefaultTest, CorruptOrTruncatedFileIsLoggedBackedUpAndEmpty) {
    // The last case is valid JSON whose entry is marked "i" but holds a string, so the values are
    // checked as well as the syntax.
    const std::string cases[] = {
        "{\"format\":\"lumba-kv\",\"version\":1,\"values\":{\"a\":{\"t\":\"i\","
        "\"v\":1",          // truncated
        "\x01\x02garbage",  // noise
        "",                 // empty file
        "[1,2,3]",          // wrong shape
        "{\"format\":\"lumba-kv\",\"version\":1,\"values\":{\"a\":{\"t\":\"i\","
        "\"v\":\"x\"}}}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Drops the instance from the round before, so the damaged text is first seen by a new
        // one.
        UserDefault::destroyInstance();
        writeText(file, text);
        logged.clear();
        UserDefault* ud = reopen();
        EXPECT_FALSE(ud->hasKey("a"));
        EXPECT_NE(logged.find(file), std::string::npos) << logged;
        std::ifstream backup(file + ".corrupt", std::ios::binary);
        std::stringstream ss;
        ss << backup.rdbuf();
        // The backup must hold the exact bytes, including the empty file, so nothing is lost when
        // the store starts over.
        EXPECT_EQ(ss.str(), text);
        // The store works afterwards.
        ud->setIntegerForKey("a", 5);
        EXPECT_EQ(reopen()->getIntegerForKey("a"), 5);
        // The next round begins without the repaired file; its backup replaces the one from this
        // round.
        fs::remove(file);
    }
}

TEST_F(UserDefaultTest, KillDuringWritesNeverCorruptsTheFile) {
    // A child rewrites the store in a tight loop; it is killed at varying moments once its first
    // pair of values is written. Every time, the file left behind loads with complete values
    // from one of the last two writes: "blob" carries the number "n" had or has.
    const std::string big(4096, 'x');
    for (int round = 0; round < 8; ++round) {
        // Done before the fork so that the child builds its own instance instead of inheriting
        // one.
        UserDefault::destroyInstance();
        // The pipe lets the child say that its first pair is on disk, so the parent doesn't kill
        // it before there is anything to check.
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(started[0]);
            UserDefault* ud = UserDefault::getInstance();
            ud->setPath(file);
            // Has no end of its own: the child stays here until it is killed, and so never returns
            // into the test framework.
            for (int i = 0;; ++i) {
                ud->setIntegerForKey("n", i);
                ud->setStringForKey("blob", big + std::to_string(i));
                // Sent once, after both values of round 0 are set. If the parent can't be told,
                // the child exits without running any cleanup.
                if (i == 0 && ::write(started[1], "s", 1) != 1) ::_exit(1);
            }
        }
        ::close(started[1]);
        char c = 0;
        // Blocks until the child reports. The parent has closed its own write end, so a child that
        // dies early gives 0 here instead of a hang.
        ASSERT_EQ(::read(started[0], &c, 1), 1) << "the child never wrote";
        ::close(started[0]);
        ::usleep(static_cast<useconds_t>(1000 + round * 3000));
        ::kill(child, SIGKILL);
        // Waiting for the child to be gone means that nobody else is writing when the file is
        // reopened. The delay before the kill grows from 1 ms in round 0 to 1000 + 7 * 3000 =
        // 22000 microseconds in the last.
        int status = 0;
        ::waitpid(child, &status, 0);
        logged.clear();
        UserDefault* ud = reopen();
        EXPECT_EQ(logged.find("starting empty"), std::string::npos) << logged;
        const std::string blob = ud->getStringForKey("blob");
        // The number follows the 4096 filler characters, so a complete blob is longer than the
        // filler alone.
        ASSERT_GT(blob.size(), big.size()) << "round " << round;
        EXPECT_EQ(blob.substr(0, big.size()), big);
        const int n = ud->getIntegerForKey("n");
        const int inBlob = std::stoi(blob.substr(big.size()));
        // The child sets "n" first and "blob" second. Killed between the two with n at 5, it
        // leaves a blob ending in 4; killed after both, they agree.
        EXPECT_TRUE(inBlob == n || inBlob == n - 1) << "n " << n << ", blob " << inBlob;
    }
}

}  // namespace
}  // namespace eng
