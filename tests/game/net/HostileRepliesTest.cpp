// Replies an attacker on the plain-HTTP path could send: secrets long enough
// to break a backtracking matcher, and numbers outside what the game's types
// hold. Each must be handled (or refused like a failed request) without
// undefined behaviour, and no secret may reach the log.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/game/net/NetTestSupport.h"

namespace {

class HostileRepliesTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        previousSink = eng::setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        eng::setLogSink(previousSink);
        NetTest::TearDown();
    }
    eng::LogSink previousSink;
    std::string logged;
};

TEST_F(HostileRepliesTest, LongSecretsAreHandledAndNeverLogged) {
    const std::string secret = "S" + std::string(60 * 1024, 'x') + "\\\"tail";
    struct Case {
        const char* tag;
        std::string body;
        std::vector<std::string> posts;
    };
    const Case cases[] = {
        {"Login", R"({"ret":0,"data":{"uid":9,"skey":")" + secret + R"("}})", {"loginsuccess"}},
        {"Login", R"({"ret":101,"desc":"x","password" : ")" + secret + R"("})", {"loginerror"}},
        {"AutoRegister",
         R"({"ret":0,"data":{"uid":3,"user":"g3","password":")" + secret + R"("}})",
         {"autoregister"}},
        // Cut off inside the secret: not JSON, so a failed request; the log
        // still shows none of it.
        {"Register", R"({"ret":0,"data":{"password":")" + secret, {"loginerror"}},
    };
    for (const Case& c : cases) {
        posted.clear();
        logged.clear();
        reply(c.tag, c.body);
        EXPECT_EQ(posted, c.posts) << c.tag;
        EXPECT_EQ(logged.find(std::string(64, 'x')), std::string::npos) << c.tag;
        EXPECT_NE(logged.find("\"***"), std::string::npos) << c.tag;
    }
    EXPECT_EQ(u->getSkey(), secret.substr(0, secret.size() - 6) + "\"tail");
}

TEST_F(HostileRepliesTest, RequestsWithLongSecretsAreLoggedMasked) {
    const std::string key(60 * 1024, 'k');
    logged.clear();
    g->net->request("Rank?uid=1&skey=" + key, "Rank");
    EXPECT_EQ(logged.find("kkkk"), std::string::npos);
    EXPECT_NE(logged.find("Rank?uid=1&skey=***"), std::string::npos);
}

TEST_F(HostileRepliesTest, MaskingCoversEveryFormOfTheSecret) {
    const std::pair<const char*, const char*> cases[] = {
        {"password=p&skey=k&imei=i", "password=***&skey=***&imei=***"},
        {"x?myskey=k&skey=", "x?myskey=k&skey=***"},
        {R"({"skey" :	"a\\"})", R"({"skey" :	"***"})"},
        {R"({"password":"open)", R"({"password":"***)"},
        {R"({"skey":5,"password":"p"})", R"({"skey":5,"password":"***"})"},
        {R"({"desc":"skey=no","user":"u"})", R"({"desc":"skey=no","user":"u"})"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(HttpNet::redact(in), out) << in;
}

}  // namespace
