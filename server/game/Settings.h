#pragma once
// Operator settings of the game rules that are not economy data: security switches, session
// lifetimes, limits. Defaults are the safe production values.
#include <string>

#include "server/auth/Passwords.h"
#include "server/replay/ReplayCheck.h"
#include "server/game/ReplayVerifier.h"

namespace lumba::server {

struct Settings {
    HashCost hashCost = HashCost::production();
    int sessionIdleSeconds = 1800;  // a session unused this long ends
    int sessionMaxSeconds = 86400;  // and every session ends this long after its login
    /// Platform-account logins carry one fixed password for every player, so they prove
    /// nothing; they are refused unless the operator turns them on.
    bool allowPlatformLogin = false;
    std::string platformPassword = "731946";
    /// Shared secret of the payment sandbox/provider; empty disables PayConfirm.
    std::string paymentSecret;
    /// Key of the day's challenge draw. Empty: one is drawn at random once and kept in the
    /// database, so every process on that database draws the same challenge.
    std::string dailySecret;
    /// Re-plays daily-challenge replays (tests put a stand-in here); empty: the game's own
    /// re-play (server/replay/ReplayCheck.h) with the settings below.
    ReplayVerifier replayVerifier;
    double accountBurst = 20;      // per-IP AutoRegister/Register/Login burst
    double accountPerMinute = 30;  // and refill; 0 disables the limit
    /// How replays sent with scores are re-played (the checker program, its limits).
    ReplayCheckSettings replayCheck;
};

}  // namespace lumba::server
