// The reply handler: a Login reply filling the profile, the other endpoints'
// updates, error replies and malformed or failed replies.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/data/StorageKeys.h"
#include "game/data/UserUtils.h"
#include "tests/game/net/NetTestSupport.h"

namespace {

// Reads the whole recorded reply from the directory that the build passes in as
// LUMBA_NET_FIXTURES. A missing file gives an empty string and no error, so the caller has to
// check for that.
std::string loginFixture() {
    std::ifstream in(std::string(LUMBA_NET_FIXTURES) + "/login_reply.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using HttpNetTest = NetTest;

// Feeds one complete reply and checks each place it lands: the profile, the shop and day lists,
// the chapters, the static role, pet and stage selections, one notification and three timers.
TEST_F(HttpNetTest, LoginReplyFillsTheProfileAndStartsTheTimers) {
    // Set to false first, so the true read further down can only come from the reply.
    eng::UserDefault::getInstance()->setBoolForKey(StorageKeys::kIsOff, false);
    const std::string body = loginFixture();
    // Stops here when the fixture could not be read; otherwise every check below would fail for
    // that one reason.
    ASSERT_FALSE(body.empty());
    reply("Login", body);

    EXPECT_EQ(u->getIcon(), 1);  // head_id 0
    EXPECT_EQ(u->getNick(), "风中的豆比");
    EXPECT_EQ(u->getRank_Prize(), 2);
    EXPECT_EQ(u->getSex(), 1);
    EXPECT_EQ(u->getCoin(), 120);
    EXPECT_EQ(u->getMoney(), 5400);
    EXPECT_EQ(u->getSkey(), "9f2c4e7a1b");
    EXPECT_EQ(u->getUid(), 1001);
    EXPECT_EQ(u->getInitTime(), 300);
    EXPECT_EQ(u->getNextTime(), 42);
    EXPECT_EQ(g->getRankcountdown(), 1200);
    EXPECT_EQ(u->getMeat(), 3);
    EXPECT_EQ(u->getNow_use_role(), 2);
    EXPECT_EQ(RoleInfo::getCurrentRole(), 2);
    EXPECT_EQ(PetInfo::getSelectPet(), 6);
    EXPECT_EQ(u->getLsSroce(), 88000);
    // The default is the opposite of what is expected, so a key that was not stored fails the
    // check too.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey(StorageKeys::kIsOff, false));

    ASSERT_EQ(u->taskList.size(), 3u);
    EXPECT_EQ(u->taskList[1].getJudged_field(), "props");
    EXPECT_EQ(u->taskList[2].getSta_methods(), 1);
    EXPECT_EQ(u->taskList[0].getContent(), "跳跃100次");
    ASSERT_EQ(u->goodsList.size(), 3u);
    EXPECT_EQ(u->goodsList[1].getNumber(), 4);

    // The size checks are ASSERTs because the lines after them index into the lists, and an index
    // past the end would be undefined behaviour.
    ASSERT_EQ(g->shopInfos["prop"].size(), 3u);
    EXPECT_EQ(g->shopInfos["prop"][2].getPrice(), 650);  // "6.5" for good 3
    EXPECT_EQ(g->shopInfos["prop"][1].getPrice(), 200);
    EXPECT_EQ(g->shopInfos["money"].size(), 1u);
    // Asked with count() because operator[] would itself create the missing "meat" list.
    EXPECT_EQ(g->shopInfos.count("meat"), 0u);  // empty array leaves the list alone

    ASSERT_EQ(g->dayShopInfos.size(), 7u);
    EXPECT_EQ(g->dayShopInfos[0].getGood_id(), 99);
    EXPECT_EQ(g->dayShopInfos[6].getNumber(), 2);
    EXPECT_EQ(DayShopInfo::getDay_isGet(), 1);

    // Chapters are keyed by their number as text, and the stages inside are indexed from 0, so
    // ["2"][3] is the fourth stage of chapter 2.
    ASSERT_EQ(u->chapterStages["1"].size(), 5u);
    ASSERT_EQ(u->chapterStages["2"].size(), 6u);
    ASSERT_EQ(u->chapterStages["3"].size(), 6u);
    EXPECT_EQ(u->chapterStages["1"][0].getLevel(), 3);
    EXPECT_EQ(u->chapterStages["1"][1].getIsOn(), 1);
    EXPECT_EQ(u->chapterStages["2"][3].getUnlock_coin(), 50);
    EXPECT_EQ(u->chapterStages["3"][5].getUnlock_coin(), 80);
    EXPECT_EQ(GkInfo::currentDGk, 3);

    ASSERT_EQ(u->roleList.size(), 3u);
    EXPECT_EQ(u->roleList[0].getRole_ID(), 1);
    EXPECT_EQ(u->roleList[0].getCurrentLevl(), 5);
    EXPECT_FLOAT_EQ(u->roleList[0].getCitie(), 2.6f);  // bonuses from setInitProty

    ASSERT_EQ(u->petList.size(), 3u);  // sorted: owned by stars, then the rest
    EXPECT_EQ(u->petList[0].getPet_id(), 3);
    EXPECT_EQ(u->petList[1].getPet_id(), 2);
    EXPECT_FALSE(u->petList[2].getOwned());
    EXPECT_EQ(u->getIndex(0), 2);

    // The whole login gives one notification, however many lists it filled.
    EXPECT_EQ(posted, (std::vector<std::string>{"loginsuccess"}));
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    // The timers are registered with the GameGlobal object as target, so they are looked up by
    // name and that same object.
    EXPECT_TRUE(scheduler->isScheduled("update_beat", g));
    EXPECT_TRUE(scheduler->isScheduled("daojishi", g));
    EXPECT_TRUE(scheduler->isScheduled("rankTime", g));
}

// The counterpart of the full login, where the switch ends up true: with announce at 1 the stored
// false must survive. It is read with a default of true, so a key that had vanished would not
// pass. The icon is again head_id + 1, here 4 giving 5.
TEST_F(HttpNetTest, LoginWithNonZeroAnnounceLeavesTheSoundSwitch) {
    eng::UserDefault::getInstance()->setBoolForKey(StorageKeys::kIsOff, false);
    reply("Login", R"({"ret":0,"data":{"announce":1,"head_id":4}})");
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey(StorageKeys::kIsOff, true));
    EXPECT_EQ(u->getIcon(), 5);
}

// A bad status, a body that is not a JSON object and a `ret` that is not a number are all treated
// as one kind of failure. Login, both registrations and BuyPet then set serverCode to 200 and post
// their error event. Rank and GameOver stay silent and leave the code at 0.
TEST_F(HttpNetTest, FailedOrMalformedRepliesReportOnlyForLoginRegisterAndBuyPet) {
    struct Case {
        const char* tag;
        long status;
        const char* body;
        int code;
        std::vector<std::string> posts;
    };
    const Case cases[] = {
        {"Login", 500, "", 200, {"loginerror"}},
        {"AutoRegister", -1, "", 200, {"loginerror"}},
        {"Register", 404, "", 200, {"loginerror"}},
        {"BuyPet", 500, "", 200, {"reloadpet"}},
        {"Rank", 500, "", 0, {}},
        {"Login", 200, "<html>busy</html>", 200, {"loginerror"}},
        {"Login", 200, "[1,2,3]", 200, {"loginerror"}},
        {"Login", 200, R"({"ret":"0","data":{}})", 200, {"loginerror"}},
        {"Login", 200, R"({"ret":0,"data":{"uid":)", 200, {"loginerror"}},
        {"BuyPet", 200, "", 200, {"reloadpet"}},
        {"GameOver", 200, "{{{{", 0, {}},
    };
    for (const Case& c : cases) {
        // Reset for each case: the expected code is often the same 200 as in the case before, so a
        // leftover would hide a reply that set nothing.
        g->serverCode = 0;
        posted.clear();
        reply(c.tag, c.body, c.status);
        EXPECT_EQ(g->serverCode, c.code) << c.tag << " " << c.status << " " << c.body;
        EXPECT_EQ(posted, c.posts) << c.tag << " " << c.status << " " << c.body;
        // -11 is the uid before any login. The reply cut off right after `"uid":` must not change
        // it either.
        EXPECT_EQ(u->getUid(), -11);  // nothing applied
    }
}

// Here the reply is well formed but its `ret` is an error, which is handled differently from a
// failed request: Rank now posts "getrank" and stores the server's own code, 505, instead of 200.
// UnlockCheckpoint notifies without storing code or message, and GameOver does neither.
TEST_F(HttpNetTest, ErrorRepliesStoreCodeAndMessageAndNotifyByTag) {
    struct Case {
        const char* tag;
        bool storesCode;
        const char* post;
    };
    const Case cases[] = {
        {"ModifyInfo", true, "changesettingserr"},
        {"RoleUpgrade", true, "upgradeErr"},
        {"PetUpgrade", true, "petupgradeErr"},
        {"LoginReward", true, "dayShopErr"},
        {"Rank", true, "getrank"},
        {"Login", true, "loginerror"},
        {"BuyPet", true, "reloadpet"},
        {"UnlockCheckpoint", false, "UnLockLayer_err_message"},
        {"GameOver", false, nullptr},
    };
    for (const Case& c : cases) {
        g->serverCode = 0;
        g->serverMessage.clear();
        posted.clear();
        // A known balance that differs from the 999 in the reply, so applying the data of an error
        // reply would show.
        u->setCoin(7);
        reply(c.tag, R"({"ret":505,"desc":"钻石不足","data":{"coin":999}})");
        EXPECT_EQ(g->serverCode, c.storesCode ? 505 : 0) << c.tag;
        EXPECT_EQ(g->serverMessage, c.storesCode ? "钻石不足" : "") << c.tag;
        // A null `post` means that no event is expected. It has to be tested first, since building
        // a std::string from a null pointer is undefined.
        EXPECT_EQ(posted, c.post ? std::vector<std::string>{c.post} : std::vector<std::string>{})
            << c.tag;
        EXPECT_EQ(u->getCoin(), 7) << c.tag;  // an error changes nothing in the profile
    }
}

// Both kinds of registration write the account to local storage, each with its own event. The
// second reply must replace the first one's uid, 77 by 78.
TEST_F(HttpNetTest, RegisterRepliesSaveTheAccount) {
    reply("AutoRegister", R"({"ret":0,"data":{"uid":77,"user":"g77","password":"p@ss"}})");
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kUid), 77);
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), "g77");
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kPassword), "p@ss");
    reply("Register", R"({"ret":0,"data":{"uid":78,"user":"me","password":"x"}})");
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kUid), 78);
    EXPECT_EQ(posted, (std::vector<std::string>{"autoregister", "register"}));
}

// One reply can change three things: the balances, the count of the good bought and the prices in
// the prop shop. Goods are entered in id order, so good 3 is at index 2 in both lists. Its price
// text "12.9" is stored as 1290, while the number 150 for good 2 is kept as it is. Good 40 matches
// no entry in the three-item shop.
TEST_F(HttpNetTest, ExchangeGoodsUpdatesGoodsMeatAndThePropShop) {
    for (int id = 1; id <= 11; ++id) {
        ShopInfo s;
        s.setGood_id(id);
        s.setNumber(1);
        u->goodsList.push_back(s);
    }
    std::vector<ShopInfo> shop(3);
    for (int i = 0; i < 3; ++i) shop[static_cast<size_t>(i)].setGood_id(i + 1);
    g->shopInfos["prop"] = shop;
    u->setMeat(2);

    reply("ExchangeGoods",
          R"({"ret":0,"data":{"money":10,"coin":20,"meat":4,"good_id":3,"number":9,
              "prop":[{"good_id":3,"price":"12.9","currency":3,"number":2},
                      {"good_id":2,"price":150,"currency":1,"number":1},
                      {"good_id":40,"price":1,"currency":1,"number":1}]}})");
    EXPECT_EQ(u->getMoney(), 10);
    EXPECT_EQ(u->getCoin(), 20);
    EXPECT_EQ(u->getMeat(), 4);
    EXPECT_EQ(u->goodsList[2].getNumber(), 9);
    EXPECT_EQ(g->shopInfos["prop"][2].getPrice(), 1290);
    EXPECT_EQ(g->shopInfos["prop"][1].getPrice(), 150);
    // The order matters: the balance event goes out before the one for the shop list.
    EXPECT_EQ(posted, (std::vector<std::string>{"changetoplayer", "update_shop_list"}));

    // Good 12 touches no goods entry; a non-integer meat is ignored; good 1's
    // count is the lottery tickets left.
    reply("ExchangeGoods", R"({"ret":0,"data":{"meat":"5","good_id":12,"number":50}})");
    EXPECT_EQ(u->getMeat(), 4);
    // No entry held 50 before, so finding it anywhere would mean that good 12's count was written
    // to some other good.
    for (const ShopInfo& s : u->goodsList) EXPECT_NE(s.getNumber(), 50);
    reply("ExchangeGoods", R"({"ret":0,"data":{"good_id":1,"number":7}})");
    EXPECT_EQ(u->goodsList[0].getNumber(), 7);
}

// The reward is looked up by task id among the player's tasks. An unknown id, 99, leaves the coins
// at 5 and posts nothing.
TEST_F(HttpNetTest, TaskRewardOnlyForAMatchingTask) {
    TaskInfo t;
    t.setTask_id(12);
    t.setNeed_n(30);
    t.setState(1);
    t.setIsget(1);
    u->taskList = {t};
    u->setCoin(5);
    reply("TaskReward", R"({"ret":0,"data":{"task_id":99,"coin":50}})");
    EXPECT_EQ(u->getCoin(), 5);
    EXPECT_TRUE(posted.empty());
    reply("TaskReward", R"({"ret":0,"data":{"task_id":12,"coin":50}})");
    // The reply carries the new balance, not an amount to add: 5 becomes 50, not 55.
    EXPECT_EQ(u->getCoin(), 50);
    // A rewarded task is shown as complete, its progress raised to the needed 30, and both flags
    // go from 1 to 0.
    EXPECT_EQ(u->taskList[0].getCurrent_n(), 30);
    EXPECT_EQ(u->taskList[0].getState(), 0);
    EXPECT_EQ(u->taskList[0].getIsget(), 0);
    EXPECT_EQ(posted, (std::vector<std::string>{"changetoplayer"}));
}

// The player's own row is put at index 0 whatever its rank, even with an empty `ranks` array; the
// other rows follow from index 1.
TEST_F(HttpNetTest, RankReplyPutsTheOwnRowFirst) {
    reply("Rank", R"({"ret":0,"data":{"myself_rank":{"name":"me","dayly_fraction":5,
        "dayly_rank":9,"head_id":2,"money":3,"coin":4},"ranks":[]}})");
    ASSERT_EQ(g->rankInfos.size(), 1u);
    EXPECT_EQ(g->rankInfos[0].getName(), "me");
    EXPECT_EQ(g->rankInfos[0].getCoin(), 4);
    EXPECT_EQ(posted, (std::vector<std::string>{"getrank", "chang_rank"}));
    reply("Rank", R"({"ret":0,"data":{"myself_rank":{"name":"me","dayly_rank":9},
        "ranks":[{"name":"a","dayly_fraction":10,"dayly_rank":1,"head_id":1}]}})");
    // Two rows, not three: a new reply replaces the list instead of adding to it.
    ASSERT_EQ(g->rankInfos.size(), 2u);
    EXPECT_EQ(g->rankInfos[1].getName(), "a");
}

// An empty goods array still updates the money and clears the day's flag, but no event is posted.
// A successful GameOver is silent as well, though it stores the new best score.
TEST_F(HttpNetTest, LoginRewardWithoutGoodsPostsNothing) {
    // The flag is static and thus shared by all tests, so it is set here for the change to 0 to
    // mean something.
    DayShopInfo::setDay_isGet(1);
    reply("LoginReward", R"({"ret":0,"data":{"money":1,"coin":2,"user_goods":[]}})");
    EXPECT_EQ(u->getMoney(), 1);
    EXPECT_EQ(DayShopInfo::getDay_isGet(), 0);
    EXPECT_TRUE(posted.empty());
    reply("GameOver", R"({"ret":0,"data":{"fraction_history_high":9,"money":8}})");
    EXPECT_EQ(u->getLsSroce(), 9);
    EXPECT_TRUE(posted.empty());
}

// Pet 3 starts unowned but has the most stars. Owned pets come first, those with more stars ahead,
// so buying it must move it from last place to the front.
TEST_F(HttpNetTest, BuyPetMarksThePetAndResorts) {
    for (int id = 1; id <= 3; ++id) {
        PetInfo p;
        p.setPet_id(id);
        p.setLevel(id == 3 ? 0 : 1);
        p.setOwned(id != 3);
        p.setStars_level(id);
        u->petList.push_back(p);
    }
    u->sortPet();
    reply("BuyPet", R"({"ret":0,"data":{"coin":3,"pet":{"pet_id":3,"level":1}}})");
    EXPECT_EQ(u->getBuy_pet(), 3);
    EXPECT_TRUE(u->getPetInfo(2).getOwned());
    EXPECT_EQ(u->petList[0].getPet_id(), 3);
    reply("BuyPet", R"({"ret":0,"data":{"coin":3,"pet":{"pet_id":14,"level":1}}})");  // absent
    // An id that matches no pet leaves the last bought pet at 3, yet both events are still posted,
    // as the second pair below shows.
    EXPECT_EQ(u->getBuy_pet(), 3);
    EXPECT_EQ(posted, (std::vector<std::string>{"changetoplayer", "reloadpet", "changetoplayer",
                                                "reloadpet"}));
}

// The two flags in the reply make the handler send two follow-up requests on its own, each with
// pay=unpay.
TEST_F(HttpNetTest, HeartBeatStartsPendingDeliveries) {
    // The session is set first because both follow-up URLs carry the uid and skey.
    u->setUid(5);
    u->setSkey("k");
    reply("HeartBeat", R"({"ret":0,"data":{"money":1,"coin":2,"giftpacks":1,"bucket":1}})");
    ASSERT_TRUE(waitForRequests(2));
    std::vector<std::string> urls;
    for (const auto& s : sentCopy()) urls.push_back(s.url);
    // Sorted so that the checks do not depend on which request went out first: "ExchangeGoods"
    // comes before "GiftPacks".
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls[0], g->net->getURL("ExchangeGoods?uid=5&skey=k&good_id=3&pay=unpay"));
    EXPECT_EQ(urls[1], g->net->getURL("GiftPacks?uid=5&skey=k&pay=unpay"));
    EXPECT_EQ(posted, (std::vector<std::string>{"changetoplayer"}));
}

// A masked query value runs to the next literal ampersand, so the encoded one in `s3cr%26t` does
// not end it early. In JSON, the escaped quote in `a\"b` does not end the value either. User names
// and uids stay readable.
TEST_F(HttpNetTest, LogsNeverShowSessionKeysPasswordsOrTheDeviceId) {
    EXPECT_EQ(HttpNet::redact("http://h/Login?user=a&password=s3cr%26t&imei=1"),
              "http://h/Login?user=a&password=***&imei=***");
    EXPECT_EQ(HttpNet::redact("Rank?uid=1&skey=abc"), "Rank?uid=1&skey=***");
    EXPECT_EQ(HttpNet::redact(R"({"skey":"a\"b","user":"u","password":"p"})"),
              R"({"skey":"***","user":"u","password":"***"})");
}

}  // namespace
