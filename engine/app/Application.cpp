/*
 * Passes application life cycle, pointer, key and text events on to the delegate and the
 * director's event dispatcher, and takes the engine's shared objects down in order. Background
 * changes reach the delegate only after a successful launch. The pointer flag pairs each touch
 * that began with one end or cancel. While an input hold is set, it receives the keys, and new
 * touches, moves and text are dropped.
 */
#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/WorkerThreads.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TextInput.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/LabelTTF.h"

namespace eng {
namespace {
// Not owned: the constructor sets it and the destructor clears it.
Application* s_application = nullptr;
}  // namespace

Application* Application::getInstance() {
    return s_application;
}

Application::Application(AppDelegate& delegate, AppConfig config)
    : delegate_(delegate), config_(std::move(config)) {
    if (s_application) logWarning("Application: a second application replaces the first");
    s_application = this;
}

// An application that has been replaced must not clear the pointer to its successor.
Application::~Application() {
    if (s_application == this) s_application = nullptr;
}

// The paths are set before the delegate runs, so its start-up code can already load and save
// files. An empty path leaves the FileUtils setting as it is.
bool Application::launch() {
    FileUtils* fu = FileUtils::getInstance();
    if (!config_.assetDir.empty()) fu->setResourceRoot(config_.assetDir);
    if (!config_.dataDir.empty()) fu->setWritablePath(config_.dataDir);
    launched_ = delegate_.applicationDidFinishLaunching();
    if (!launched_) logError("Application: the game did not finish launching");
    return launched_;
}

// Repeated calls are ignored, so the delegate sees background and foreground strictly in turn.
void Application::enterBackground() {
    if (background_ || !launched_) return;
    background_ = true;
    delegate_.applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!background_) return;
    background_ = false;
    delegate_.applicationWillEnterForeground();
}

// A touch in progress is cancelled when a hold begins, so its listeners are not left waiting for
// an end; the later release then finds no pointer down. Replacing one hold with another cancels
// nothing, and an empty hold lifts it.
void Application::setInputHold(InputHold hold) {
    if (hold && !hold_) pointerCancelled();
    hold_ = std::move(hold);
}

// There is a single touch, with id 0; a second press before the release is ignored.
void Application::pointerPressed(float x, float y) {
    if (pointerDown_ || hold_) return;
    pointerDown_ = true;
    lastDevice_ = InputDevice::Pointer;
    Director* d = Director::getInstance();
    d->getEventDispatcher()->dispatchTouchBegan(0, d->convertToGL({x, y}));
}

void Application::pointerMoved(float x, float y) {
    if (!pointerDown_ || hold_) return;
    Director* d = Director::getInstance();
    d->getEventDispatcher()->dispatchTouchMoved(0, d->convertToGL({x, y}));
}

void Application::pointerReleased(float x, float y) {
    if (!pointerDown_) return;
    // Cleared before dispatching, so a listener that sets a hold from here does not get the same
    // touch cancelled as well.
    pointerDown_ = false;
    Director* d = Director::getInstance();
    d->getEventDispatcher()->dispatchTouchEnded(0, d->convertToGL({x, y}));
}

void Application::pointerCancelled() {
    if (!pointerDown_) return;
    pointerDown_ = false;
    Director* d = Director::getInstance();
    // The position is the converted window point (0, 0), not where the pointer last was.
    d->getEventDispatcher()->dispatchTouchCancelled(0, d->convertToGL({0.f, 0.f}));
}

// The hold gets presses and releases alike. The last device changes on presses only, and not while
// a hold is set.
void Application::keyChanged(KeyCode key, bool pressed) {
    if (key == KeyCode::None) return;
    if (hold_) {
        // A copy: the hold may lift itself.
        InputHold hold = hold_;
        hold(key, pressed);
        return;
    }
    if (pressed) lastDevice_ = isPadKey(key) ? InputDevice::Pad : InputDevice::Keyboard;
    Director::getInstance()->getEventDispatcher()->dispatchKey(key, pressed);
}

// The handler runs first, and the text still goes on to TextInput afterwards.
void Application::textTyped(const std::string& utf8) {
    if (hold_) return;
    if (textHandler_) textHandler_(utf8);
    TextInput::instance().dispatchTextInput(utf8);
}

// Only the engine's shared objects go here; s_application and the application's own state stay as
// they are.
void Application::shutdownEngine() {
    // Request workers hand their requests to the HTTP client, whose replies go
    // to the director's scheduler: workers first, then the client, then the rest.
    WorkerThreads::shared().stopAndJoin();
    HttpClient::destroyInstance();
    // The texture and armature loaders post to the director's scheduler: both
    // are joined before it goes.
    TextureCache::destroyInstance();
    ArmatureDataManager::destroyInstance();
    SpriteFrameCache::destroyInstance();
    BitmapFont::purgeCache();
    Director::destroyInstance();
    purgeTtfFontCache();
    FileUtils::destroyInstance();
}

}  // namespace eng
