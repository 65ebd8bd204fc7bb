/*
 * Turns a Replay into JSON text and back. Writing builds an ordered JSON object, then appends the
 * inputs by hand as compact rows. Reading parses the text and walks it through Reader, which
 * throws on a missing key or a wrong type; the ranges are checked before the inputs are taken, and
 * readReplay turns whatever was thrown into an error text. Key names and phase letters stand once
 * on the writing side and once on the reading side, so a change to one needs the same change in
 * the other.
 */
#include "game/replay/Replay.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "game/data/PetInfo.h"

namespace {

using Json = nlohmann::ordered_json;

const char* phaseName(ReplayInput::Phase p) {
    switch (p) {
        case ReplayInput::Phase::Began:
            return "b";
        case ReplayInput::Phase::Moved:
            return "m";
        case ReplayInput::Phase::Ended:
            return "e";
        case ReplayInput::Phase::Cancelled:
            return "c";
        case ReplayInput::Phase::Revive:
            return "r";
    }
    // Reached only by a value outside the enum; phaseFrom knows no such letter, so a file holding
    // it is refused on reading.
    return "?";
}

bool phaseFrom(const std::string& s, ReplayInput::Phase& out) {
    // The comma operator assigns first and then returns true; an unknown letter leaves `out` as it
    // was.
    if (s == "b") return out = ReplayInput::Phase::Began, true;
    if (s == "m") return out = ReplayInput::Phase::Moved, true;
    if (s == "e") return out = ReplayInput::Phase::Ended, true;
    if (s == "c") return out = ReplayInput::Phase::Cancelled, true;
    if (s == "r") return out = ReplayInput::Phase::Revive, true;
    return false;
}

Json roleJson(const ReplayStart::Role& r) {
    return {{"id", r.id},         {"level", r.level},        {"magnet", r.magnet},
            {"energy", r.energy}, {"gold_crit", r.goldCrit}, {"sprint", r.sprint}};
}

Json assistsJson(const Assists& a) {
    return {{"game_speed", a.speedPercent},        {"jump_grace_ms", a.jumpGraceMs},
            {"jump_buffer_ms", a.jumpBufferMs},    {"hold_jump_to_fly", a.holdJumpToFly},
            {"reduce_flashing", a.reduceFlashing}, {"reduce_shake", a.reduceShake}};
}

/// Reading with a path for messages: a missing key or a wrong type throws
/// a std::runtime_error naming the key.
struct Reader {
    // A reference into the parsed document, not a copy: the document must outlive each Reader made
    // from it.
    const Json& j;
    // Path of `j` with its trailing dot, so "start.role_record." and the key "id" give
    // "start.role_record.id" in a message.
    std::string where;

    const Json& at(const char* key) const {
        if (!j.is_object() || !j.contains(key))
            throw std::runtime_error("missing \"" + where + key + "\"");
        return j.at(key);
    }
    Reader sub(const char* key) const { return Reader{at(key), where + key + "."}; }
    template <typename T>
    T get(const char* key) const {
        // Looked up outside the try block, so a missing key keeps its own message instead of being
        // reported as a wrong type.
        const Json& v = at(key);
        try {
            // The library's own conversions are looser than the format: they would read true as
            // the int 1 and cut 1.5 to 1. These checks refuse both, while a float field still
            // accepts a whole number such as 3.
            if constexpr (std::is_same_v<T, bool>) {
                if (!v.is_boolean()) throw std::runtime_error("");
            } else if constexpr (std::is_arithmetic_v<T>) {
                if (!v.is_number()) throw std::runtime_error("");
                if constexpr (std::is_integral_v<T>) {
                    if (!v.is_number_integer()) throw std::runtime_error("");
                    if constexpr (std::is_unsigned_v<T>) {
                        // A negative number would wrap when converted, -1 becoming 4294967295 in a
                        // uint32_t, so it is refused. The parser stores non-negative integers as
                        // unsigned, and those pass without the sign test.
                        if (v.is_number_integer() && !v.is_number_unsigned() &&
                            v.get<int64_t>() < 0)
                            throw std::runtime_error("");
                    }
                }
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!v.is_string()) throw std::runtime_error("");
            }
            return v.get<T>();
        } catch (const std::exception&) {
            // The empty exceptions above end here too, so each type failure gets the same text
            // with the full key path.
            throw std::runtime_error("\"" + where + key + "\" has the wrong type");
        }
    }
};

ReplayStart::Role roleFrom(const Reader& r) {
    ReplayStart::Role o;
    o.id = r.get<int>("id");
    o.level = r.get<int>("level");
    o.magnet = r.get<float>("magnet");
    o.energy = r.get<int>("energy");
    o.goldCrit = r.get<int>("gold_crit");
    o.sprint = r.get<float>("sprint");
    return o;
}

Assists assistsFrom(const Reader& r) {
    Assists a;
    a.speedPercent = r.get<int>("game_speed");
    a.jumpGraceMs = r.get<int>("jump_grace_ms");
    a.jumpBufferMs = r.get<int>("jump_buffer_ms");
    a.holdJumpToFly = r.get<bool>("hold_jump_to_fly");
    a.reduceFlashing = r.get<bool>("reduce_flashing");
    a.reduceShake = r.get<bool>("reduce_shake");
    return a;
}

const Json& arrayAt(const Reader& r, const char* key) {
    const Json& v = r.at(key);
    // Without this test an object would pass too, since the library lets a loop run over an
    // object's values.
    if (!v.is_array()) throw std::runtime_error("\"" + r.where + key + "\" is not a list");
    return v;
}

bool oneOf(int v, std::initializer_list<int> allowed) {
    return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

/// Values the run indexes tables with must lie in their tables: a replay
/// from outside (a server checks them) must not reach past them.
void checkRanges(const Replay& r) {
    const ReplayStart& s = r.start;
    auto bad = [](const std::string& what) {
        throw std::runtime_error("\"" + what + "\" is out of range");
    };
    // Applies to each list by itself: 64 entries pass, 65 are refused.
    constexpr size_t kMaxList = 64;
    if (s.role < 1 || s.role > 3) bad("start.role");
    if (s.pet < 1 || s.pet > PetInfo::kPetCount) bad("start.pet");
    if (s.roles.size() > kMaxList || s.pets.size() > kMaxList || s.goods.size() > kMaxList)
        bad("start");
    for (const auto& p : s.pets)
        if (p.id < 1 || p.id > PetInfo::kPetCount) bad("start.pets[].id");
    // -1 is the default of a slot in ReplayStart; item numbers run from 0 to 9.
    for (int item : s.loadout)
        if (item < -1 || item > 9) bad("start.loadout");
    // Only the lower bound of the chapter is tested here; readInto has already tied it to the
    // mode, so an endless run ends up with -3 to -1 and a stage run with 0 to 2.
    if (r.chapter < -3 || r.theme < 0 || r.theme > 3 || r.sequence < 0) bad("run");
    const Assists& a = s.assists;
    // Only these exact steps are accepted: a speed of 85 lies between two of them and is still
    // refused.
    if (!oneOf(a.speedPercent, {100, 90, 80, 70}) || !oneOf(a.jumpGraceMs, {0, 100, 200}) ||
        !oneOf(a.jumpBufferMs, {0, 100, 200}))
        bad("start.assists");
}

void readInto(const Json& j, Replay& out) {
    Reader top{j, ""};
    if (!j.is_object()) throw std::runtime_error("the file is not a replay");
    // Tested by hand rather than through Reader, so that some other JSON file is called "not a
    // replay" instead of being reported for a missing key.
    if (!j.contains("format") || !j.at("format").is_string() ||
        j.at("format").get<std::string>() != Replay::kFormatName)
        throw std::runtime_error("the file is not a replay");
    // Read before the other fields, because a file of another version may lack them or use them
    // differently, and the player should then hear about the version.
    const int version = top.get<int>("version");
    if (version != Replay::kFormatVersion)
        throw std::runtime_error("replay format version " + std::to_string(version) +
                                 " is not the version this game reads (" +
                                 std::to_string(Replay::kFormatVersion) + ")");
    out.gameVersion = top.get<std::string>("game_version");
    out.content = top.get<std::string>("content");

    const Reader run = top.sub("run");
    out.mode = run.get<std::string>("mode");
    if (out.mode != "endless" && out.mode != "stage")
        throw std::runtime_error("\"run.mode\" is neither endless nor stage");
    out.chapter = run.get<int>("chapter");
    out.stage = run.get<int>("stage");
    out.theme = run.get<int>("theme");
    out.sequence = run.get<int>("sequence");
    out.seed = run.get<uint32_t>("seed");
    out.givesUpAtDeath = run.get<bool>("gives_up_at_death");
    // A stage run needs chapter 0 to 2 and a stage from 1; an endless run needs a negative
    // chapter, and its stage number is not looked at. So "endless" with chapter 0 is refused.
    if (out.mode == "stage" ? (out.chapter < 0 || out.chapter > 2 || out.stage < 1)
                            : out.chapter >= 0)
        throw std::runtime_error("\"run.chapter\" and \"run.stage\" do not name a run");

    const Reader start = top.sub("start");
    ReplayStart& s = out.start;
    s.role = start.get<int>("role");
    s.pet = start.get<int>("pet");
    s.roles.clear();
    const Json& roles = arrayAt(start, "roles");
    for (const Json& r : roles) s.roles.push_back(roleFrom(Reader{r, "start.roles[]."}));
    s.roleRecord = roleFrom(start.sub("role_record"));
    s.pets.clear();
    for (const Json& p : arrayAt(start, "pets")) {
        Reader pr{p, "start.pets[]."};
        s.pets.push_back(
            {pr.get<int>("id"), pr.get<int>("level"), pr.get<bool>("owned"), pr.get<int>("stars")});
    }
    s.goods.clear();
    for (const Json& g : arrayAt(start, "goods")) {
        Reader gr{g, "start.goods[]."};
        s.goods.push_back({gr.get<int>("id"), gr.get<int>("number")});
    }
    const Json& loadout = arrayAt(start, "loadout");
    if (loadout.size() != s.loadout.size())
        throw std::runtime_error("\"start.loadout\" does not have 5 slots");
    for (size_t i = 0; i < s.loadout.size(); ++i) {
        // The slots are bare numbers without keys, so Reader cannot check them and the type is
        // tested here.
        if (!loadout[i].is_number_integer())
            throw std::runtime_error("\"start.loadout\" has the wrong type");
        s.loadout[i] = loadout[i].get<int>();
    }
    s.diamonds = start.get<int>("diamonds");
    s.bestScore = start.get<int>("best_score");
    s.lotteryKind = start.get<int>("lottery_kind");
    s.lotteryValue = start.get<int>("lottery_value");
    s.lapBonusSpeed = start.get<float>("lap_bonus_speed");
    s.assists = assistsFrom(start.sub("assists"));
    // Needs the run and start fields filled in, so it comes after the last of them and before the
    // inputs, which have their own checks below.
    checkRanges(out);

    out.inputs.clear();
    uint64_t last = 0;
    for (const Json& e : arrayAt(top, "inputs")) {
        // The order of the tests matters: the list and its length come first, since indexing past
        // the end of a constant JSON list is undefined. A row that passes looks like [12, "u",
        // "b", 0, 100.5, 64.0]. A negative frame fails as not unsigned.
        if (!e.is_array() || e.size() != 6 || !e[0].is_number_unsigned() || !e[1].is_string() ||
            !e[2].is_string() || !e[3].is_number_integer() || !e[4].is_number() ||
            !e[5].is_number() || (e[1].get<std::string>() != "s" && e[1].get<std::string>() != "u"))
            throw std::runtime_error("input " + std::to_string(out.inputs.size() + 1) +
                                     " is not [frame, when, phase, touch, x, y]");
        ReplayInput in;
        in.frame = e[0].get<uint64_t>();
        in.duringFrame = e[1].get<std::string>() == "u";
        // The bad row has not been added yet, so size + 1 is its number counted from 1.
        if (!phaseFrom(e[2].get<std::string>(), in.phase))
            throw std::runtime_error("input " + std::to_string(out.inputs.size() + 1) +
                                     " has an unknown phase");
        // Equal frames are allowed, as several inputs can share one: 12, 12, 15 passes and 12, 11
        // is refused. Only the frame is compared; rows within one frame keep the file's order.
        if (in.frame < 1 || in.frame < last)
            throw std::runtime_error("input " + std::to_string(out.inputs.size() + 1) +
                                     " is out of frame order");
        last = in.frame;
        in.touch = e[3].get<int>();
        in.x = e[4].get<float>();
        in.y = e[5].get<float>();
        out.inputs.push_back(in);
    }
    // With run_frames 100, a last input at frame 101 is accepted and one at 102 is refused.
    out.runFrames = top.get<uint64_t>("run_frames");
    // The touch that ended the run enters the frame after its last counted one.
    if (last > out.runFrames + 1)
        throw std::runtime_error("inputs lie beyond the recorded run's frames");
    const Json& outcome = top.at("outcome");
    if (!outcome.is_object()) throw std::runtime_error("\"outcome\" is not an object");
    // Kept as it stands, with nothing inside it checked, which is why finalScore tests each key
    // and type itself.
    out.outcome = outcome;
}

}  // namespace

// Each key is tested before it is indexed, because `outcome` is constant here and indexing a
// missing key would be undefined. A final score that is missing or not an integer falls through to
// the run's score instead of failing.
int64_t Replay::finalScore() const {
    if (outcome.contains("results") && outcome["results"].is_object() &&
        outcome["results"].contains("final_score") &&
        outcome["results"]["final_score"].is_number_integer())
        return outcome["results"]["final_score"].get<int64_t>();
    if (outcome.contains("score") && outcome["score"].is_number_integer())
        return outcome["score"].get<int64_t>();
    return -1;
}

std::string writeReplay(const Replay& r) {
    Json j;
    j["format"] = Replay::kFormatName;
    j["version"] = Replay::kFormatVersion;
    j["game_version"] = r.gameVersion;
    j["content"] = r.content;
    j["run"] = {{"mode", r.mode},
                {"chapter", r.chapter},
                {"stage", r.stage},
                {"theme", r.theme},
                {"sequence", r.sequence},
                {"seed", r.seed},
                {"gives_up_at_death", r.givesUpAtDeath}};
    const ReplayStart& s = r.start;
    Json start;
    start["role"] = s.role;
    start["pet"] = s.pet;
    start["roles"] = Json::array();
    for (const auto& role : s.roles) start["roles"].push_back(roleJson(role));
    start["role_record"] = roleJson(s.roleRecord);
    start["pets"] = Json::array();
    for (const auto& p : s.pets)
        start["pets"].push_back(
            {{"id", p.id}, {"level", p.level}, {"owned", p.owned}, {"stars", p.stars}});
    start["goods"] = Json::array();
    for (const auto& g : s.goods) start["goods"].push_back({{"id", g.id}, {"number", g.number}});
    start["loadout"] = s.loadout;
    start["diamonds"] = s.diamonds;
    start["best_score"] = s.bestScore;
    start["lottery_kind"] = s.lotteryKind;
    start["lottery_value"] = s.lotteryValue;
    start["lap_bonus_speed"] = s.lapBonusSpeed;
    start["assists"] = assistsJson(s.assists);
    j["start"] = std::move(start);
    // One input a line keeps the file readable and diffable.
    std::ostringstream text;
    j["run_frames"] = r.runFrames;
    j["outcome"] = r.outcome;
    // With an indent of 1 the text ends in a newline and the closing brace, which the next steps
    // cut off so that one more member can follow.
    std::string head = j.dump(1);
    // The inputs go last, written by hand: one per line.
    head.pop_back();  // the closing brace
    while (!head.empty() && (head.back() == '\n' || head.back() == ' ')) head.pop_back();
    // The comma is right without a test, since the object above is never empty.
    text << head << ",\n \"inputs\": [";
    for (size_t i = 0; i < r.inputs.size(); ++i) {
        const ReplayInput& in = r.inputs[i];
        // x and y widen to double here and are written with enough digits to read back as the same
        // floats, so playback gets the recorded points.
        Json e = Json::array(
            {in.frame, in.duringFrame ? "u" : "s", phaseName(in.phase), in.touch, in.x, in.y});
        text << (i ? ",\n  " : "\n  ") << e.dump();
    }
    // Without inputs the bracket closes on the same line as "inputs": []; otherwise it gets a line
    // of its own. Both forms also put back the brace removed above.
    text << (r.inputs.empty() ? "]\n}\n" : "\n ]\n}\n");
    return text.str();
}

bool readReplay(const std::string& text, Replay& out, std::string& error) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const std::exception&) {
        error = "the replay is damaged or cut short (it is not whole JSON)";
        return false;
    }
    // Filled apart from `out`, so a file that fails halfway leaves the caller's replay unchanged.
    Replay r;
    try {
        readInto(j, r);
    } catch (const std::exception& e) {
        error = std::string("the replay cannot be played: ") + e.what();
        return false;
    }
    out = std::move(r);
    return true;
}

bool loadReplay(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        error = "cannot read the replay " + path;
        return false;
    }
    // An empty file gets this far and is refused here, as empty text is not JSON.
    if (!readReplay(text.str(), out, error)) {
        // readReplay does not know where its text came from, so the path is put in front of its
        // message here.
        error = path + ": " + error;
        return false;
    }
    return true;
}
