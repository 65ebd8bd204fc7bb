#pragma once
// ScriptPlayer: plays an InputScript (engine/input/InputScript.h) through a
// backend. The backend calls, for each frame F it steps (from 1):
//
//   player.deliverInputs(F, app);   // before stepping F
//   ... step F ...
//   for (path : player.takeShots(F)) save a picture of F;
//   if (player.quitsAfter(F)) stop;
//
// Inputs enter through Application's platform entry points (pointerPressed,
// keyChanged, textTyped...), the same ones the window's events use, so a
// script takes exactly the player's path. Pointer positions are converted from
// design pixels to the window's pixels with the director's frame size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputScript.h"

namespace eng {

class Application;

class ScriptPlayer {
public:
    ScriptPlayer() = default;
    explicit ScriptPlayer(std::vector<ScriptEvent> events);

    /// Adds events (kept in frame order; for a frame, earlier additions first).
    void add(const std::vector<ScriptEvent>& events);
    /// A picture of `frame` (the desktop's --screenshot/--at).
    void addShot(uint64_t frame, const std::string& path);
    /// The program ends after `frame` (the desktop's --frames).
    void addQuit(uint64_t frame);

    /// Delivers the pointer, key and text events of `frame` through `app`.
    /// Frames must be delivered in increasing order.
    void deliverInputs(uint64_t frame, Application& app);
    /// Files to write pictures of `frame` to, once it has been stepped.
    std::vector<std::string> shotsOf(uint64_t frame) const;
    /// shotsOf(frame), told to the shot listener first: the backends call it
    /// right after stepping `frame`, before drawing it, so the listener sees
    /// the state the picture shows.
    std::vector<std::string> takeShots(uint64_t frame);

    /// Called with each picture's frame and file as it falls due (see takeShots).
    using ShotListener = std::function<void(uint64_t frame, const std::string& path)>;
    void setShotListener(ShotListener listener) { shotListener_ = std::move(listener); }
    bool quitsAfter(uint64_t frame) const;
    /// The pictures asked for frames after `lastFrame` (never taken when the
    /// program ended there).
    std::vector<std::string> shotsAfter(uint64_t lastFrame) const;
    bool empty() const { return events_.empty(); }

private:
    using Iter = std::vector<ScriptEvent>::const_iterator;
    std::pair<Iter, Iter> eventsOf(uint64_t frame) const;

    std::vector<ScriptEvent> events_;  ///< ordered by frame
    size_t next_ = 0;                  ///< first event not yet delivered
    ShotListener shotListener_;
};

}  // namespace eng
