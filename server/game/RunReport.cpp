/*
 * Turns the JSON text of a run report into a RunReport, or refuses it whole. The text is parsed
 * with repeated keys refused, then each object's key set is fixed by exactKeys, and only then are
 * its numbers read through intField within their ranges. A failed check at any point drops what
 * was filled so far. Only shape and range are decided here; what the numbers may earn is left to
 * the handlers.
 */
#include "server/game/RunReport.h"

#include <limits>
#include <set>

namespace lumba::server {

namespace {

using nlohmann::json;

constexpr long long kMaxInt = std::numeric_limits<int>::max();

// `out` is written only on success. A missing key, a string or a fraction such as 3.0 fails; both
// bounds are inclusive.
bool intField(const json& obj, const char* key, long long& out, long long min = 0,
              long long max = kMaxInt) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) return false;
    // Must come before the signed read: 18446744073709551615 would turn into -1 there and pass
    // where `min` is -1.
    if (it->is_number_unsigned() &&
        it->get<unsigned long long>() > static_cast<unsigned long long>(max))
        return false;
    long long v = it->get<long long>();
    if (v < min || v > max) return false;
    out = v;
    return true;
}

// Parses `text`, refusing an object that names one key twice: the JSON reader would keep one
// of the values silently, so the report would not say one thing.
json parseWithoutDuplicateKeys(const std::string& text) {
    std::vector<std::set<std::string>> open;  // the keys seen in each enclosing object
    bool duplicate = false;
    json j = json::parse(
        text,
        [&](int, json::parse_event_t event, json& parsed) {
            // One set per open object, so "good_id" may recur across the entries of a list but not
            // within one entry.
            if (event == json::parse_event_t::object_start) open.emplace_back();
            if (event == json::parse_event_t::object_end && !open.empty()) open.pop_back();
            if (event == json::parse_event_t::key && !open.empty() &&
                !open.back().insert(parsed.get<std::string>()).second)
                duplicate = true;
            return true;
        },
        false);
    // Malformed text also comes back discarded, as the parser is told not to throw, so the caller
    // needs one test for both.
    return duplicate ? json(json::value_t::discarded) : j;
}

// Equal size plus every listed key present leaves no room for an extra key, provided the listed
// names differ.
bool exactKeys(const json& obj, std::initializer_list<const char*> keys) {
    if (!obj.is_object() || obj.size() != keys.size()) return false;
    for (const char* k : keys)
        if (!obj.contains(k)) return false;
    return true;
}

}  // namespace

std::optional<RunReport> parseRunReport(const std::string& text, bool stage) {
    if (text.size() > 16384) return std::nullopt;
    json j = parseWithoutDuplicateKeys(text);
    if (j.is_discarded()) return std::nullopt;
    RunReport r;
    // An endless run played with assists that change play says so ("assists": 1, the only
    // optional key); it is taken out before the shape is checked.
    if (!stage && j.is_object() && j.contains("assists")) {
        long long assists = 0;
        if (!intField(j, "assists", assists, 0, 1)) return std::nullopt;
        r.assists = assists == 1;
        j.erase("assists");
    }
    bool shape = stage ? exactKeys(j, {"user_goods", "money", "meat", "resurrection", "user_task",
                                       "bigCheck", "smallCheck", "Checklevel"})
                       : exactKeys(j, {"user_goods", "fraction", "distance", "money", "meat",
                                       "resurrection", "user_task"});
    if (!shape) return std::nullopt;
    // The key check above guarantees these lookups find something; on a mutable object, [] would
    // insert a null for a missing key.
    if (!j["user_goods"].is_array() || !j["user_task"].is_array()) return std::nullopt;
    if (j["user_goods"].size() > 32 || j["user_task"].size() > 32) return std::nullopt;
    std::set<int> seenGoods;
    for (const json& g : j["user_goods"]) {
        long long id = 0, n = 0;
        if (!exactKeys(g, {"good_id", "number"}) || !intField(g, "good_id", id, 1, 11) ||
            !intField(g, "number", n))
            return std::nullopt;
        // applyCommon compares each entry with the same starting stock: with 5 held, two entries
        // of 3 would take 2 off twice. It also indexes a 12-slot array by this id, hence the range
        // 1 to 11.
        if (!seenGoods.insert(static_cast<int>(id)).second) return std::nullopt;
        r.goods.push_back({static_cast<int>(id), n});
    }
    std::set<long long> seenTasks;
    for (const json& t : j["user_task"]) {
        long long id = 0, n = 0;
        if (!exactKeys(t, {"task_id", "current_n"}) || !intField(t, "task_id", id, 0) ||
            !intField(t, "current_n", n))
            return std::nullopt;
        if (!seenTasks.insert(id).second) return std::nullopt;
        r.tasks.push_back({id, n});
    }
    if (!intField(j, "money", r.money) || !intField(j, "meat", r.meat) ||
        !intField(j, "resurrection", r.resurrection, 0, 1000))
        return std::nullopt;
    if (stage) {
        if (!j["bigCheck"].is_string()) return std::nullopt;
        r.bigCheck = j["bigCheck"].get<std::string>();
        // -1 and 0 parse here, but checkpointOver refuses a stage below 1.
        if (!intField(j, "smallCheck", r.smallCheck, -1, 100) ||
            !intField(j, "Checklevel", r.checkLevel, 0, 3))
            return std::nullopt;
    } else {
        if (!intField(j, "fraction", r.fraction) || !intField(j, "distance", r.distance))
            return std::nullopt;
    }
    return r;
}

}  // namespace lumba::server
