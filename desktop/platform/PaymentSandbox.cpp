/*
 * Runs a test purchase through a chain of callbacks: buy() asks the player, record() sends the
 * signed confirmation to the server, and report() tells the game once the server has accepted it.
 * A refusal or error at any stage ends the chain before report(), so the game does not hear of an
 * unrecorded payment. The callbacks hold only the good and the count they need, so several
 * purchases share no state beyond the URL, the secret and the dialogs.
 */
#include "desktop/platform/PaymentSandbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "desktop/platform/OwnerOnlyFile.h"
#include "engine/base/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Json.h"
#include "game/platform/Buy.h"
#include "game/platform/PlatformDialogs.h"
#include "server/game/PaymentSignature.h"

namespace desktop {
namespace {

constexpr const char* kTitle = PlatformDialogs::kTitleServer;  // "提示"
constexpr const char* kOk = "确定";
constexpr const char* kCancel = "取消";
constexpr size_t kTxnRandomBytes = 12;
constexpr const char* kTag = "PayConfirm";

// Prices arrive in fen, 100 to the yuan: 605 gives "6.05", and a negative price is shown as
// "0.00".
std::string yuan(int fen) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", std::max(fen, 0) / 100, std::max(fen, 0) % 100);
    return text;
}

bool isDiamondPack(int good) {
    return Buy::diamondsOfPack(good) > 0;
}

}  // namespace

PaymentSandbox::PaymentSandbox(std::string serverBaseUrl, std::string paymentSecret,
                               DesktopDialogs d)
    : baseUrl(std::move(serverBaseUrl)), secret(std::move(paymentSecret)), dialogs(std::move(d)) {}

// An empty result is what makes buy() refuse a good, so a new good needs a branch here as well as
// in report().
std::string PaymentSandbox::describe(int good, int price, int number) {
    std::string item;
    if (isDiamondPack(good))
        item = std::to_string(Buy::diamondsOfPack(good)) + " 钻石";
    else if (good == kGiftPackGood)
        item = "超值礼包";
    else if (good == kBucketGood)
        item = "水桶 x " + std::to_string(std::clamp(number, 1, kMaxBuckets));
    else
        return {};
    return "测试支付(不会扣款)\n商品:" + item + "\n价格:" + yuan(price) + " 元\n确认支付吗?";
}

// The signature covers the same four values as the query, so a change to one must be made to both.
// The price is in neither; it is only shown to the player.
std::string PaymentSandbox::confirmPath(const std::string& key, int64_t uid, int good, int number,
                                        const std::string& txn) {
    return "PayConfirm?uid=" + std::to_string(uid) + "&good_id=" + std::to_string(good) +
           "&number=" + std::to_string(number) + "&txn=" + txn +
           "&sig=" + lumba::server::paymentSignature(key, uid, good, number, txn);
}

void PaymentSandbox::buy(int uid, int good, int price, int number) {
    const std::string question = describe(good, price, number);
    if (question.empty()) {
        eng::logWarning("PaymentSandbox: good %d is not for sale", good);
        dialogs.messageBox(kTitle, "该商品暂不支持购买");
        return;
    }
    // One bucket payment may carry several buckets; every other good is one item.
    const int count = good == kBucketGood ? std::clamp(number, 1, kMaxBuckets) : 1;
    dialogs.confirm(kTitle, question, kOk, kCancel, [this, uid, good, count](bool ok) {
        if (!ok) {
            eng::logInfo("PaymentSandbox: test payment for good %d cancelled", good);
            return;
        }
        record(uid, good, count);
    });
}

void PaymentSandbox::record(int uid, int good, int number) {
    // Each confirmed purchase gets its own id: the prefix plus 24 hex digits from 12 random bytes.
    const std::string txn = "sandbox-" + randomHex(kTxnRandomBytes);
    eng::HttpRequest req;
    req.setUrl(baseUrl + confirmPath(secret, uid, good, number, txn));
    req.setTag(kTag);
    // Logs the transaction id and not the URL, which carries the signature.
    eng::logInfo("PaymentSandbox: recording test payment %s for good %d", txn.c_str(), good);
    eng::HttpClient::getInstance()->send(req, [this, good](const eng::HttpResponse& reply) {
        eng::Json::Value root;
        // The body is parsed only after a 200, and must be a JSON object before its fields are
        // read below.
        if (reply.getResponseCode() != 200 ||
            !eng::Json::parse(reply.getResponseData(), root, "PayConfirm reply") ||
            !root.is_object()) {
            eng::logWarning("PaymentSandbox: the server did not answer (code %ld)",
                            reply.getResponseCode());
            dialogs.messageBox(kTitle, "网络不稳定,支付未完成");
            return;
        }
        // Only 0 means success; the fallback of -1 makes a reply without "ret" count as a refusal.
        const int ret = eng::Json::getInt(root, "ret", -1);
        if (ret != 0) {
            const std::string desc = eng::Json::getString(root, "desc");
            eng::logWarning("PaymentSandbox: payment refused, ret=%d %s", ret, desc.c_str());
            dialogs.messageBox(kTitle, "支付未完成:" + desc);
            return;
        }
        report(good);
    });
}

// The number of buckets is not passed on to the game; it went to the server with the recorded
// payment.
void PaymentSandbox::report(int good) {
    if (isDiamondPack(good))
        Buy::BuyZs(Buy::diamondsOfPack(good));
    else if (good == kGiftPackGood)
        Buy::BuyLiBao();
    else if (good == kBucketGood)
        Buy::BuyShuiTong();
}

}  // namespace desktop
