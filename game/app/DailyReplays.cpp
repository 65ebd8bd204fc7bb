#include "game/app/DailyReplays.h"

#include <optional>
#include <string>

#include "game/run/RunResults.h"

#include "game/replay/Replay.h"
#include "game/replay/ReplayRecorder.h"

namespace DailyReplays {

void install() {
    // The replay is complete once the results screen's figures are in its outcome.
    RunResults::setReplaySource([]() -> std::optional<std::string> {
        const auto replay = ReplayRecorder::lastReplay();
        if (!replay || !replay->outcome.contains("results")) return std::nullopt;
        return writeReplay(*replay);
    });
}

}  // namespace DailyReplays
