/*
 * Shows a message box for each text waiting in the report queue whenever the report notice is
 * posted.
 */
#include "game/app/ReportNotices.h"

#include "engine/services/NotificationCenter.h"
#include "game/net/NetNames.h"
#include "game/net/ReportQueue.h"
#include "game/platform/PlatformDialogs.h"

namespace ReportNotices {
namespace {
// Only its address matters, as the key for adding and removing.
const int kObserver = 0;  ///< the observer's identity
}  // namespace

void install() {
    auto* nc = eng::NotificationCenter::getInstance();
    // Removing first keeps a repeated install() from observing twice.
    nc->removeObserver(&kObserver, NetNotify::kReportNotice);
    nc->addObserver(
        &kObserver,
        [](eng::Ref*) {
            for (const std::string& text : ReportQueue::current().takeNotices())
                PlatformDialogs::messageBox(text, PlatformDialogs::kTitleServer);
        },
        NetNotify::kReportNotice);
}

}  // namespace ReportNotices
