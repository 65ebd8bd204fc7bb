/*
 * Turns the assist options into stored text and back, and settles which set a run gets. Stored
 * text passes through fromText, which accepts only listed values, and current() then lays the
 * command-line overrides on top, unless a forced set replaces both. The overrides, the forced set
 * and the last run's assists are function-local statics that last as long as the process; only
 * save() writes to the store.
 */
#include "game/core/Assists.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/services/UserDefault.h"
#include "game/data/StorageKeys.h"

namespace {

AssistOverrides& overrides() {
    static AssistOverrides o;
    return o;
}

Assists& lastRunAssists() {
    static Assists a;
    return a;
}

bool parseInt(const std::string& s, int& out) {
    // from_chars stops at the first character it can't use, so the end check is what rejects
    // "80x". In that case out already holds 80: use it only when the result is true.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

template <size_t N>
bool oneOf(int v, const int (&values)[N]) {
    return std::find(std::begin(values), std::end(values), v) != std::end(values);
}

}  // namespace

bool Assists::changesPlay() const {
    return speedPercent != 100 || jumpGraceMs != 0 || jumpBufferMs != 0 || holdJumpToFly;
}

std::string Assists::toText() const {
    std::ostringstream out;
    out << "speed=" << speedPercent << ";grace=" << jumpGraceMs << ";buffer=" << jumpBufferMs
        << ";holdfly=" << (holdJumpToFly ? 1 : 0) << ";flash=" << (reduceFlashing ? 1 : 0)
        << ";shake=" << (reduceShake ? 1 : 0);
    return out.str();
}

Assists Assists::fromText(const std::string& text, std::vector<std::string>* warnings) {
    Assists a;
    auto warn = [&](const std::string& w) {
        if (warnings) warnings->push_back(w);
    };
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ';')) {
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        // Without '=' eq is npos and the whole part becomes the key; the check below then rejects
        // it.
        const std::string key = part.substr(0, eq);
        int v = 0;
        if (eq == std::string::npos || !parseInt(part.substr(eq + 1), v)) {
            warn("unreadable \"" + part + "\"");
            continue;
        }
        const bool flag = v == 0 || v == 1;
        // A known key with a bad value falls through to the last else: "speed=85" warns and leaves
        // speedPercent as it was. For a repeated key the last accepted value wins.
        if (key == "speed" && oneOf(v, kSpeeds))
            a.speedPercent = v;
        else if (key == "grace" && oneOf(v, kWindowsMs))
            a.jumpGraceMs = v;
        else if (key == "buffer" && oneOf(v, kWindowsMs))
            a.jumpBufferMs = v;
        else if (key == "holdfly" && flag)
            a.holdJumpToFly = v == 1;
        else if (key == "flash" && flag)
            a.reduceFlashing = v == 1;
        else if (key == "shake" && flag)
            a.reduceShake = v == 1;
        else
            warn("unknown or out of range \"" + part + "\"");
    }
    return a;
}

Assists Assists::saved() {
    const std::string text =
        eng::UserDefault::getInstance()->getStringForKey(StorageKeys::kAssists, "");
    std::vector<std::string> warnings;
    Assists a = fromText(text, &warnings);
    for (const std::string& w : warnings)
        eng::logWarning("Assists: saved assists: %s (the default is used)", w.c_str());
    return a;
}

void Assists::save() const {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStringForKey(StorageKeys::kAssists, toText());
    store->flush();
}

namespace {
std::optional<Assists>& forcedAssists() {
    static std::optional<Assists> forced;
    return forced;
}
}  // namespace

Assists Assists::current() {
    // A forced set is returned whole, with neither the store nor the overrides consulted.
    // Otherwise each call reads and parses the store again.
    if (forcedAssists()) return *forcedAssists();
    return overrides().applyTo(saved());
}

void Assists::force(const Assists* a) {
    if (a)
        forcedAssists() = *a;
    else
        forcedAssists().reset();
}

const Assists& Assists::lastRun() {
    return lastRunAssists();
}

void Assists::setLastRun(const Assists& a) {
    lastRunAssists() = a;
}

Assists AssistOverrides::applyTo(Assists base) const {
    // Must come first: it wipes the saved values, and the overrides below then fill in the
    // defaults.
    if (none) base = Assists{};
    if (speedPercent) base.speedPercent = *speedPercent;
    if (jumpGraceMs) base.jumpGraceMs = *jumpGraceMs;
    if (jumpBufferMs) base.jumpBufferMs = *jumpBufferMs;
    // A flag override can only switch an option on. False means "not given", so a saved true
    // survives unless none is set.
    base.holdJumpToFly = base.holdJumpToFly || holdJumpToFly;
    base.reduceFlashing = base.reduceFlashing || reduceFlashing;
    base.reduceShake = base.reduceShake || reduceShake;
    return base;
}

void AssistOverrides::set(const AssistOverrides& o) {
    overrides() = o;
}
