/*
 * Keeps each run report as a file until the server has answered for it, so a lost connection or a
 * closed game does not lose the result. add writes the file and then sends; sendAll reads the
 * folder through kept and sends what is left; answered removes a credited report, sets a refused
 * one aside or leaves the file for a later try. The report id ties these steps together: it is the
 * file name, the report_id in the request and the key of onItsWay and sentLater.
 */
#include "game/net/ReportQueue.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/NotificationCenter.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffix = ".report";
constexpr const char* kRefusedText = "有一局成绩未能记入";
constexpr const char* kDamagedText = "有一份未上传的成绩文件已损坏,已另存,其余成绩不受影响";

// The id becomes part of a file name, so only the form newId produces is accepted; separators and
// dots cannot get into the path.
bool validId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool validEndpoint(const std::string& e) {
    return e == Endpoint::kGameOver || e == Endpoint::kCheckpointOver;
}

/// The report in `text`, or false when it is not one.
bool parseEntry(const std::string& text, ReportQueue::Entry& e) {
    // With exceptions turned off, broken text yields a discarded value, which is not an object and
    // so fails the next test.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    // contains has to come first: operator[] on a const json object is undefined for a missing
    // key.
    const auto str = [&](const char* k) { return j.contains(k) && j[k].is_string(); };
    const auto num = [&](const char* k) { return j.contains(k) && j[k].is_number_integer(); };
    if (!str("endpoint") || !str("report_id") || !str("param") || !num("uid") || !num("run_id"))
        return false;
    // The fields are filled before they are checked, so after a false return e may be partly
    // written and must not be used.
    e.endpoint = j["endpoint"].get<std::string>();
    e.reportId = j["report_id"].get<std::string>();
    e.param = j["param"].get<std::string>();
    // Read as 64-bit so the range can be tested before the values are narrowed to int.
    const int64_t uid = j["uid"].get<int64_t>(), run = j["run_id"].get<int64_t>();
    if (!validEndpoint(e.endpoint) || !validId(e.reportId) || uid <= 0 || uid > INT32_MAX ||
        run < 0 || run > INT32_MAX || !nlohmann::json::accept(e.param))
        return false;
    e.uid = static_cast<int>(uid);
    e.runId = static_cast<int>(run);
    return true;
}

// The keys must match those parseEntry reads. param is stored as a JSON string, not as a nested
// object, so it comes back exactly as it was built.
std::string serialize(const ReportQueue::Entry& e) {
    return nlohmann::json{{"endpoint", e.endpoint},
                          {"uid", e.uid},
                          {"run_id", e.runId},
                          {"report_id", e.reportId},
                          {"param", e.param}}
               .dump() +
           "\n";
}

/// Reports the server refused for good; anything else is tried again later.
bool refusedForGood(int code) {
    // Unlisted codes count as final. A new code for a passing fault has to be added above the
    // default, or its reports leave the queue on the first such answer.
    switch (code) {
        case 0:
        case HttpNet::kLost:
        case HttpNet::kSessionExpired:
        case 500:  // busy
        case 503:  // database down
        case 507:  // disk full
            return false;
        default:
            return true;
    }
}

}  // namespace

ReportQueue& ReportQueue::current() {
    static ReportQueue queue;
    return queue;
}

void ReportQueue::setFolder(std::string d) {
    // fileOf joins folder and name directly, so the slash must be there. An empty path stays
    // empty, which makes folder fall back to the writable path.
    if (!d.empty() && d.back() != '/') d += '/';
    dir = std::move(d);
}

std::string ReportQueue::folder() const {
    if (!dir.empty()) return dir;
    return eng::FileUtils::getInstance()->getWritablePath() + "reports/";
}

std::string ReportQueue::fileOf(const std::string& id) const {
    return folder() + id + kSuffix;
}

std::string ReportQueue::newId() {
    // std::random_device reads the operating system's source (getrandom).
    std::random_device os;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Four words of eight hex digits give the 32 characters validId asks for. The lowest digit
        // comes first: 0x1234abcd adds "dcba4321".
        const uint32_t word = os();
        for (int b = 0; b < 8; ++b) id += kHex[(word >> (b * 4)) & 0xf];
    }
    return id;
}

std::string ReportQueue::add(const std::string& endpoint, int uid, int runId,
                             const std::string& param, const std::string& reportId) {
    // A missing or malformed reportId is replaced by a fresh one, so callers should go on with the
    // returned id, not the one they passed in.
    Entry e{endpoint, uid, runId, validId(reportId) ? reportId : newId(), param};
    if (enabled) {
        std::error_code ec;
        fs::create_directories(folder(), ec);
        std::string error;
        // The file is written before the request leaves; if the game ends before the answer
        // arrives, sendAll finds the report again.
        if (!eng::writeFileAtomically(fileOf(e.reportId), serialize(e), &error))
            eng::logError("ReportQueue: the report %s could not be kept (%s); it is sent anyway",
                          e.reportId.c_str(), error.c_str());
    }
    send(e, false);
    return e.reportId;
}

void ReportQueue::send(const Entry& e, bool later) {
    GameGlobal* g = GameGlobal::getInstance();
    // Returning here loses nothing that was kept: the file stays for the next sendAll.
    if (!g->net || !g->user) return;
    const std::string skey = g->user->getSkey();
    // Kept reports wait for a session of their account; a report of the local
    // profile (nothing kept) goes as it is.
    if (enabled && (skey.empty() || g->user->getUid() != e.uid)) return;
    // insert reports false when the id is already there, so a report has at most one request under
    // way until answered clears it. This comes before the sentLater mark, so a skipped repeat does
    // not change how the first request is treated.
    if (!onItsWay.insert(e.reportId).second) return;
    if (later) sentLater.insert(e.reportId);
    const std::string path =
        NetRequests::queuedReport(e.endpoint, e.uid, skey, e.runId, e.reportId, e.param);
    g->MyLog("ReportQueue: sending %s", HttpNet::redact(path));
    HttpNet* net = g->net;
    const std::string tag = e.endpoint;
    RequestWorker::start([net, path, tag] { net->request(path, tag); });
}

void ReportQueue::sendAll() {
    if (!enabled) return;
    for (const Entry& e : kept()) send(e, true);
}

void ReportQueue::answered(const std::string& path, int code, const std::string& message) {
    const std::string id = NetRequests::reportIdOf(path);
    // Answers to requests without a valid report id do not concern the queue.
    if (!validId(id)) return;
    // Cleared for every code, success or not; otherwise send would skip this report from then on.
    onItsWay.erase(id);
    const bool later = sentLater.erase(id) > 0;
    if (!enabled) return;
    const std::string file = fileOf(id);
    if (code == 0) {
        std::error_code ec;
        // Removing a file that does not exist is no error, so a report that could not be written
        // in add passes without a warning.
        fs::remove(file, ec);
        if (ec)
            eng::logWarning("ReportQueue: credited report %s not removed: %s", id.c_str(),
                            ec.message().c_str());
        // A report sent after its results screen: the menus show the new figures.
        if (later)
            eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
        return;
    }
    // The file stays where it is, and the next sendAll tries it again.
    if (!refusedForGood(code)) return;
    eng::logWarning("ReportQueue: the server refused report %s (ret %d %s); kept in refused/",
                    id.c_str(), code, message.c_str());
    // kept lists only the folder itself and not its subfolders, so a report moved there is not
    // sent again.
    moveAside(file, "refused/");
    // Stored before the notification is posted, so an observer can fetch it with takeNotices
    // straight away.
    notices.push_back(std::string(kRefusedText) + (message.empty() ? "" : ":" + message));
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kReportNotice);
}

void ReportQueue::moveAside(const std::string& file, const char* subfolder) {
    const fs::path from(file);
    const fs::path to = fs::path(folder()) / subfolder / from.filename();
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // Overwrites any error from create_directories; if the folder could not be made, the rename
    // fails as well and is logged.
    fs::rename(from, to, ec);
    if (ec)
        eng::logError("ReportQueue: %s could not be moved aside: %s", file.c_str(),
                      ec.message().c_str());
}

std::vector<ReportQueue::Entry> ReportQueue::kept() {
    std::vector<Entry> out;
    std::error_code ec;
    const fs::path root(folder());
    if (!fs::is_directory(root, ec)) return out;
    // The time stands first in the pair, so sorting puts the oldest report first, and equal times
    // are ordered by path.
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const auto& item : fs::directory_iterator(root, ec)) {
        if (!item.is_regular_file(ec)) continue;
        const fs::path p = item.path();
        const std::string name = p.filename().string();
        if (p.extension() == kSuffix) {
            files.emplace_back(item.last_write_time(ec), p);
        } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
            // Killed between writing a report and putting it in place: keep it
            // when it is whole, else it was never added.
            std::string text;
            Entry e;
            // stem drops only the last extension: "<id>.report.tmp" becomes "<id>.report".
            const fs::path final = p.parent_path() / p.stem();
            if (eng::readWholeFile(p.string(), text) && parseEntry(text, e) &&
                final.filename() == e.reportId + kSuffix) {
                fs::rename(p, final, ec);
                files.emplace_back(fs::last_write_time(final, ec), final);
            } else {
                fs::remove(p, ec);
            }
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& [when, p] : files) {
        std::string text;
        Entry e;
        // The file name must match the id inside, because answered finds the file by the id in the
        // request; under another name a credited report would never be removed.
        if (eng::readWholeFile(p.string(), text) && parseEntry(text, e) &&
            p.filename() == e.reportId + kSuffix) {
            out.push_back(std::move(e));
            continue;
        }
        eng::logError("ReportQueue: %s is not a run report; moved to damaged/", p.string().c_str());
        moveAside(p.string(), "damaged/");
        notices.push_back(kDamagedText);
    }
    return out;
}

std::vector<std::string> ReportQueue::takeNotices() {
    std::vector<std::string> out;
    // The swap empties the list, so each notice is handed out once.
    out.swap(notices);
    return out;
}

// Clears the memory state and goes back to the default folder; report files on disk are not
// touched.
void ReportQueue::reset() {
    onItsWay.clear();
    sentLater.clear();
    notices.clear();
    dir.clear();
    enabled = true;
}
