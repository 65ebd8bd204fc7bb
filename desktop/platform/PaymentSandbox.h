#pragma once
// The desktop's payment service: a test payment the player confirms, recorded
// with the game server and then reported to the game exactly as the phone's
// payment service reports a real one.
//
// buy() asks "确定"/"取消" in a dialog. On confirmation it records the payment
// with the server's PayConfirm (a fresh transaction id, signed with the
// install's payment secret, which the embedded server shares); once the server
// has it, the matching callback of game/platform/Buy.h runs: BuyZs(diamonds)
// for the diamond packs 20 to 23, BuyLiBao for the gift pack 99, BuyShuiTong
// for the bucket 3. The game then asks the server to deliver, so the server
// credits each payment once. Nothing is charged; the secret is never logged.
//
// Main thread. The sandbox must outlive the engine's HTTP client and the
// running scene (their call-backs reach back to it).

#include <cstdint>
#include <string>

#include "desktop/platform/DesktopDialogs.h"

namespace desktop {

class PaymentSandbox {
public:
    static constexpr int kBucketGood = 3;
    static constexpr int kGiftPackGood = 99;
    static constexpr int kMaxBuckets = 1000;  // the server's limit per payment

    PaymentSandbox(std::string serverBaseUrl, std::string paymentSecret, DesktopDialogs dialogs);

    /// Starts a test purchase (see above). `skey` is not needed by the sandbox.
    void buy(int uid, int good_id, int price, int number);

    /// The dialog's question for a purchase; "" for a good the sandbox does not sell.
    static std::string describe(int good_id, int price, int number);
    /// "PayConfirm?uid=..&good_id=..&number=..&txn=..&sig=.." for the server.
    static std::string confirmPath(const std::string& secret, int64_t uid, int good_id, int number,
                                   const std::string& txn);

private:
    void record(int uid, int good_id, int number);
    void report(int good_id);

    std::string baseUrl;
    std::string secret;
    DesktopDialogs dialogs;
};

}  // namespace desktop
