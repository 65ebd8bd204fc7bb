/*
 * Turns the error text SecretStore keeps from saving the account into a message box. An empty text
 * counts as success and shows nothing; otherwise the text is placed between the two message
 * halves.
 */
#include "game/entry/AccountSaveNotice.h"

#include <string>

#include "game/data/SecretStore.h"
#include "game/platform/PlatformDialogs.h"

namespace AccountSaveNotice {
namespace {
constexpr const char* kAccountNotSaved = "新账号未能保存到本机(";
constexpr const char* kAccountNotSavedHint =
    "),下次启动将无法自动登录。请检查磁盘空间和数据文件夹。";
}  // namespace

void showIfNotSaved() {
    const std::string& unsaved = SecretStore::getInstance()->lastError();
    if (unsaved.empty()) return;
    PlatformDialogs::messageBox(std::string(kAccountNotSaved) + unsaved + kAccountNotSavedHint,
                                PlatformDialogs::kTitleNotice);
}

}  // namespace AccountSaveNotice
