/*
 * Drives the director frame by frame without a window and draws only on request. run() launches
 * the game, then for each frame waits for background work, delivers the script's inputs, steps
 * once and writes the pictures due. The drawing objects are made at the first picture and reused:
 * an SDL software renderer paints into surface_, which is then saved as a PNG.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <SDL_image.h>

#include <chrono>

#include "engine/app/Director.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/BackgroundWork.h"
#include "engine/base/Log.h"

namespace eng {
namespace {
AppConfig headlessConfig(AppConfig c) {
    c.headless = true;
    c.mute = true;
    return c;
}
constexpr int kWidth = 1280, kHeight = 720;
/// How long a frame waits for background work before it goes on without it.
constexpr std::chrono::seconds kBackgroundWorkWait{20};
}  // namespace

// The flags are forced before the base class sees the config, so a caller cannot turn them off.
HeadlessBackend::HeadlessBackend(AppDelegate& delegate, AppConfig config)
    : Application(delegate, headlessConfig(std::move(config))) {
    Director::getInstance()->setFrameSize(kWidth, kHeight);
}

HeadlessBackend::~HeadlessBackend() {
    // Torn down in reverse order of creation: the wrapper uses sdlRenderer_, which in turn draws
    // into surface_.
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessBackend::stepFrames(int n) {
    Director* d = Director::getInstance();
    // The end is checked before each step, so stepFrames(10) stops early, and stepped_ counts only
    // frames really run, if the game ends on the way.
    for (int i = 0; i < n && !d->isEnded(); ++i) {
        d->stepFrame();
        ++stepped_;
    }
}

int HeadlessBackend::run(const RunOptions& options) {
    if (!launch()) return 1;
    Director* d = Director::getInstance();
    int code = 0;
    while (!d->isEnded()) {
        // The wait is bounded so that a stuck job delays a frame but cannot hang the run.
        if (options.waitForBackgroundWork && !BackgroundWork::waitUntilIdle(kBackgroundWorkWait))
            logWarning("HeadlessBackend: background work still busy after %d s; going on",
                       static_cast<int>(kBackgroundWorkWait.count()));
        // Frames are numbered from 1: with stepped_ at 0, inputs for frame 1 go in before the
        // first step and its pictures are taken after it.
        const uint64_t frame = stepped_ + 1;
        if (options.script) options.script->deliverInputs(frame, *this);
        stepFrames(1);
        if (!options.script) continue;
        for (const std::string& path : options.script->takeShots(frame))
            if (!renderToPng(path)) code = 1;
        if (options.script->quitsAfter(frame)) break;
    }
    if (options.script) {
        // The game ended before a picture's frame: say so rather than succeed without it.
        for (const std::string& path : options.script->shotsAfter(stepped_)) {
            logError("HeadlessBackend: the game ended at frame %llu, before the picture %s",
                     static_cast<unsigned long long>(stepped_), path.c_str());
            code = 1;
        }
    }
    return code;
}

bool HeadlessBackend::ensureRenderer() {
    if (renderer_) return true;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        logError("HeadlessBackend: cannot make the frame surface: %s", SDL_GetError());
        return false;
    }
    // Hints have to be set before the renderer is created to take effect on it.
    SdlRenderer::configureHints();
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
        logError("HeadlessBackend: cannot make the software renderer: %s", SDL_GetError());
        return false;
    }
    SdlRenderer::logRendererInfo(sdlRenderer_);
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_,
                                              Director::getInstance()->getDesignResolutionSize());
    return true;
}

bool HeadlessBackend::renderFrame() {
    if (!ensureRenderer()) return false;
    Director* d = Director::getInstance();
    // The design size may have changed since the renderer was made, so it is passed on for each
    // picture.
    renderer_->setDesignSize(d->getDesignResolutionSize());
    renderer_->beginFrame({0, 0, 0, 255});
    d->drawFrame(*renderer_);
    renderer_->endFrame();
    // SDL may batch draw commands; without the flush the surface could be read before they are
    // carried out.
    SDL_RenderFlush(sdlRenderer_);
    return true;
}

bool HeadlessBackend::renderToPng(const std::string& path) {
    if (!renderFrame()) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        logError("HeadlessBackend: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
