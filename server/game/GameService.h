#pragma once
// The rules of the game server: one handler per endpoint, each a transaction on the database
// that charges what the economy says, refuses what cannot be paid and writes every balance
// change to the ledger. Thread-safe; the HTTP layer calls handle() from many threads.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/auth/RateLimiter.h"
#include "server/core/Clock.h"
#include "server/economy/Economy.h"
#include "server/game/DailyChallenge.h"
#include "server/game/Protocol.h"
#include "server/game/Settings.h"
#include "server/storage/Database.h"

namespace lumba::server {

class GameService {
public:
    GameService(storage::Database& db, Economy economy, const Clock& clock, Settings settings);

    /// Answers one request; throws nothing but storage::WriterNeeded (a request submitted as a
    /// read that has to write). Unknown endpoints get ret 1.
    Reply handle(const Request& req);
    /// The reply to a request whose work was lost with `failure` (its commit failed).
    /// Counted like a failure handle() meets (see databaseUnavailableCount()).
    Reply failureReply(const std::string& endpoint, const std::exception_ptr& failure);
    /// Endpoints whose usual request only reads (a heartbeat that has to write moves itself
    /// to the writer): the HTTP layer submits them as reads, every other one as a write.
    static bool readsOnly(const std::string& endpoint);
    storage::Database& database() { return db_; }
    bool knows(const std::string& endpoint) const { return handlers_.count(endpoint) != 0; }
    /// Endpoints that hash passwords; the HTTP layer runs them on the bounded hashing pool.
    static bool hashesPasswords(const std::string& endpoint);
    /// Every endpoint's name.
    std::vector<std::string> endpoints() const;

    /// Whether the database answers a trivial query now (the health check); never throws.
    bool databaseAnswers();
    /// Requests that met an unreachable or failing database, and those refused for a full disk,
    /// since the start.
    uint64_t databaseUnavailableCount() const { return dbUnavailable_.load(); }
    uint64_t databaseFullCount() const { return dbFull_.load(); }

    const Economy& economy() const { return economy_; }

private:
    using Handler = Reply (GameService::*)(const Request&);

    // Accounts (Accounts.cpp)
    Reply autoRegister(const Request& req);
    Reply registerAccount(const Request& req);
    Reply login(const Request& req);
    Reply modifyInfo(const Request& req);
    // Periodic (Periodic.cpp)
    Reply heartBeat(const Request& req);
    Reply countdown(const Request& req);
    // Shop and upgrades (Shop.cpp)
    Reply exchangeGoods(const Request& req);
    Reply roleUpgrade(const Request& req);
    Reply petUpgrade(const Request& req);
    Reply buyPet(const Request& req);
    Reply unlockCheckpoint(const Request& req);
    // Runs (Runs.cpp)
    Reply startRun(const Request& req);
    Reply revive(const Request& req);
    Reply gameOver(const Request& req);
    Reply checkpointOver(const Request& req);
    // Daily rewards, tasks, ranking (Daily.cpp)
    Reply loginReward(const Request& req);
    Reply taskReward(const Request& req);
    Reply rank(const Request& req);
    Reply rankReward(const Request& req);
    // The daily challenge (Challenge.cpp)
    Reply dailyChallenge(const Request& req);
    Reply dailyChallengeRank(const Request& req);
    Reply dailyChallengeReplay(const Request& req);
    Reply dailyChallengeUpload(const Request& req);
    /// The key of the challenge draw: the setting, else the one kept in the database (drawn
    /// by the first process that needs it). Opens its own transaction: call outside one.
    std::string dailySecret();
    Challenge challengeOfDay(int64_t day);
    // Payments (Payments.cpp)
    Reply payConfirm(const Request& req);
    Reply buyCoin(const Request& req);
    Reply giftPacks(const Request& req);

    storage::Database& db_;
    Economy economy_;
    const Clock& clock_;
    Settings settings_;
    RateLimiter accountLimiter_;
    // Verified against when a user name is unknown (same timing): of the accounts' cost, made
    // without hashing (a login need not pay a second hash), once.
    const std::string& dummyHash();
    std::once_flag dummyHashOnce_;
    std::string dummyHash_;
    std::map<std::string, Handler> handlers_;
    std::mutex dailySecretMutex_;
    std::string storedDailySecret_;  // read once from the database when no setting names one
    // Errors only, so a shared counter costs nothing on the paths that succeed.
    std::atomic<uint64_t> dbUnavailable_{0}, dbFull_{0};
};

}  // namespace lumba::server
