#pragma once
// The last profile the server sent, kept in the data folder
// ("last-profile.json") so the game can be played when the server cannot be
// reached: the data of the last Login reply without its session key, with the
// balances, goods, levels and stages the profile had at the last successful
// reply. Written whole (AtomicFile.h), only when it changed. It holds no
// secret: the session key is never written.
//
// Starting offline applies it as a Login reply would (lists, timers,
// "loginsuccess"), without a session, with nothing to claim (the daily and
// ranking rewards wait for the server), and puts the client offline; the
// first HeartBeat that reaches the server logs in again by itself.
//
// Main thread only.

#include <string>

#include "engine/services/Json.h"

namespace LastProfile {

/// After a Login (`loginData`, the reply's data) or any other successful
/// reply (null): keeps the profile as it is now.
void save(const eng::Json::Value* loginData);
/// The kept profile of the account saved under the name `account`; false
/// when there is none (or another account's, or a damaged file, logged).
bool load(const std::string& account, eng::Json::Value& out);
/// Fills the profile from the kept one of the saved account and goes
/// offline. False (nothing changed) when there is none.
bool startOffline();
/// While offline: keeps the profile as it is now, so what was spent offline
/// (the meat of an endless run played offline) is not given back by a restart
/// that starts offline again. Online it does nothing (replies keep it).
void keepWhileOffline();
/// Forgets the copy held in memory (tests).
void reset();

}  // namespace LastProfile
