/*
 * Picks the SDL renderer for a window, preferring the GPU unless the caller or the machine points
 * to the CPU. For Auto, cheap checks of the environment and device files run first; only when they
 * pass is an accelerated renderer made and its GL name examined. Every fallback ends in the same
 * CPU creation call.
 */
#include "engine/backend/sdl/WindowRendererChoice.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace eng {
namespace {

bool softwareGlRequested() {
    const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty, "0" and "false" mean no; any other value, such as "1", means yes.
    return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
}

// Linux only: a GPU shows as a DRM render node or an NVIDIA device. Elsewhere assume one.
bool gpuDevicePresent() {
#ifdef __linux__
    std::error_code ec;
    // With the error code, a missing /dev/dri yields an empty loop instead of an exception. The
    // prefix test accepts "renderD128" but not "card0".
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}

// GL_RENDERER of the renderer's context (current after SDL_CreateRenderer), or "".
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // The prefix also admits "opengles2". Other drivers return "" because they have no GL context
    // to ask.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

SDL_Renderer* createCpuRenderer(SDL_Window* window) {
    // The window's pixels go to the screen as they are, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool isSoftwareRasteriserName(const std::string& glRenderer) {
    // A case-sensitive substring match, since drivers append details to the name. An empty name
    // matches nothing, so Auto keeps the GPU renderer.
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (glRenderer.find(soft) != std::string::npos) return true;
    return false;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window, WindowRenderer choice) {
    if (choice == WindowRenderer::Cpu ||
        (choice == WindowRenderer::Auto && (softwareGlRequested() || !gpuDevicePresent())))
        return createCpuRenderer(window);
    SDL_Renderer* gpu = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!gpu) return createCpuRenderer(window);
    if (choice == WindowRenderer::Auto) {
        const std::string name = glRendererName(gpu);
        if (isSoftwareRasteriserName(name)) {
            logInfo("SdlBackend: OpenGL is \"%s\", a software rasteriser; drawing on the CPU",
                    name.c_str());
            // SDL allows one renderer per window, so this one must go before the CPU renderer is
            // created.
            SDL_DestroyRenderer(gpu);
            return createCpuRenderer(window);
        }
    }
    return gpu;
}

}  // namespace eng
