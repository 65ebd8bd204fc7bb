#pragma once
// lumba --check-map FILE.tmx ...: the level rules on a stage made of the
// player's own segments, played in the given order at the chapter's speed
// (chapter 1 unless --stage names another). The rules are the ones every
// stage of the game keeps: what the bot needs to win it and what a person
// needs to learn it (docs/making-stages.md lists them).

#include <cstdio>
#include <string>
#include <vector>

namespace desktop {

/// Exit codes of checkMaps.
enum MapCheckResult { kStageFine = 0, kStageBroken = 1, kMapUnreadable = 2 };

/// Checks the stage made of `files` in order. Prints one line per finding to
/// `out` ("FILE: x N: RULE: what is wrong", x in pixels from the segment's
/// left edge; "stage: RULE: what" for a rule about the whole stage) and a
/// summary line; an unreadable or malformed file gets its
/// message on `err`. Findings that only cost stars (too few pickups) are
/// printed as notes and do not fail the stage.
int checkMaps(const std::vector<std::string>& files, int chapter, std::FILE* out, std::FILE* err);

/// Whether `file` is a segment the run can play: the game's map loader reads
/// it and it has the run's ground (object group "cell"); false with `error`
/// naming the file and the problem. The checker reads the objects the same
/// way the run does (groups, templates and offsets applied).
bool readableSegment(const std::string& file, std::string& error);

}  // namespace desktop
