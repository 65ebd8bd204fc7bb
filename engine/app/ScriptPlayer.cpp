/*
 * Replays a script of input events, keyed by frame number, into the Application and answers which
 * screenshots and quits belong to a frame. The events sit in one list ordered by frame, with a
 * cursor, `next_`, marking how far delivery has got. Input goes out through `deliverInputs` as the
 * cursor advances, while shots and quits are looked up by frame and ignore the cursor.
 */
#include "engine/app/ScriptPlayer.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Director.h"

namespace eng {
namespace {
bool byFrame(const ScriptEvent& a, const ScriptEvent& b) {
    return a.frame < b.frame;
}
}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {
    // Stable, so events of one frame keep their script order and a press stays ahead of its
    // release.
    std::stable_sort(events_.begin(), events_.end(), byFrame);
}

void ScriptPlayer::add(const std::vector<ScriptEvent>& events) {
    events_.insert(events_.end(), events.begin(), events.end());
    // Only the undelivered tail is sorted, so `next_` stays valid. Lookups search the whole list
    // by frame, so added events must not precede those already passed.
    std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), byFrame);
}

void ScriptPlayer::addShot(uint64_t frame, const std::string& path) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = ScriptEvent::Kind::Shot;
    e.text = path;
    add({e});
}

void ScriptPlayer::addQuit(uint64_t frame) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = ScriptEvent::Kind::Quit;
    add({e});
}

void ScriptPlayer::deliverInputs(uint64_t frame, Application& app) {
    const Director* d = Director::getInstance();
    const Size design = d->getDesignResolutionSize();
    const Size window = d->getFrameSize();
    // Script positions are design points measured from the top left: with a 1280 design and a 2560
    // window, x = 100 becomes 200.
    const float sx = design.width > 0.f ? window.width / design.width : 1.f;
    const float sy = design.height > 0.f ? window.height / design.height : 1.f;
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const ScriptEvent& e = events_[next_];
        // Stepping from frame 5 to 8 drops the input of 6 and 7 rather than delivering it late.
        if (e.frame < frame) continue;  // a frame that was never stepped
        switch (e.kind) {
            case ScriptEvent::Kind::Down:
                app.pointerPressed(e.x * sx, e.y * sy);
                break;
            case ScriptEvent::Kind::Move:
                app.pointerMoved(e.x * sx, e.y * sy);
                break;
            case ScriptEvent::Kind::Up:
                app.pointerReleased(e.x * sx, e.y * sy);
                break;
            case ScriptEvent::Kind::Key:
                app.keyChanged(e.key, e.pressed);
                break;
            case ScriptEvent::Kind::Text:
                app.textTyped(e.text);
                break;
            case ScriptEvent::Kind::Shot:
            case ScriptEvent::Kind::Quit:
                break;  // asked for after the frame is stepped
        }
    }
}

std::pair<ScriptPlayer::Iter, ScriptPlayer::Iter> ScriptPlayer::eventsOf(uint64_t frame) const {
    ScriptEvent key;
    key.frame = frame;
    return std::equal_range(events_.begin(), events_.end(), key, byFrame);
}

std::vector<std::string> ScriptPlayer::shotsOf(uint64_t frame) const {
    std::vector<std::string> shots;
    const auto [first, last] = eventsOf(frame);
    for (auto it = first; it != last; ++it)
        if (it->kind == ScriptEvent::Kind::Shot) shots.push_back(it->text);
    return shots;
}

// Removes nothing: a second call for the same frame returns the same paths and notifies the
// listener again.
std::vector<std::string> ScriptPlayer::takeShots(uint64_t frame) {
    std::vector<std::string> shots = shotsOf(frame);
    if (shotListener_)
        for (const std::string& path : shots) shotListener_(frame, path);
    return shots;
}

std::vector<std::string> ScriptPlayer::shotsAfter(uint64_t lastFrame) const {
    std::vector<std::string> shots;
    for (const ScriptEvent& e : events_)
        if (e.frame > lastFrame && e.kind == ScriptEvent::Kind::Shot) shots.push_back(e.text);
    return shots;
}

// Matches this exact frame only, whereas `shotsAfter` looks at later ones.
bool ScriptPlayer::quitsAfter(uint64_t frame) const {
    const auto [first, last] = eventsOf(frame);
    return std::any_of(first, last,
                       [](const ScriptEvent& e) { return e.kind == ScriptEvent::Kind::Quit; });
}

}  // namespace eng
