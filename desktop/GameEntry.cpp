#include "desktop/GameEntry.h"

#include "desktop/DemoDelegate.h"

namespace desktop {

std::unique_ptr<eng::AppDelegate> createAppDelegate(const LaunchOptions& options) {
    return std::make_unique<DemoDelegate>(options);
}

}  // namespace desktop
