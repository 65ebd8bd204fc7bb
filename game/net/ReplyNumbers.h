#pragma once
// Numbers read from a server reply, range-checked into what the game does
// with them. Any of them may come from an attacker on the plain-HTTP path, so
// none may reach arithmetic that overflows, an index, or the screen as
// something the game never shows (a negative balance, a countdown below 0).
//
// Every reader takes an object and a member name like Json::getInt: an absent
// or non-numeric member reads as 0 (reals truncate toward zero); a value
// outside the reader's range is clamped into it (or, for `headId`, replaced
// by the default avatar) and logged with the member's name.

#include <climits>

#include "engine/services/Json.h"

namespace ReplyNumbers {

/// Highest levels the game knows: roles go to 80, pets to 10, pet grades are
/// 1 (C) to 4 (S).
inline constexpr int kMaxRoleLevel = 80;
inline constexpr int kMaxPetLevel = 10;
inline constexpr int kMaxPetGrade = 4;
/// Avatars "td1.png" ... "td12.png" are head ids 0 to 11.
inline constexpr int kMaxHeadId = 11;

/// The member as an int clamped into [lo, hi].
int clamped(const eng::Json::Value& object, const char* key, int lo, int hi);

/// A balance, a count, a score, a price or an id: 0 to INT_MAX.
inline int count(const eng::Json::Value& object, const char* key) {
    return clamped(object, key, 0, INT_MAX);
}
/// A period in seconds that a timer restarts from: at least 1 s, so a timer
/// never fires on every tick.
inline int period(const eng::Json::Value& object, const char* key) {
    return clamped(object, key, 1, INT_MAX);
}
/// A place in the ranking: 0 (not ranked) up to INT_MAX - 1, so moving a row
/// one place down never overflows.
inline int rankPlace(const eng::Json::Value& object, const char* key) {
    return clamped(object, key, 0, INT_MAX - 1);
}
/// An avatar: 0 to kMaxHeadId; any other value is the first avatar, 0.
int headId(const eng::Json::Value& object, const char* key);

/// A price text of good 3 in units ("6.5") as hundredths (650); a finite
/// number from 0 up to what an int holds, else 0 (logged).
int hundredthsOf(const std::string& text);

}  // namespace ReplyNumbers
