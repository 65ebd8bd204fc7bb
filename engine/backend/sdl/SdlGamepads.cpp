/*
 * Turns SDL controller events into key presses and releases for Application::keyChanged.
 * handleEvent finds the pad by instance id, and buttons and axes both end in change(), which
 * updates that pad's set of held keys and decides whether the game hears of it. poll() feeds
 * handleEvent from SDL's queue. open() and close() add to and erase from pads_, so a Pad pointer
 * from find() must not be kept across either.
 */
#include "engine/backend/sdl/SdlGamepads.h"

#include <algorithm>
#include <cstdlib>

#include "engine/app/Application.h"
#include "engine/base/Log.h"

namespace eng {
namespace {
// The gap between the two levels stops a trigger near one of them from flickering: at 16384 it
// presses, at 10000 it keeps its state, at 8191 it releases.
constexpr int kTriggerPress = 16384;  // of 32767
constexpr int kTriggerRelease = 8192;
constexpr int kStickPress = 19660;  // 60 % of 32767
constexpr int kStickRelease = 11468;
}  // namespace

KeyCode keyCodeFromPadButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::PadA;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::PadB;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::PadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::PadY;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::PadBack;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return KeyCode::PadGuide;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::PadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return KeyCode::PadLeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return KeyCode::PadRightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::PadRight;
        default:
            return KeyCode::None;
    }
}

// Controllers are closed before their subsystem shuts down. No key releases are sent here, as
// there is no Application to send them to; close() does that.
SdlGamepads::~SdlGamepads() {
    for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::start() {
    // A repeated call does nothing, so the single SDL_QuitSubSystem in the destructor matches a
    // single successful init. After a failure a later call tries again.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logWarning("SdlGamepads: no game pads (%s)", SDL_GetError());
        return false;
    }
    started_ = true;
    // Pads attached before now arrive as device events too; opening them here
    // as well is harmless (open() skips a pad that is already open).
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) open(i);
    return true;
}

SdlGamepads::Pad* SdlGamepads::find(SDL_JoystickID id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

void SdlGamepads::open(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative id means SDL has no device at that index. A known id means the pad was already
    // opened, by the scan in start() or by an earlier event.
    if (id < 0 || find(id)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        logWarning("SdlGamepads: pad %d did not open: %s", deviceIndex, SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(c);
    logInfo("SdlGamepads: pad \"%s\" connected", name ? name : "?");
    pads_.push_back({c, id, {}});
}

bool SdlGamepads::heldElsewhere(const Pad& pad, KeyCode key) const {
    return std::any_of(pads_.begin(), pads_.end(),
                       [&](const Pad& p) { return &p != &pad && p.held.count(key); });
}

void SdlGamepads::change(Pad& pad, KeyCode key, bool pressed, Application& app) {
    if (key == KeyCode::None) return;
    // insert().second is false for a key already held and erase() gives 0 for one not held, so
    // repeats, such as a stream of axis events past a threshold, stop here.
    if (pressed ? !pad.held.insert(key).second : !pad.held.erase(key)) return;
    // With PadA down on two pads, the second press and the first release are kept from the game;
    // the first press and the last release pass.
    if (!heldElsewhere(pad, key)) app.keyChanged(key, pressed);
}

void SdlGamepads::close(SDL_JoystickID id, Application& app) {
    Pad* pad = find(id);
    if (!pad) return;
    // A copy, because change() erases from pad->held while the loop runs.
    const std::set<KeyCode> held = pad->held;
    for (KeyCode k : held) change(*pad, k, false, app);
    SDL_GameControllerClose(pad->controller);
    logInfo("SdlGamepads: a pad went away");
    // Comes last: the erase shifts later pads down, so pad no longer points at this one.
    pads_.erase(pads_.begin() + (pad - pads_.data()));
}

void SdlGamepads::axis(Pad& pad, SDL_GameControllerAxis which, int value, Application& app) {
    auto hysteresis = [&](KeyCode key, int v, int press, int release) {
        if (v >= press)
            change(pad, key, true, app);
        else if (v < release)
            change(pad, key, false, app);
    };
    switch (which) {
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            hysteresis(KeyCode::PadLeftTrigger, value, kTriggerPress, kTriggerRelease);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            hysteresis(KeyCode::PadRightTrigger, value, kTriggerPress, kTriggerRelease);
            break;
        case SDL_CONTROLLER_AXIS_LEFTX:
            // One axis drives two opposite keys: at 25000 this call presses PadRight and the next,
            // given -25000, releases PadLeft. value is an int, so negating -32768 does not
            // overflow.
            hysteresis(KeyCode::PadRight, value, kStickPress, kStickRelease);
            hysteresis(KeyCode::PadLeft, -value, kStickPress, kStickRelease);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:  // positive is down
            hysteresis(KeyCode::PadDown, value, kStickPress, kStickRelease);
            hysteresis(KeyCode::PadUp, -value, kStickPress, kStickRelease);
            break;
        default:
            break;
    }
}

bool SdlGamepads::handleEvent(const SDL_Event& e, Application& app) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL's which is a device index; for a removed one it is an
            // instance id, hence the different parameters of open() and close().
            open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(e.cdevice.which, app);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* pad = find(e.cbutton.which))
                change(
                    *pad,
                    keyCodeFromPadButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)),
                    e.type == SDL_CONTROLLERBUTTONDOWN, app);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* pad = find(e.caxis.which))
                axis(*pad, static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value, app);
            return true;
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

void SdlGamepads::poll(Application& app) {
    if (!started_) return;
    SDL_PumpEvents();
    SDL_Event e;
    // The raw joystick events are taken too, so a program that reads no other
    // events does not fill SDL's queue with them.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0)
        handleEvent(e, app);
}

}  // namespace eng
