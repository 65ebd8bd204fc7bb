/*
 * Maps keys and pad buttons to the run's actions and keeps that map as text in the key-value
 * store. current() loads the shared map on first use, and fromText builds it from the defaults,
 * replaces the actions whose lines are good and then removes clashes. actionFor answers key
 * presses from the map, while bind changes it in memory only, so save() has to follow for a change
 * to last. Each action has two separate lists, one for the keyboard and one for the pad.
 */
#include "game/core/RunBindings.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/input/KeyNames.h"
#include "engine/services/UserDefault.h"
#include "game/data/StorageKeys.h"

namespace {

using K = eng::KeyCode;

// Indexed by the action's number, as kLabels is, so the order of both must match RunAction. These
// names are also written to the store: after a rename, saved lines with the old name are
// unreadable and the action falls back to its default.
constexpr const char* kNames[RunBindings::kActions] = {"jump",  "fly",   "item",  "prop1",
                                                       "prop2", "prop3", "skill", "pause"};
constexpr const char* kLabels[RunBindings::kActions] = {"跳跃",  "飞行",  "道具", "道具1",
                                                        "道具2", "道具3", "技能", "暂停"};

// Empty until current() fills it, and again after forget().
std::optional<RunBindings>& live() {
    static std::optional<RunBindings> bindings;
    return bindings;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    // getline gives no empty last part after a closing separator, so it is added here: "a,"
    // becomes "a" and "". For text ending in a newline this yields one empty line, which fromText
    // skips.
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

std::string joinKeys(const std::vector<K>& keys) {
    std::string out;
    for (K k : keys) {
        if (!out.empty()) out += ',';
        out += eng::keyName(k);
    }
    return out;
}

/// The keys of one side of "KEYS|PADS"; false when one is unknown or of the wrong device.
bool readKeys(const std::string& text, bool pad, std::vector<K>& out) {
    out.clear();
    // An empty side is valid and means no key on that device, as with the default Item on the
    // keyboard.
    if (text.empty()) return true;
    for (const std::string& name : split(text, ',')) {
        const K k = eng::keyFromName(name);
        // On failure out may already hold the names read so far, so the caller has to discard it.
        if (k == K::None || eng::isPadKey(k) != pad) return false;
        if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
    }
    return true;
}

}  // namespace

RunBindings RunBindings::defaults() {
    RunBindings b;
    b.slot(RunAction::Jump) = {{K::Space, K::Up}, {K::PadA}};
    b.slot(RunAction::Fly) = {{K::F, K::Shift}, {K::PadRightTrigger, K::PadRightShoulder}};
    b.slot(RunAction::Item) = {{}, {K::PadX}};
    b.slot(RunAction::Prop1) = {{K::Num1}, {}};
    b.slot(RunAction::Prop2) = {{K::Num2}, {}};
    b.slot(RunAction::Prop3) = {{K::Num3}, {}};
    b.slot(RunAction::Skill) = {{K::E}, {K::PadY}};
    b.slot(RunAction::Pause) = {{K::Escape}, {K::PadStart}};
    return b;
}

bool RunBindings::operator==(const RunBindings& o) const {
    return slots_ == o.slots_;
}

const char* RunBindings::label(RunAction a) {
    return kLabels[static_cast<size_t>(a)];
}

const char* RunBindings::name(RunAction a) {
    return kNames[static_cast<size_t>(a)];
}

const std::vector<K>& RunBindings::keys(RunAction a, Device d) const {
    return d == Device::Pad ? slot(a).pad : slot(a).keyboard;
}

bool RunBindings::actionFor(K key, RunAction& out) const {
    for (size_t i = 0; i < kActions; ++i) {
        const Slot& s = slots_[i];
        const auto& list = eng::isPadKey(key) ? s.pad : s.keyboard;
        if (std::find(list.begin(), list.end(), key) != list.end()) {
            out = actionAt(i);
            return true;
        }
    }
    // Reached only when no list holds the key. A back key therefore still pauses after Pause has
    // been bound to something else.
    if (eng::isBackKey(key)) {
        out = RunAction::Pause;
        return true;
    }
    return false;
}

// Returns an empty string on success, otherwise the message saying why the key was refused, with
// the bindings unchanged. The new key replaces the action's whole list for that device: binding
// Jump to Space turns Space and Up into Space alone and leaves its pad list as it was.
std::string RunBindings::bind(RunAction a, K key) {
    if (key == K::None) return "无法识别该按键";
    if (eng::isBackKey(key) && a != RunAction::Pause)
        return eng::keyLabel(key) + " 是返回键,只能用于暂停";
    const bool pad = eng::isPadKey(key);
    for (size_t i = 0; i < kActions; ++i) {
        // The action's own keys are no conflict, so binding a key it already has succeeds.
        if (actionAt(i) == a) continue;
        const auto& list = pad ? slots_[i].pad : slots_[i].keyboard;
        if (std::find(list.begin(), list.end(), key) != list.end())
            return eng::keyLabel(key) + " 已用于「" + label(actionAt(i)) + "」";
    }
    (pad ? slot(a).pad : slot(a).keyboard) = {key};
    return {};
}

std::string RunBindings::toText() const {
    std::string out;
    for (size_t i = 0; i < kActions; ++i) {
        out += kNames[i];
        out += '=';
        out += joinKeys(slots_[i].keyboard);
        out += '|';
        out += joinKeys(slots_[i].pad);
        out += '\n';
    }
    return out;
}

RunBindings RunBindings::fromText(const std::string& text, std::vector<std::string>* warnings) {
    // Starting from the defaults lets an action with a missing or bad line keep its default keys.
    RunBindings b = defaults();
    auto warn = [&](const std::string& w) {
        if (warnings) warnings->push_back(w);
    };
    std::array<bool, kActions> seen{};
    for (const std::string& raw : split(text, '\n')) {
        if (raw.empty()) continue;
        const size_t eq = raw.find('=');
        const size_t bar = raw.find('|');
        const std::string name = raw.substr(0, eq);
        auto it = std::find_if(std::begin(kNames), std::end(kNames),
                               [&](const char* n) { return name == n; });
        // The bar must come after the '=', or the length bar - eq - 1 used below would wrap around
        // to a huge unsigned value.
        if (eq == std::string::npos || bar == std::string::npos || bar < eq ||
            it == std::end(kNames)) {
            warn("unreadable line \"" + raw + "\"");
            continue;
        }
        const size_t i = static_cast<size_t>(it - std::begin(kNames));
        Slot s;
        // The first good line for an action wins and a later one is reported. A bad line doesn't
        // set seen, so a good line after it still counts. Keys are read into the local s, so a
        // half-read line never reaches b.
        if (seen[i] || !readKeys(raw.substr(eq + 1, bar - eq - 1), false, s.keyboard) ||
            !readKeys(raw.substr(bar + 1), true, s.pad)) {
            warn("bad keys for " + name + ": \"" + raw + "\"");
            continue;
        }
        seen[i] = true;
        b.slots_[i] = s;
    }
    // A back key elsewhere than pause stays the back key.
    for (size_t i = 0; i < kActions; ++i) {
        // actionFor searches the lists before its back key fallback, so a back key left on another
        // action would trigger that instead of pausing. This pass also has to run before the next
        // one, where an earlier action holding a back key would take it away from Pause.
        if (actionAt(i) == RunAction::Pause) continue;
        for (auto* list : {&b.slots_[i].keyboard, &b.slots_[i].pad}) {
            const size_t before = list->size();
            list->erase(std::remove_if(list->begin(), list->end(), eng::isBackKey), list->end());
            if (list->size() != before) warn(std::string("a back key was bound to ") + kNames[i]);
        }
    }
    // Two actions on one key (a hand-edited file): the later one gives it up.
    for (size_t i = 0; i < kActions; ++i) {
        // Defaults can clash with read lines too. If the text only puts F on jump, fly still has
        // its default F and Shift; F is removed from fly, which keeps Shift. An action may end up
        // with no keys this way.
        for (size_t j = i + 1; j < kActions; ++j) {
            for (auto* list : {&b.slots_[j].keyboard, &b.slots_[j].pad}) {
                const auto& mine =
                    list == &b.slots_[j].pad ? b.slots_[i].pad : b.slots_[i].keyboard;
                const size_t before = list->size();
                list->erase(
                    std::remove_if(
                        list->begin(), list->end(),
                        [&](K k) { return std::find(mine.begin(), mine.end(), k) != mine.end(); }),
                    list->end());
                if (list->size() != before)
                    warn(std::string("a key of ") + kNames[j] + " is also " + kNames[i] + "'s");
            }
        }
    }
    return b;
}

RunBindings RunBindings::load() {
    const std::string text =
        eng::UserDefault::getInstance()->getStringForKey(StorageKeys::kControls, "");
    if (text.empty()) return defaults();
    std::vector<std::string> warnings;
    RunBindings b = fromText(text, &warnings);
    for (const std::string& w : warnings)
        eng::logWarning("RunBindings: saved controls: %s (the default is used)", w.c_str());
    return b;
}

RunBindings& RunBindings::current() {
    // Later calls return the same object, so a bind made through the reference is seen everywhere
    // at once, saved or not.
    if (!live()) live() = load();
    return *live();
}

void RunBindings::forget() {
    // Drops unsaved changes; the next current() reads the store again. The object is destroyed
    // here, so a reference obtained from current() earlier must not be used afterwards.
    live().reset();
}

void RunBindings::save() const {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStringForKey(StorageKeys::kControls, toText());
    store->flush();
}
