#pragma once
// The platform layer of the desktop game: a per-install device id, no platform
// accounts (showMore is 0: no more-games button, the saved account logs in),
// no more-games page and no sharing (both logged), exit ends the director's
// loop, purchases go through the payment sandbox, and the game's messages and
// the back key's question are the engine's modal dialogs.

#include <string>

#include "desktop/platform/DesktopDialogs.h"
#include "desktop/platform/PaymentSandbox.h"
#include "game/platform/Platform.h"

namespace desktop {

class DesktopPlatform : public Platform {
public:
    static constexpr int kDesktopMode = 0;

    /// `sandbox` is not owned and must outlive the platform.
    DesktopPlatform(std::string deviceId, PaymentSandbox& sandbox, DesktopDialogs dialogs);

    std::string getUID() override { return {}; }
    std::string getIMEI() override { return deviceId; }
    int showMore() override { return kDesktopMode; }
    void moreGame() override;
    void exit() override;
    void buy(int uid, int good_id, const std::string& skey, int price, int number) override;
    void fenxiang(const std::string& text, int a, int b) override;
    void messageBox(const std::string& message, const std::string& title) override;
    /// "确定" ends the game, "取消" closes the question.
    void exitDialog(const std::string& message, const std::string& title) override;

private:
    std::string deviceId;
    PaymentSandbox& sandbox;
    DesktopDialogs dialogs;
};

}  // namespace desktop
