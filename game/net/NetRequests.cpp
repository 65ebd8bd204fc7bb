/*
 * Builds each request as an endpoint name, a query opened by withSession where a session is
 * needed, and further parameters appended with "&". The two end-of-run reports also carry JSON,
 * put together by goodsJson, tasksJson and the param builders and written raw as the last value.
 * renewSession and reportIdOf work backwards on finished paths and stop at the first "&param=", so
 * param has to stay last and the fields they look for have to stand before it. Nothing here keeps
 * state: a result depends on the arguments alone.
 */
#include "game/net/NetRequests.h"

#include <cstdio>

#include "game/net/NetNames.h"

namespace NetRequests {

namespace {

// Opens the query with "?", so whatever a caller adds must begin with "&". renewSession finds
// these two values again by the names uid and skey, so a rename has to be made in both places.
std::string withSession(const char* endpoint, int uid, const std::string& skey) {
    return std::string(endpoint) + "?uid=" + std::to_string(uid) + "&skey=" + skey;
}

// The goods and tasks arrays of the run report, each element followed by a
// comma that is dropped after the last one.
std::string goodsJson(const std::vector<ShopInfo>& goods) {
    // Returns the elements without the array brackets, which the param builders add. Good 3 with 2
    // units followed by good 5 with -1 gives {"good_id":3,"number":2},{"good_id":5,"number":0}.
    std::string out;
    for (const ShopInfo& g : goods) {
        // Because elements can be skipped, the loop cannot tell which one is the last to be
        // written; that is why the comma is removed after the loop and not left out by position.
        if (g.getGood_id() == 1) continue;
        // A negative count is reported as 0, so the server gets no number below zero.
        const int number = g.getNumber() < 0 ? 0 : g.getNumber();
        out += "{\"good_id\":" + std::to_string(g.getGood_id()) +
               ",\"number\":" + std::to_string(number) + "},";
    }
    // pop_back on an empty string is undefined, and out is empty when there are no goods or only
    // good 1. The caller then writes an empty array.
    if (!out.empty()) out.pop_back();
    return out;
}

// Unlike goodsJson, this writes every task and passes the progress value on unchanged.
std::string tasksJson(const std::vector<TaskInfo>& tasks) {
    std::string out;
    for (const TaskInfo& t : tasks) {
        out += "{\"task_id\":" + std::to_string(t.getTask_id()) +
               ",\"current_n\":" + std::to_string(t.getCurrent_n()) + "},";
    }
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace

// Works byte by byte, so a character of several UTF-8 bytes becomes several escapes: a space gives
// "%20", and the bytes C3 A9 give "%C3%A9".
std::string encode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: where char is signed, a byte from 0x80 up would be negative and c
    // >> 4 would index before the start of kHex.
    for (const unsigned char c : text) {
        // The ranges are spelled out because isalnum depends on the locale and could let other
        // bytes through.
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

std::string autoRegister() {
    return Endpoint::kAutoRegister;
}

std::string login(const std::string& user, const std::string& password, const std::string& imei) {
    return std::string(Endpoint::kLogin) + "?user=" + encode(user) +
           "&password=" + encode(password) + "&imei=" + encode(imei);
}

std::string loginAfterRegister(const std::string& user, const std::string& password) {
    return std::string(Endpoint::kLogin) + "?user=" + encode(user) +
           "&password=" + encode(password);
}

std::string registerAccount(const std::string& user, const std::string& password) {
    return std::string(Endpoint::kRegister) + "?user=" + encode(user) +
           "&password=" + encode(password);
}

std::string modifyInfo(int uid, const std::string& skey, int headId, const std::string& nick) {
    return withSession(Endpoint::kModifyInfo, uid, skey) + "&head_id=" + std::to_string(headId) +
           "&name=" + encode(nick);
}

std::string buyPet(int uid, const std::string& skey, int coin) {
    return withSession(Endpoint::kBuyPet, uid, skey) + "&coin=" + std::to_string(coin);
}

std::string petUpgrade(int uid, const std::string& skey, int petId) {
    return withSession(Endpoint::kPetUpgrade, uid, skey) + "&pet_id=" + std::to_string(petId);
}

std::string roleUpgrade(int uid, const std::string& skey, int roleId) {
    return withSession(Endpoint::kRoleUpgrade, uid, skey) + "&role_id=" + std::to_string(roleId);
}

std::string exchangeGoods(int uid, const std::string& skey, int goodId) {
    return withSession(Endpoint::kExchangeGoods, uid, skey) + "&good_id=" + std::to_string(goodId);
}

// Extends the ordinary request, so the two differ only in the trailing pay=unpay.
std::string exchangeGoodsUnpaid(int uid, const std::string& skey, int goodId) {
    return exchangeGoods(uid, skey, goodId) + "&pay=unpay";
}

std::string giftPacks(int uid, const std::string& skey) {
    return withSession(Endpoint::kGiftPacks, uid, skey);
}

std::string giftPacksUnpaid(int uid, const std::string& skey) {
    return giftPacks(uid, skey) + "&pay=unpay";
}

std::string buyCoin(int uid, const std::string& skey, int goodId) {
    return withSession(Endpoint::kBuyCoin, uid, skey) + "&good_id=" + std::to_string(goodId);
}

// No pack is known here, so good_id goes out as 0 and pay=unpay marks the request as a pending
// delivery.
std::string buyCoinUnpaid(int uid, const std::string& skey) {
    return buyCoin(uid, skey, 0) + "&pay=unpay";
}

std::string startRun(int uid, const std::string& skey, int chapter, int stage,
                     const std::string& reportId) {
    std::string path = withSession(Endpoint::kStartRun, uid, skey);
    // A negative chapter leaves both parameters out, which is how an endless run is asked for.
    // Chapter 1 with stage 4 adds "&bigCheck=two&smallCheck=4": the chapter turns into a word,
    // while the stage is written as given.
    if (chapter >= 0)
        path += "&bigCheck=" + chapterName(chapter) + "&smallCheck=" + std::to_string(stage);
    if (!reportId.empty()) path += "&report_id=" + encode(reportId);
    return path;
}

// Uses the StartRun endpoint too; daily=1 takes the place of the chapter and stage.
std::string startDailyRun(int uid, const std::string& skey, const std::string& reportId) {
    std::string path = withSession(Endpoint::kStartRun, uid, skey) + "&daily=1";
    if (!reportId.empty()) path += "&report_id=" + encode(reportId);
    return path;
}

std::string dailyChallenge(int uid, const std::string& skey) {
    return withSession(Endpoint::kDailyChallenge, uid, skey);
}

std::string dailyChallengeRank(int uid, const std::string& skey) {
    return withSession(Endpoint::kDailyChallengeRank, uid, skey);
}

std::string dailyChallengeReplay(int uid, const std::string& skey, int runId) {
    return withSession(Endpoint::kDailyChallengeReplay, uid, skey) +
           "&run_id=" + std::to_string(runId);
}

// data is appended without encode, which relies on it being base64url: letters, digits, '-' and
// '_' need no escaping in a query. Ordinary base64 would not do, as its '+' and '/' are not in
// that set.
std::string dailyChallengeUpload(int uid, const std::string& skey, int runId, int part, int parts,
                                 const std::string& data) {
    return withSession(Endpoint::kDailyChallengeUpload, uid, skey) +
           "&run_id=" + std::to_string(runId) + "&part=" + std::to_string(part) +
           "&parts=" + std::to_string(parts) + "&data=" + data;
}

std::string revive(int uid, const std::string& skey, int runId, int count) {
    return withSession(Endpoint::kRevive, uid, skey) + "&run_id=" + std::to_string(runId) +
           "&count=" + std::to_string(count);
}

// With uid 7 and skey "b", "GameOver?uid=5&skey=a&run_id=9&param={}" becomes
// "GameOver?uid=7&skey=b&run_id=9&param={}". The run_id and report_id are kept, so the repeated
// request still names the same run and report.
std::string renewSession(const std::string& path, int uid, const std::string& skey) {
    // Only the query before the report's JSON is rewritten.
    const size_t param = path.find("&param=");
    // When there is no param, find returns npos and substr takes the whole path as head; tail is
    // then empty.
    std::string head = path.substr(0, param);
    const std::string tail = param == std::string::npos ? "" : path.substr(param);
    // Changes the first match in head and leaves head alone when the key is absent. The position
    // is searched afresh on each call, since replacing uid can change the length and shift skey.
    const auto replaceValue = [&head](const std::string& key, const std::string& value) {
        for (const char* sep : {"?", "&"}) {
            // The separator is part of the search text so that only a whole parameter name
            // matches: "uid=" at the end of a longer name is passed over.
            const std::string needle = sep + key + "=";
            const size_t at = head.find(needle);
            if (at == std::string::npos) continue;
            const size_t from = at + needle.size();
            // The value ends at the next "&", or at the end of head when it is the last parameter.
            const size_t to = head.find('&', from);
            head.replace(from, (to == std::string::npos ? head.size() : to) - from, value);
            return;
        }
    };
    replaceValue("uid", std::to_string(uid));
    replaceValue("skey", skey);
    return head + tail;
}

std::string loginReward(int uid, const std::string& skey) {
    return withSession(Endpoint::kLoginReward, uid, skey);
}

std::string rank(int uid, const std::string& skey) {
    return withSession(Endpoint::kRank, uid, skey);
}

std::string rankReward(int uid, const std::string& skey) {
    return withSession(Endpoint::kRankReward, uid, skey);
}

std::string taskReward(int uid, const std::string& skey, int taskId) {
    return withSession(Endpoint::kTaskReward, uid, skey) + "&task_id=" + std::to_string(taskId);
}

// The words are the server's bigCheck values. The empty result also serves as a signal:
// unlockCheckpoint takes it to mean that no request can be made.
std::string chapterName(int chapter) {
    switch (chapter) {
        case 0:
            return "one";
        case 1:
            return "two";
        case 2:
            return "three";
        default:
            return std::string();
    }
}

std::string unlockCheckpoint(int uid, const std::string& skey, int chapter) {
    const std::string big = chapterName(chapter);
    if (big.empty()) return std::string();
    return withSession(Endpoint::kUnlockCheckpoint, uid, skey) + "&bigCheck=" + big;
}

std::string countdown(int uid, const std::string& skey) {
    return withSession(Endpoint::kCountdown, uid, skey);
}

std::string heartBeat(int uid, const std::string& skey, int role, int pet, int meat) {
    return withSession(Endpoint::kHeartBeat, uid, skey) + "&now_use_role=" + std::to_string(role) +
           "&now_use_pet=" + std::to_string(pet) + "&meat=" + std::to_string(meat);
}

// The stars count only for a won run, and even 0 stars then gives 1, so 0 always means a lost run.
int checkLevel(bool won, int stars) {
    if (!won) return 0;
    if (stars <= 200) return 1;
    if (stars < 400) return 2;
    return 3;
}

// Only integers and fixed text are joined, so nothing needs JSON escaping; a free text field added
// here would. The assists flag is a member of this JSON and is written only when set.
std::string gameOverParam(const RunReport& r) {
    return "{\"user_goods\":[" + goodsJson(r.goods) +
           "],\"fraction\":" + std::to_string(r.fraction) +
           ",\"distance\":" + std::to_string(r.distance) + ",\"money\":" + std::to_string(r.money) +
           ",\"meat\":" + std::to_string(r.meat) +
           ",\"resurrection\":" + std::to_string(r.resurrection) + ",\"user_task\":[" +
           tasksJson(r.tasks) + "]" + (r.assists ? ",\"assists\":1" : "") + "}";
}

// Leaves out fraction, distance and assists, and instead names the stage and its result. A win on
// chapter 0, stage 2 with 250 stars ends in "bigCheck":"one","smallCheck":2,"Checklevel":2.
std::string checkpointOverParam(const RunReport& r) {
    return "{\"user_goods\":[" + goodsJson(r.goods) + "],\"money\":" + std::to_string(r.money) +
           ",\"meat\":" + std::to_string(r.meat) +
           ",\"resurrection\":" + std::to_string(r.resurrection) + ",\"user_task\":[" +
           tasksJson(r.tasks) + "],\"bigCheck\":\"" + chapterName(r.chapter) +
           "\",\"smallCheck\":" + std::to_string(r.stage) +
           ",\"Checklevel\":" + std::to_string(checkLevel(r.won, r.stars)) + "}";
}

// run_id is written even when it is 0, whereas queuedReport leaves it out in that case.
std::string gameOver(int uid, const std::string& skey, const RunReport& r) {
    return withSession(Endpoint::kGameOver, uid, skey) + "&run_id=" + std::to_string(r.runId) +
           "&param=" + gameOverParam(r);
}

std::string checkpointOver(int uid, const std::string& skey, const RunReport& r) {
    return withSession(Endpoint::kCheckpointOver, uid, skey) +
           "&run_id=" + std::to_string(r.runId) + "&param=" + checkpointOverParam(r);
}

// report_id is placed before param because reportIdOf looks only at that part of the path when the
// answer comes back.
std::string queuedReport(const std::string& endpoint, int uid, const std::string& skey, int runId,
                         const std::string& reportId, const std::string& param) {
    std::string path = withSession(endpoint.c_str(), uid, skey);
    if (runId > 0) path += "&run_id=" + std::to_string(runId);
    return path + "&report_id=" + encode(reportId) + "&param=" + param;
}

std::string reportIdOf(const std::string& path) {
    // The param comes last and is raw JSON: only the part before it is searched.
    const std::string head = path.substr(0, path.find("&param="));
    // The key includes "&", so it is found only after another parameter; in the paths built here
    // uid always comes first.
    const std::string key = "&report_id=";
    const size_t at = head.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    // If no "&" follows, the count is npos - from, which is still huge, and substr cuts it at the
    // end of head. The value is returned without percent-decoding, which makes no difference for
    // the hex ids of ReportQueue, as encode leaves them unchanged.
    return head.substr(from, head.find('&', from) - from);
}

}  // namespace NetRequests
