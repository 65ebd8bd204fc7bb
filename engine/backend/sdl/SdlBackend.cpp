/*
 * Owns the SDL window, its renderer and the game pads, and drives the director from SDL's events
 * and clock. run() calls init() when there is no renderer yet, launches the game, then on each
 * pass drains the event queue, turns elapsed time into fixed director steps and calls drawFrame()
 * if at least one step ran. Screenshot requests wait in pendingShots_ until the next drawFrame(),
 * which saves them before drawing to the window. drawFrame() also gathers the figures in stats_
 * that writeFrameStats() later writes as JSON.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <time.h>

#include <chrono>
#include <cstdio>

#include "engine/app/Director.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlKeys.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/WindowRendererChoice.h"
#include "engine/base/BackgroundWork.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TextInput.h"
#include "engine/scene/Scene.h"

namespace eng {

SdlBackend::SdlBackend(AppDelegate& delegate, AppConfig config)
    : Application(delegate, std::move(config)) {}

// Each step is guarded, so this also cleans up after an init() that returned false halfway. The
// order is the reverse of creation: renderer before window, window before the video subsystem.
SdlBackend::~SdlBackend() {
    if (ownsAudio_) AudioEngine::destroyInstance();  // before SDL's audio goes
    renderer_.reset();  // frees its textures while the SDL renderer exists
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::init() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logError("SdlBackend: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    // Set only after the subsystem started, so the destructor's SDL_QuitSubSystem() matches
    // exactly one successful start.
    sdlStarted_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         config_.windowWidth, config_.windowHeight, flags);
    if (!window_) {
        logError("SdlBackend: cannot open a %dx%d window: %s", config_.windowWidth,
                 config_.windowHeight, SDL_GetError());
        return false;
    }
    // Comes before the renderer is created because SDL reads render hints, such as driver choice
    // and batching, at creation.
    SdlRenderer::configureHints();
    sdlRenderer_ = createWindowRenderer(window_, config_.renderer);
    if (!sdlRenderer_) {
        logError("SdlBackend: cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    SdlRenderer::logRendererInfo(sdlRenderer_);
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_,
                                              Director::getInstance()->getDesignResolutionSize());
    renderer_->setReleasesTexturePixels(true);  // the window's only renderer
    // SDL2 can begin with text input already on, so it is turned off here and SDL_TEXTINPUT events
    // wait for startTextInput().
    SDL_StopTextInput();
    // Gives the director a frame size before the game launches, without waiting for a size event.
    updateFrameSize();
    pads_.start();  // without pads the game is still played
    if (!config_.mute) {
        // The device opens beside the first frames (the music asked for meanwhile starts
        // when it is open; see SdlAudioEngine.h).
        AudioEngine::setInstance(SdlAudioEngine::openInBackground());
        // The destructor destroys the audio instance only when this is set, so a muted run leaves
        // the instance alone.
        ownsAudio_ = true;
    }
    return true;
}

void SdlBackend::setWindowTitle(const std::string& title) {
    Application::setWindowTitle(title);
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlBackend::startTextInput() {
    SDL_StartTextInput();
}
void SdlBackend::stopTextInput() {
    SDL_StopTextInput();
}

// Uses the window's size in window coordinates, not its drawable pixels. The window allows high
// DPI, where the two can differ, and mouse events arrive in window coordinates, so pointer
// positions and frame size stay in the same units. A zero width or height is ignored and the last
// size is kept.
void SdlBackend::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0)
        Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

// The pads see each event first, and one they consume goes no further. `quit` is only ever set
// here, never cleared, so events still queued after a quit request cannot undo it.
void SdlBackend::handleEvent(const SDL_Event& e, bool& quit) {
    if (pads_.handleEvent(e, *this)) return;
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateFrameSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The button may be released while another window has the focus, and that
                    // release might never arrive here, so the press is cancelled before going to
                    // the background.
                    pointerCancelled();
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointerPressed(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            pointerMoved(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointerReleased(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key sends further SDL_KEYDOWN events with a nonzero repeat count; dropping
            // them leaves one press and one release per hold.
            if (e.key.repeat == 0)
                keyChanged(keyCodeFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            textTyped(e.text.text);
            break;
        case SDL_TEXTEDITING:  // the input method's composition in progress
            TextInput::instance().dispatchTextEditing(e.edit.text, e.edit.start);
            break;
        default:
            break;
    }
}

// Draws the running scene again without stepping it, so the picture shows the state the window is
// about to show. The PNG is written while the offscreen target is still bound, and the target is
// destroyed only after the window is the target again.
bool SdlBackend::saveScreenshot(const std::string& path) {
    // Drawn again at 1280 x 720 into an offscreen target, whatever the window's size.
    Director* d = Director::getInstance();
    SDL_Texture* target = nullptr;
    if (SDL_RenderTargetSupported(sdlRenderer_))
        target = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                   kShotWidth, kShotHeight);
    if (target) SDL_SetRenderTarget(sdlRenderer_, target);
    renderer_->beginFrame({0, 0, 0, 255});
    d->drawFrame(*renderer_);
    renderer_->endFrame();
    bool ok = renderer_->saveToPng(path);
    if (target) {
        SDL_SetRenderTarget(sdlRenderer_, nullptr);
        SDL_DestroyTexture(target);
    } else {
        logWarning("SdlBackend: no offscreen target; the screenshot has the window's size");
    }
    return ok;
}

namespace {
double clockSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// What a scene shows, for the frame figures: its own screen name, else its first child's.
std::string sceneScreenName(const Scene* scene) {
    // No scene gives an empty name. Only direct children are searched, in order, and the first
    // non-empty name wins.
    if (!scene) return {};
    if (!scene->getScreenName().empty()) return scene->getScreenName();
    for (const Node* child : scene->getChildren())
        if (!child->getScreenName().empty()) return child->getScreenName();
    return {};
}

/// `text` as a JSON string literal (screen names are the game's own words).
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

bool SdlBackend::writeFrameStats(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        logError("SdlBackend: cannot write \"%s\"", path.c_str());
        return false;
    }
    // Example: 601 frames over 10 s of wall time and 3 s of CPU time give n = 600, so 60 fps and 5
    // ms of CPU per frame. With no frame or just one, n is 1 and the wall time is 0, so fps is
    // written as 0 and nothing divides by zero.
    const FrameStats& s = stats_;
    // Averages over the frames after the first (the span starts at the first present).
    const double n = s.framesDrawn > 1 ? static_cast<double>(s.framesDrawn - 1) : 1.0;
    std::fprintf(f,
                 "{\"frames\": %llu, \"first_frame_at\": %.6f, \"wall_seconds\": %.6f, "
                 "\"cpu_seconds\": %.6f, \"fps\": %.3f, \"cpu_ms_per_frame\": %.4f, "
                 "\"draw_calls_per_frame\": %.2f, \"batches_per_frame\": %.2f, "
                 "\"triangles_per_frame\": %.1f, \"scene_starts\": [",
                 static_cast<unsigned long long>(s.framesDrawn), s.firstFrameAt, s.wallSeconds,
                 s.cpuSeconds, s.wallSeconds > 0 ? n / s.wallSeconds : 0.0,
                 1000.0 * s.cpuSeconds / n, static_cast<double>(s.drawCalls) / n,
                 static_cast<double>(s.batches) / n, static_cast<double>(s.triangles) / n);
    for (size_t i = 0; i < s.sceneStarts.size(); ++i)
        std::fprintf(f, "%s{\"screen\": %s, \"at\": %.6f}", i ? ", " : "",
                     jsonString(s.sceneStarts[i].screen).c_str(), s.sceneStarts[i].at);
    std::fputs("]}\n", f);
    // Buffered output may reach the disk only at fclose(), so a full disk can first show up here.
    const bool ok = std::fclose(f) == 0;
    if (!ok) logError("SdlBackend: cannot write \"%s\"", path.c_str());
    return ok;
}

void SdlBackend::drawFrame() {
    Director* d = Director::getInstance();
    renderer_->setDesignSize(d->getDesignResolutionSize());
    // Pictures are taken before the window's own frame is begun, so with no offscreen target their
    // drawing is replaced before anything is presented. A failed one doesn't stop the others; it
    // makes run() return 1.
    for (const std::string& shot : pendingShots_) {
        if (!saveScreenshot(shot)) {
            logError("SdlBackend: screenshot \"%s\" not written", shot.c_str());
            shotFailed_ = true;
        }
    }
    pendingShots_.clear();
    renderer_->beginFrame({0, 0, 0, 255});
    d->drawFrame(*renderer_);
    renderer_->endFrame();
    SDL_RenderPresent(sdlRenderer_);
    // Both clocks are read after the present, so any wait for vertical sync inside it counts as
    // wall time.
    const double now = clockSeconds(CLOCK_MONOTONIC);
    const double cpu = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    // The first frame only sets the starting points. Its draw counts are left out so that the
    // totals cover framesDrawn - 1 frames, the same span as the two times.
    if (stats_.framesDrawn == 0) {
        stats_.firstFrameAt = now;
        firstCpu_ = cpu;
    } else {
        stats_.drawCalls += static_cast<uint64_t>(renderer_->getDrawCallCount());
        stats_.batches += static_cast<uint64_t>(renderer_->getSubmissionCount());
        stats_.triangles += static_cast<uint64_t>(renderer_->getTriangleCount());
    }
    // (A new scene may take a freed one's address: its name tells them apart.)
    const Scene* scene = d->getRunningScene();
    // The empty() test guards back() and also records the first frame when there is no running
    // scene, since lastDrawnScene_ starts out null too. A scene whose screen name changes while it
    // runs gets a new entry as well.
    if (scene != lastDrawnScene_ || stats_.sceneStarts.empty() ||
        sceneScreenName(scene) != stats_.sceneStarts.back().screen) {
        lastDrawnScene_ = scene;
        stats_.sceneStarts.push_back({sceneScreenName(scene), now});
    }
    ++stats_.framesDrawn;
    stats_.wallSeconds = now - stats_.firstFrameAt;
    stats_.cpuSeconds = cpu - firstCpu_;
}

int SdlBackend::run(const RunOptions& options) {
    if (!renderer_ && !init()) return 1;
    if (!launch()) return 1;
    Director* d = Director::getInstance();
    ScriptPlayer* script = options.script;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    // One step is due at once: the first frame is stepped and drawn right after the
    // launch, not one interval later.
    double backlog = d->getAnimationInterval() > 0 ? d->getAnimationInterval() : 1.0 / 60;
    bool quit = false;
    while (!quit && !d->isEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleEvent(e, quit);
        if (quit) break;

        const uint64_t now = SDL_GetPerformanceCounter();
        // Whole intervals are used up below and the remainder carries over: at 1/60 s, a 40 ms
        // pass runs two steps and leaves about 6.7 ms for the next.
        backlog += static_cast<double>(now - last) / frequency;
        last = now;
        // Events are still polled every 50 ms or so, which is how the return to the foreground is
        // noticed. `last` has already moved on, so the time away isn't counted later either.
        if (isInBackground()) {
            backlog = 0.0;  // no catching up on the time spent away
            SDL_Delay(50);
            continue;
        }
        // Read again on every pass, so a changed animation interval takes effect at once; zero or
        // a negative value falls back to 1/60 s.
        const double interval =
            d->getAnimationInterval() > 0 ? d->getAnimationInterval() : 1.0 / 60;
        int steps = 0;
        while (backlog >= interval && steps < options.maxCatchUpSteps) {
            if (options.waitForBackgroundWork &&
                !BackgroundWork::waitUntilIdle(std::chrono::seconds(20)))
                logWarning("SdlBackend: background work still busy after 20 s; going on");
            // Frames are numbered from 1, and the script's inputs go in before stepFrame() so that
            // this very step sees them.
            const uint64_t frame = stepped_ + 1;
            if (script) script->deliverInputs(frame, *this);
            d->stepFrame();
            backlog -= interval;
            ++steps;
            ++stepped_;
            if (!script) continue;
            // A picture or the end is due: draw this step before stepping on.
            const std::vector<std::string> shots = script->takeShots(frame);
            for (const std::string& shot : shots) requestScreenshot(shot);
            if (script->quitsAfter(frame)) quit = true;
            // Leaving the loop here makes drawFrame() show exactly this step, even when more are
            // due; those stay in the backlog for the next pass. The quit step is drawn too,
            // because `quit` is tested again only after drawFrame().
            if (!shots.empty() || quit) break;
        }
        // Example: a 250 ms stall at 1/60 s makes about 15 steps due; with a limit of 5, five run
        // and the rest are forgotten. A loop left early for a picture, below the limit, keeps its
        // backlog.
        if (backlog >= interval && steps >= options.maxCatchUpSteps) backlog = 0.0;
        // Nothing has changed since the last draw, so the pass sleeps briefly instead of spinning.
        if (steps == 0) {
            SDL_Delay(1);
            continue;
        }
        drawFrame();
    }
    return shotFailed_ ? 1 : 0;
}

}  // namespace eng
