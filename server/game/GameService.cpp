/*
 * Routes each request by endpoint name to its handler and turns whatever the handler throws into a
 * reply. The constructor fills the table that handle() searches. Failures pass through
 * failureReply(), which picks the return code and counts database trouble; the health check adds
 * to the same counter.
 */
#include "server/game/GameService.h"

#include "server/core/Errors.h"
#include "server/core/Log.h"

namespace lumba::server {

const std::string& GameService::dummyHash() {
    // Threads may arrive here together: one makes the hash while the others wait. If making it
    // throws, the flag stays unset and the next call tries again.
    std::call_once(dummyHashOnce_, [this] { dummyHash_ = unmatchableHash(settings_.hashCost); });
    return dummyHash_;
}

// The database and clock are kept as references and must outlive the service. The limiter reads
// the settings_ member, not the parameter, which has been moved from by then; this relies on
// settings_ being declared before accountLimiter_.
GameService::GameService(storage::Database& db, Economy economy, const Clock& clock,
                         Settings settings)
    : db_(db),
      economy_(std::move(economy)),
      clock_(clock),
      settings_(std::move(settings)),
      accountLimiter_(settings_.accountBurst, settings_.accountPerMinute) {
    handlers_ = {
        {"AutoRegister", &GameService::autoRegister},
        {"Register", &GameService::registerAccount},
        {"Login", &GameService::login},
        {"ModifyInfo", &GameService::modifyInfo},
        {"HeartBeat", &GameService::heartBeat},
        {"Countdown", &GameService::countdown},
        {"ExchangeGoods", &GameService::exchangeGoods},
        {"RoleUpgrade", &GameService::roleUpgrade},
        {"PetUpgrade", &GameService::petUpgrade},
        {"BuyPet", &GameService::buyPet},
        {"UnlockCheckpoint", &GameService::unlockCheckpoint},
        {"StartRun", &GameService::startRun},
        {"Revive", &GameService::revive},
        {"GameOver", &GameService::gameOver},
        {"CheckpointOver", &GameService::checkpointOver},
        {"LoginReward", &GameService::loginReward},
        {"TaskReward", &GameService::taskReward},
        {"Rank", &GameService::rank},
        {"RankReward", &GameService::rankReward},
        {"PayConfirm", &GameService::payConfirm},
        {"BuyCoin", &GameService::buyCoin},
        {"GiftPacks", &GameService::giftPacks},
        {"DailyChallenge", &GameService::dailyChallenge},
        {"DailyChallengeRank", &GameService::dailyChallengeRank},
        {"DailyChallengeReplay", &GameService::dailyChallengeReplay},
        {"DailyChallengeUpload", &GameService::dailyChallengeUpload},
    };
}

bool GameService::hashesPasswords(const std::string& endpoint) {
    return endpoint == "AutoRegister" || endpoint == "Register" || endpoint == "Login";
}

bool GameService::readsOnly(const std::string& endpoint) {
    return endpoint == "HeartBeat" || endpoint == "Countdown" || endpoint == "Rank";
}

std::vector<std::string> GameService::endpoints() const {
    std::vector<std::string> out;
    for (const auto& [name, handler] : handlers_) out.push_back(name);
    return out;
}

bool GameService::databaseAnswers() {
    try {
        bool answered = false;
        // A read transaction takes the probe through the same entry point as the handlers.
        db_.transact(storage::Database::Mode::Read,
                     [&](storage::Tx& tx) { answered = tx.queryOne("SELECT 1").has_value(); });
        return answered;
    } catch (const std::exception& e) {
        dbUnavailable_.fetch_add(1, std::memory_order_relaxed);
        logError("health check: the database does not answer: " + std::string(e.what()));
        return false;
    }
}

Reply GameService::handle(const Request& req) {
    // Uses find() because operator[] would insert unknown names into a map that many threads read
    // without a lock.
    auto it = handlers_.find(req.endpoint);
    if (it == handlers_.end()) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    try {
        // The table holds member function pointers, so the call has to be bound to this object.
        return (this->*(it->second))(req);
    } catch (const storage::WriterNeeded&) {
        // Must stay ahead of the catch-all, or the caller would get a busy reply instead of the
        // signal to submit the request again as a write.
        throw;
    } catch (...) {
        return failureReply(req.endpoint, std::current_exception());
    }
}

Reply GameService::failureReply(const std::string& endpoint, const std::exception_ptr& failure) {
    try {
        // Rethrowing lets the catch clauses sort the failure by type, so failure must not be null.
        // The general clauses come last, or they would swallow the specific ones.
        std::rethrow_exception(failure);
    } catch (const GameError& e) {
        return Reply::error(e.code, e.what());
    } catch (const storage::DbFull& e) {
        dbFull_.fetch_add(1, std::memory_order_relaxed);
        logError(endpoint + ": database disk full: " + e.what());
        return Reply::error(ret::kDiskFull, desc::kDiskFull);
    } catch (const storage::DbUnavailable& e) {
        dbUnavailable_.fetch_add(1, std::memory_order_relaxed);
        logError(endpoint + ": database unavailable: " + e.what());
        return Reply::error(ret::kDatabase, desc::kDatabase);
    } catch (const std::exception& e) {
        logError(endpoint + ": " + e.what());
    } catch (...) {
        logError(endpoint + ": unknown failure");
    }
    // Reached only from the last two clauses: the details go to the log and the client is told no
    // more than busy.
    return Reply::error(ret::kBusy, desc::kBusy);
}

}  // namespace lumba::server
