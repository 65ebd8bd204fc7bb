#pragma once
// SdlGamepads: game pads through SDL's game-controller API, hot-plugged.
//
// start() switches SDL's game-controller subsystem on (no display needed);
// every pad SDL recognises as a game controller is opened when it arrives
// (also those attached before start) and closed when it goes. Its buttons
// reach the game as keys (KeyCode::Pad*, engine/input/KeyCode.h) through
// Application::keyChanged, the entry the keyboard and input scripts use:
//
//   buttons          pressed / released as they are
//   triggers         pressed past half their travel, released below a quarter
//   left stick       d-pad presses (PadUp/Down/Left/Right) past 60 % of its
//                    travel, released below 35 %
//
// With several pads, a button counts as held while any pad holds it: the
// game sees one press and one release. A pad that goes away releases what it
// held. Main thread.

#include <SDL.h>

#include <set>
#include <vector>

#include "engine/input/KeyCode.h"

namespace eng {

class Application;

class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    /// False (logged) when SDL's game-controller subsystem cannot start.
    bool start();
    /// Handles `e` when it is a pad event (true), through `app`.
    bool handleEvent(const SDL_Event& e, Application& app);
    /// Pumps SDL's queue and handles the pad events in it (raw joystick events
    /// are dropped), leaving the others queued: for a program without a window
    /// loop, or a test.
    void poll(Application& app);
    /// Pads open now.
    size_t connected() const { return pads_.size(); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        std::set<KeyCode> held;
    };
    Pad* find(SDL_JoystickID id);
    void open(int deviceIndex);
    void close(SDL_JoystickID id, Application& app);
    void change(Pad& pad, KeyCode key, bool pressed, Application& app);
    void axis(Pad& pad, SDL_GameControllerAxis which, int value, Application& app);
    bool heldElsewhere(const Pad& pad, KeyCode key) const;

    std::vector<Pad> pads_;
    bool started_ = false;
};

/// The key for a game-controller button; None for buttons the engine does not report.
KeyCode keyCodeFromPadButton(SDL_GameControllerButton button);

}  // namespace eng
