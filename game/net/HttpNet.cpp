#include "game/net/HttpNet.h"

#include <climits>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/GameGlobal.h"
#include "game/data/SecretStore.h"
#include "game/data/StorageKeys.h"
#include "game/data/UserUtils.h"
#include "game/net/NetNames.h"
#include "game/net/NetReplies.h"
#include "game/net/SecretMask.h"
#include "game/platform/PlatformDialogs.h"

namespace {

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

constexpr const char* kAccountNotSaved = "新账号未能保存到本机(";
constexpr const char* kAccountNotSavedHint =
    "),下次启动将无法自动登录。请检查磁盘空间和数据文件夹。";

}  // namespace

HttpNet::HttpNet() : alive(std::make_shared<HttpNet*>(this)) {}

HttpNet::~HttpNet() {
    *alive = nullptr;
}

std::string HttpNet::getURL(const std::string& path) const {
    return baseUrl + path;
}

std::string HttpNet::redact(const std::string& text) {
    // The device id identifies the install: it is kept out of the log as well.
    return SecretMask::mask(text);
}

void HttpNet::request(const std::string& path, const std::string& tag) {
    const std::string url = getURL(path);
    eng::log("%s", redact(url).c_str());
    if (transport) {
        transport(url, tag);
        return;
    }
    eng::HttpRequest req;
    req.setUrl(url);
    req.setRequestType(eng::HttpRequest::Type::GET);
    req.setTag(tag);
    req.setConnectTimeout(kConnectTimeoutSeconds);
    std::shared_ptr<HttpNet*> target = alive;
    eng::HttpClient::getInstance()->send(req, [target](const eng::HttpResponse& reply) {
        if (HttpNet* net = *target) net->response(eng::HttpClient::getInstance(), &reply);
    });
}

void HttpNet::response(eng::HttpClient* client, const eng::HttpResponse* reply) {
    if (!reply) {
        eng::log("HttpNet::response() res=NULL");
        return;
    }
    handleReply(reply->getHttpRequest().getTag(), reply->getResponseCode(),
                reply->getResponseData());
}

void HttpNet::handleReply(const std::string& tag, long status, const std::string& body) {
    eng::log("HttpNet::response code=%d", static_cast<int>(status));
    if (status != 200) {
        eng::log("HttpNet::response(). res->getResponseCode()!=200,res->getResponseCode()!=%d",
                 static_cast<int>(status));
        onTransportFailure(tag);
        return;
    }
    eng::Json::Value root;
    std::string parseError;
    const bool parsed = eng::Json::tryParse(body, root, parseError);
    if (!parsed) eng::log("HttpNet::response %s: %s", tag.c_str(), parseError.c_str());
    eng::log("%s", redact(body).c_str());
    const eng::Json::Value& retValue = eng::Json::get(root, "ret");
    const int64_t ret64 = eng::Json::asInt64(retValue, INT64_MAX);
    if (!parsed || !root.is_object() || !eng::Json::isInt(retValue) || ret64 < INT_MIN ||
        ret64 > INT_MAX) {
        // Not a reply of ours: handled like a failed request of the same tag.
        // (A ret beyond int would otherwise read as 0, a success.)
        eng::log("HttpNet::response(): %s reply is not a JSON object with an integer ret",
                 tag.c_str());
        onTransportFailure(tag);
        return;
    }
    const int ret = static_cast<int>(ret64);
    if (ret != 0) {
        eng::log("HttpNet::response(). error ret=%d", ret);
        onError(tag, ret, eng::Json::getString(root, "desc"));
        return;
    }
    onSuccess(tag, eng::Json::get(root, "data"));
}

void HttpNet::onTransportFailure(const std::string& tag) {
    GameGlobal* g = GameGlobal::getInstance();
    if (tag == Endpoint::kLogin || tag == Endpoint::kAutoRegister || tag == Endpoint::kRegister) {
        g->serverCode = 200;
        post(NetNotify::kLoginError);
    } else if (tag == Endpoint::kBuyPet) {
        g->serverCode = 200;
        post(NetNotify::kReloadPet);
    }
}

void HttpNet::onError(const std::string& tag, int ret, const std::string& desc) {
    struct ErrorRoute {
        const char* tag;
        bool keepsCode;
        const char* notification;
    };
    static constexpr ErrorRoute kRoutes[] = {
        {Endpoint::kModifyInfo, true, NetNotify::kChangeSettingsErr},
        {Endpoint::kRoleUpgrade, true, NetNotify::kUpgradeErr},
        {Endpoint::kPetUpgrade, true, NetNotify::kPetUpgradeErr},
        {Endpoint::kLoginReward, true, NetNotify::kDayShopErr},
        {Endpoint::kRank, true, NetNotify::kGetRank},
        {Endpoint::kLogin, true, NetNotify::kLoginError},
        {Endpoint::kBuyPet, true, NetNotify::kReloadPet},
        {Endpoint::kUnlockCheckpoint, false, NetNotify::kUnlockErrMessage},
    };
    if (ret == ServerCode::kDiskFull &&
        (tag == Endpoint::kAutoRegister || tag == Endpoint::kRegister)) {
        // Nothing could be stored: the login screens say so instead of waiting.
        GameGlobal* g = GameGlobal::getInstance();
        g->serverCode = ret;
        g->serverMessage = desc;
        post(NetNotify::kLoginError);
        return;
    }
    for (const ErrorRoute& route : kRoutes) {
        if (tag != route.tag) continue;
        if (route.keepsCode) {
            GameGlobal* g = GameGlobal::getInstance();
            g->serverCode = ret;
            g->serverMessage = desc;
        }
        post(route.notification);
        return;
    }
}

void HttpNet::onSuccess(const std::string& tag, const eng::Json::Value& data) {
    if (tag == Endpoint::kAutoRegister || tag == Endpoint::kRegister) {
        saveRegisterInfo(data);
        const std::string& unsaved = SecretStore::getInstance()->lastError();
        if (!unsaved.empty()) {
            PlatformDialogs::messageBox(
                std::string(kAccountNotSaved) + unsaved + kAccountNotSavedHint,
                PlatformDialogs::kTitleNotice);
        }
        post(tag == Endpoint::kAutoRegister ? NetNotify::kAutoRegister : NetNotify::kRegister);
        return;
    }
    NetReplies::apply(tag, data);
}

void HttpNet::saveRegisterInfo(const eng::Json::Value& data) {
    UserUtils::setIntKeyForValue(StorageKeys::kUid, eng::Json::getInt(data, "uid"));
    UserUtils::setStringKeyForValue(StorageKeys::kUser, eng::Json::getString(data, "user"));
    UserUtils::setStringKeyForValue(StorageKeys::kPassword, eng::Json::getString(data, "password"));
}
