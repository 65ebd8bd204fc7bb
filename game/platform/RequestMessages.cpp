/*
 * Turns the stored outcome of a tagged request into at most one message box, and tells the caller
 * whether a box was asked for.
 */
#include "game/platform/RequestMessages.h"

#include "game/core/GameGlobal.h"
#include "game/net/HttpNet.h"
#include "game/platform/PlatformDialogs.h"

namespace RequestMessages {

bool showFailure(const char* tag) {
    HttpNet* net = GameGlobal::getInstance()->net;
    if (!net) return false;
    const HttpNet::Outcome o = net->outcome(tag);
    if (o.code == 0) return false;
    if (o.code == HttpNet::kLost) {
        PlatformDialogs::messageBox(kNetworkUnstable, PlatformDialogs::kTitleNotice);
        return true;
    }
    // An empty server text would leave the box blank, so the fixed refusal text stands in.
    PlatformDialogs::messageBox(o.message.empty() ? kRefusedWithoutText : o.message,
                                PlatformDialogs::kTitleServer);
    return true;
}

}  // namespace RequestMessages
