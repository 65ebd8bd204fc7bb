/*
 * Runs one upload at a time as a small state machine held in the file's single Upload. send splits
 * the encoded replay and starts part one; each later step is driven by answered, which moves on,
 * repeats the part or gives up. Each way out goes through finish, so the callback runs whether or
 * not the replay arrived.
 */
#include "game/net/ReplayUpload.h"

#include "engine/base/Log.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/Base64Url.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"

namespace ReplayUpload {
namespace {

struct Upload {
    bool active = false;
    int runId = 0;
    std::vector<std::string> parts;
    size_t next = 0;  ///< the part on its way
    // Counts for the current part only: answered clears it after each success, so every part has
    // its own second try.
    bool retried = false;
    std::function<void()> then;
};
Upload upload;

void finish() {
    // The callback is moved out and the state reset before it runs, so it can start a new upload
    // without that one being wiped.
    std::function<void()> then = std::move(upload.then);
    upload = Upload{};
    if (then) then();
}

void sendPart() {
    GameGlobal* g = GameGlobal::getInstance();
    // Checked for each part, since the session can end between two of them.
    if (!g->net || !g->user || g->user->getUid() <= 0 || g->user->getSkey().empty()) {
        finish();
        return;
    }
    const std::string path = NetRequests::dailyChallengeUpload(
        g->user->getUid(), g->user->getSkey(), upload.runId, static_cast<int>(upload.next + 1),
        static_cast<int>(upload.parts.size()), upload.parts[upload.next]);
    HttpNet* net = g->net;
    // The lambda holds copies, so the worker does not touch upload, which may change meanwhile.
    RequestWorker::start([net, path] { net->request(path, Endpoint::kDailyChallengeUpload); });
}

}  // namespace

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    // 13000 characters give parts of 6000, 6000 and 1000; empty text gives none.
    for (size_t at = 0; at < text.size(); at += kPartChars)
        out.push_back(text.substr(at, kPartChars));
    return out;
}

void send(int runId, const std::string& replay, std::function<void()> then) {
    if (upload.active) finish();  // an older run's upload gives way
    upload.then = std::move(then);
    upload.parts = split(Base64Url::encode(replay));
    if (runId <= 0 || upload.parts.empty()) {
        finish();
        return;
    }
    upload.active = true;
    upload.runId = runId;
    sendPart();
}

void answered(bool ok) {
    if (!upload.active) return;
    if (!ok && !upload.retried) {
        upload.retried = true;
        sendPart();
        return;
    }
    if (!ok) {
        eng::logWarning(
            "ReplayUpload: part %d of run %d's replay was not taken; the rest is dropped",
            static_cast<int>(upload.next + 1), upload.runId);
        finish();
        return;
    }
    upload.retried = false;
    if (++upload.next >= upload.parts.size()) {
        finish();
        return;
    }
    sendPart();
}

}  // namespace ReplayUpload
