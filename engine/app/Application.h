#pragma once
// Application: the program's side of the engine — the game's delegate, the
// launch settings, and the backend that runs the frame loop.
//
// Life: a backend (engine/backend/sdl/SdlBackend.h for a window,
// engine/backend/headless/HeadlessBackend.h for none) is made with the
// delegate and the settings; `launch()` installs the resource root and the
// data folder, then calls `applicationDidFinishLaunching`. The backend calls
// `applicationDidEnterBackground` / `applicationWillEnterForeground` when the
// window is hidden or loses focus and when it comes back; the delegate
// decides what pauses (normally Director::pause/resume and the music).
// There is at most one Application at a time (`getInstance`).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/input/KeyCode.h"

namespace eng {

class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    /// Configure the director, search paths, first scene. False aborts the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

/// What draws the window: the GPU through OpenGL, or the CPU straight into the
/// window's pixels. Auto takes the CPU where OpenGL would only be a software
/// rasteriser (no GPU): there the direct path costs a fraction of the CPU time.
enum class WindowRenderer : uint8_t { Auto, Gpu, Cpu };

/// Launch settings (the desktop program fills them from its command line).
struct AppConfig {
    std::string title = "lumba";
    int windowWidth = 1280;  ///< window size in screen pixels
    int windowHeight = 720;
    bool fullscreen = false;
    WindowRenderer renderer = WindowRenderer::Auto;
    bool mute = false;      ///< no sound (the audio engine reads it)
    bool headless = false;  ///< no window, no audio device
    std::string assetDir;   ///< resource root ("" = leave FileUtils as it is)
    std::string dataDir;    ///< writable data folder ("" = leave it as it is)
};

class Application {
public:
    /// The live application, or null.
    static Application* getInstance();

    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const AppConfig& getConfig() const { return config_; }
    AppDelegate& getDelegate() const { return delegate_; }

    /// Title of the window (when there is one).
    virtual void setWindowTitle(const std::string& title) { config_.title = title; }
    const std::string& getWindowTitle() const { return config_.title; }
    virtual bool hasWindow() const { return false; }

    /// Installs the resource root and data folder, calls the delegate's launch.
    /// False when the delegate refuses (the program should stop).
    bool launch();
    bool isLaunched() const { return launched_; }

    /// Tells the delegate (once per change) that the app went to / came back from the background.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    // --- input from the platform (main thread) --------------------------------------
    // Positions are window pixels with the origin at the top left, as window
    // systems report them. The window's events and input scripts both enter
    // here, so scripted input takes exactly the player's path: the primary
    // pointer (the left mouse button) is touch 0 of the EventDispatcher, keys
    // go to the key listeners, typed text to the text-input handler and
    // TextInput. A press while pressed, or a release or move while not
    // pressed, is ignored.
    void pointerPressed(float x, float y);
    void pointerMoved(float x, float y);
    void pointerReleased(float x, float y);
    /// The pointer went away while pressed (the window lost focus): the touch is cancelled.
    void pointerCancelled();
    bool isPointerPressed() const { return pointerDown_; }
    /// A key or pad button went down or up (the backend filters the platform's key repeat).
    void keyChanged(KeyCode key, bool pressed);

    /// What the player pressed last: the pointer, a key or a pad button (HUD
    /// prompts follow it). Keyboard until something is pressed.
    enum class InputDevice { Pointer, Keyboard, Pad };
    InputDevice getLastInputDevice() const { return lastDevice_; }
    /// Text committed by the keyboard or the input method (UTF-8).
    void textTyped(const std::string& utf8);

    /// Typed text (UTF-8, after the input method) goes to `handler` between
    /// startTextInput and stopTextInput; editing keys still arrive as key events.
    using TextInputHandler = std::function<void(const std::string& utf8)>;
    void setTextInputHandler(TextInputHandler handler) { textHandler_ = std::move(handler); }
    virtual void startTextInput() {}
    virtual void stopTextInput() {}

    /// Tears down the engine's process-wide services in a safe order (worker
    /// threads joined, HTTP client stopped, texture and armature loads joined,
    /// caches emptied, director destroyed). Tests tear the engine down with it
    /// too, so their order is the program's. Call after the
    /// backend's frame loop has ended.
    static void shutdownEngine();

protected:
    Application(AppDelegate& delegate, AppConfig config);

    AppDelegate& delegate_;
    AppConfig config_;
    TextInputHandler textHandler_;

private:
    bool launched_ = false;
    bool background_ = false;
    bool pointerDown_ = false;
    InputDevice lastDevice_ = InputDevice::Keyboard;
};

}  // namespace eng
