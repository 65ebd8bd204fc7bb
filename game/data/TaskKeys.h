#pragma once
// The run counters a daily task can watch (its `judged_field`).

namespace TaskKeys {
inline constexpr const char* kJump = "jump";
inline constexpr const char* kShuiTong = "shuitong";
inline constexpr const char* kJinBi = "jingbi";
inline constexpr const char* kKillMonster = "kill_monster";
inline constexpr const char* kXiangjiao = "xiangjiao";
inline constexpr const char* kBocai = "bocai";
inline constexpr const char* kSprint = "sprint";
inline constexpr const char* kDistance = "distance";
inline constexpr const char* kProps = "props";
}  // namespace TaskKeys
