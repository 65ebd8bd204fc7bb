#pragma once
// Reply codes of the protocol. 0 is success; every other code carries a Chinese text the game
// shows as it stands. 504..506 are the pet shop's own codes (the game words those itself).
#include <stdexcept>
#include <string>

namespace lumba::server {

namespace ret {
inline constexpr int kOk = 0;
inline constexpr int kBadRequest = 1;
inline constexpr int kSession = 2;
inline constexpr int kNoMoney = 3;
inline constexpr int kNoCoin = 4;
inline constexpr int kNoMeat = 5;
inline constexpr int kNotAllowed = 6;
inline constexpr int kMaxLevel = 7;
inline constexpr int kAlreadyDone = 8;
inline constexpr int kNoPayment = 9;
inline constexpr int kReplayMismatch = 10;
inline constexpr int kWrongLogin = 101;
inline constexpr int kNameTaken = 102;
inline constexpr int kBadCredentials = 103;
inline constexpr int kTooMany = 104;
inline constexpr int kPlatformOff = 105;
inline constexpr int kBadName = 106;
inline constexpr int kBusy = 500;
inline constexpr int kDatabase = 503;
inline constexpr int kDiskFull = 507;
}  // namespace ret

/// A refusal that becomes the reply {"ret": code, "desc": desc}. Thrown inside a transaction, it
/// also rolls the transaction back.
struct GameError : std::runtime_error {
    GameError(int code, const std::string& desc) : std::runtime_error(desc), code(code) {}
    int code;
};

namespace desc {
inline const char* kBadRequest = "请求参数错误";
inline const char* kSession = "登录已失效,请重新登录";
inline const char* kNoMoney = "金币不足";
inline const char* kNoCoin = "钻石不足";
inline const char* kNoMeat = "体力不足";
inline const char* kWrongLogin = "账号或密码错误";
inline const char* kNameTaken = "该账号已被注册";
inline const char* kBadCredentials = "帐号或密码的长度应为6到30位";
inline const char* kTooMany = "操作过于频繁,请稍后再试";
inline const char* kPlatformOff = "暂不支持平台账号登录";
inline const char* kBusy = "服务器繁忙,请稍后再试";
inline const char* kDatabase = "服务器维护中,请稍后再试";
inline const char* kDiskFull = "存储空间已满,数据无法保存,请清理磁盘后再试";
inline const char* kNoPayment = "没有待发放的购买";
inline const char* kReplayMismatch = "成绩与录像不符,本局不予记录";
}  // namespace desc

}  // namespace lumba::server
