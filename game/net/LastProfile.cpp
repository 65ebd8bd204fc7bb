/*
 * Keeps a JSON copy of the player's profile on disk and plays from it when asked to start offline.
 * A Login's data becomes the base held in memory. Each save lays the live User values over a copy
 * of that base and writes the result if its text changed. Starting offline loads the file, makes
 * it the new base and passes it to the Login reply handler, so both ways of starting fill the
 * profile through the same code.
 */
#include "game/net/LastProfile.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/AtomicFile.h"
#include "game/core/GameGlobal.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/data/UserUtils.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetReplies.h"

namespace LastProfile {
namespace {

using eng::Json;
using Value = Json::Value;

constexpr const char* kFile = "last-profile.json";
// Each pair holds the chapter's key under "checkpoint" in the data, then its key in
// User::chapterStages.
constexpr const char* kChapterKeys[3][2] = {{"one", "1"}, {"two", "2"}, {"three", "3"}};

struct Kept {
    Value base;        ///< the last Login's data, session key removed
    std::string text;  ///< what was written last
};
// One copy per process. Its base is no object until a Login or an offline start fills it, and
// until then save(nullptr) writes nothing.
Kept& kept() {
    static Kept k;
    return k;
}

std::string path() {
    return eng::FileUtils::getInstance()->getWritablePath() + kFile;
}

/// `base` with what the profile holds now.
Value withProfile(Value v) {
    const User* u = GameGlobal::getInstance()->user;
    if (!u) return v;
    v["money"] = u->getMoney();
    v["coin"] = u->getCoin();
    v["meat"] = u->getMeat();
    v["fraction_history_high"] = u->getLsSroce();
    v["now_use_role"] = u->getNow_use_role();
    v["now_use_pet"] = u->getNow_use_pet();
    // Entries are matched by id, not by position; one without a counterpart in the profile keeps
    // its base value.
    if (v["user_goods"].is_array())
        for (Value& g : v["user_goods"])
            for (const ShopInfo& s : u->goodsList)
                if (g.is_object() && Json::getInt(g, "good_id") == s.getGood_id())
                    g["number"] = s.getNumber();
    if (v["role"].is_array())
        for (Value& r : v["role"])
            for (const RoleInfo& info : u->roleList)
                if (r.is_object() && Json::getInt(r, "role_id") == info.getRole_ID())
                    r["level"] = info.getCurrentLevl();
    if (v["pet"].is_array())
        for (Value& p : v["pet"])
            for (const PetInfo& info : u->petList)
                if (p.is_object() && Json::getInt(p, "pet_id") == info.getPet_id())
                    p["level"] = info.getLevel();
    for (const auto& keys : kChapterKeys) {
        auto list = u->chapterStages.find(keys[1]);
        Value& chapter = v["checkpoint"][keys[0]];
        if (list == u->chapterStages.end() || !chapter.is_object()) continue;
        for (size_t n = 0; n < list->second.size(); ++n) {
            // Stage keys count from 1 and the list from 0, so list entry 0 goes to "1".
            Value& stage = chapter["smallCheck"][std::to_string(n + 1)];
            if (!stage.is_object()) continue;
            stage["isOn"] = list->second[n].getIsOn();
            stage["level"] = list->second[n].getLevel();
        }
    }
    return v;
}

}  // namespace

void save(const Value* loginData) {
    Kept& k = kept();
    if (loginData) {
        if (!loginData->is_object()) return;
        k.base = *loginData;
        k.base.erase("skey");
        // load() compares this name, so one account's profile is not applied to another.
        k.base["account"] = UserUtils::getStringKeyForValue(StorageKeys::kUser);
    }
    if (!k.base.is_object()) return;  // a HeartBeat before any Login of this process
    const std::string text = withProfile(k.base).dump();
    if (text == k.text) return;
    std::string error;
    // The text is remembered only after a successful write, so a failed one is tried again at the
    // next save.
    if (eng::writeFileAtomically(path(), text, &error))
        k.text = text;
    else
        eng::logWarning("LastProfile: not kept (%s)", error.c_str());
}

// out may already hold parsed data when this returns false, so callers must use it only on true.
bool load(const std::string& account, Value& out) {
    std::string text;
    if (!eng::readWholeFile(path(), text)) return false;
    std::string error;
    if (!Json::tryParse(text, out, error) || !out.is_object()) {
        eng::logWarning("LastProfile: %s is damaged (%s); not used", path().c_str(), error.c_str());
        return false;
    }
    if (account.empty() || Json::getString(out, "account") != account ||
        Json::getInt(out, "uid") <= 0) {
        eng::logInfo("LastProfile: the kept profile is another account's");
        return false;
    }
    return true;
}

bool startOffline() {
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user) return false;
    Value data;
    if (!load(UserUtils::getStringKeyForValue(StorageKeys::kUser), data)) return false;
    data["skey"] = "";
    data["dayis_get"] = 0;  // claimed: nothing to claim until the server says so
    data["rank_mack"] = 1;
    // Set before the reply is applied, so whatever reacts to "loginsuccess" already finds the
    // client offline.
    g->net->setOffline(true);
    // Gives keepWhileOffline() a base to work on, since no Login reply has supplied one.
    kept().base = data;
    kept().base.erase("skey");
    eng::logWarning("LastProfile: playing offline with the last known profile");
    NetReplies::apply(Endpoint::kLogin, data);
    return true;
}

void keepWhileOffline() {
    const GameGlobal* g = GameGlobal::getInstance();
    if (g->net && g->net->isOffline()) save(nullptr);
}

void reset() {
    kept() = Kept{};
}

}  // namespace LastProfile
