// Renderer figures: the frame time of 1000 lit, shadowed, turning cubes at 540x960 next to the frame time
// of an empty clear-and-swap frame on the same window, and their ratio, so the renderer's own
// cost can be read apart from the platform's. Every timed frame ends with glFinish; both cases
// are warmed up first (the first frame pays for shader compilation).
// Runs on whatever display there is; without one it draws off screen (SDL_VIDEODRIVER=offscreen).
// Options: --frames N (timed frames per case, default 200), --msaa N (default: as the game, that is
// 4 on a GPU and none on a software rasteriser),
// --shadow N (shadow map edge in texels; default as the game, from the screen size; 0 turns
// shadows off).
#if SLINGSLICE_HAS_DESKTOP
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"

using namespace engine;

namespace {

struct Figures {
    double median = 0, mean = 0, p99 = 0;
};

// Times frames; `move` runs before each (untimed), so that the scene changes every frame and no
// cached shadow map can be reused.
Figures Measure(Engine& eng, RenderSystem& rs, int warmup, int frames, const std::function<void()>& move) {
    for (int i = 0; i < warmup; ++i) {
        move();
        eng.RunFrame(1.0 / 60.0);
        rs.backend()->Finish();
    }
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        move();
        const auto t0 = std::chrono::steady_clock::now();
        eng.RunFrame(1.0 / 60.0);
        rs.backend()->Finish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
    for (double m : ms)
        f.mean += m / static_cast<double>(ms.size());
    return f;
}

// 1000 cubes over a runway-like field in front of the camera, each in one of eight strong colours,
// on a ground plane, under a shadow-casting sun.
std::vector<Transform*> BuildScene() {
    std::vector<Transform*> cubes;
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(Vec3(0, 6, -8));
    cam->transform()->SetEulerAngles(Vec3(28, 0, 0));
    cam->AddComponent<Camera>()->SetFarClipPlane(200);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vec3(50, -30, 0));
    sun->AddComponent<DirectionalLight>();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(Vec3(0, 0, 20));
    ground->transform()->SetLocalScale(Vec3(1.6f, 1, 5));
    ground->AddComponent<MeshRenderer>(PrimitiveShape::Plane, Color(0.36f, 0.72f, 0.3f));
    const Color colours[8] = {{0.92f, 0.16f, 0.14f}, {1.0f, 0.84f, 0.1f}, {0.15f, 0.42f, 0.95f},
                              {1.0f, 0.5f, 0.08f},   {0.6f, 0.2f, 0.9f},  {0.1f, 0.8f, 0.7f},
                              {0.95f, 0.95f, 0.95f}, {0.5f, 0.5f, 0.55f}};
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("Cube");
        const int x = i % 20, z = i / 20;
        go->transform()->SetPosition(
            Vec3(-6.65f + 0.7f * static_cast<float>(x), 0.25f, 0.7f * static_cast<float>(z)));
        go->transform()->SetLocalScale(Vec3(0.5f));
        go->transform()->SetEulerAngles(Vec3(0, static_cast<float>((i * 37) % 90), 0));
        go->AddComponent<MeshRenderer>(PrimitiveShape::Box, colours[(i * 5 + z) % 8]);
        cubes.push_back(go->transform());
    }
    return cubes;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 200, msaa = -1, shadow = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(10, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--msaa")) msaa = std::max(0, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--shadow")) shadow = std::max(0, std::atoi(argv[i + 1]));
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsoleLevel(LogLevel::Warning);

    WindowOptions wo;
    wo.vsync = false;
    wo.pace = false;
    wo.msaa = msaa;
    wo.title = "bench_render";
    std::string error;
    auto platform = SdlPlatform::Create(wo, &error);
    if (!platform) {
        std::fprintf(stderr, "bench_render: no window: %s\n", error.c_str());
        return 1;
    }
    Figures empty, full;
    size_t items = 0;
    double collectMs = 0;
    {
        Engine eng;
        auto backend = platform->CreateRenderBackend(&error);
        if (!backend) {
            std::fprintf(stderr, "bench_render: no renderer: %s\n", error.c_str());
            return 1;
        }
        auto* gl = static_cast<GlRenderer*>(backend.get());
        if (shadow >= 0) gl->SetShadowMapSize(shadow);
        int w = 0, h = 0;
        platform->DrawableSize(w, h);
        eng.SetScreenSize(w, h);
        eng.SetPlatform(platform.get());
        RenderSystem* rs = eng.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        std::printf("bench_render: %s\n", platform->Describe().c_str());

        // Empty frame: no camera, so the renderer clears and the platform swaps.
        empty = Measure(eng, *rs, 30, frames, [] {});
        const std::vector<Transform*> cubes = BuildScene();
        // Every cube turns a little each frame.
        full = Measure(eng, *rs, 30, frames, [&cubes] {
            for (Transform* t : cubes)
                t->SetLocalRotation(QuatFromEuler(Vec3(0, 1.5f, 0)) * t->LocalRotation());
        });
        items = rs->LastItemCount();
        shadow = gl->ShadowMapSize();
        // The part of the frame spent collecting and sorting the scene, before any drawing.
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i)
            items += RenderSystem::BuildFrame().ItemCount() * 0;
        collectMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 100;
    }
    std::printf("empty clear-and-swap frame: median %.3f ms  mean %.3f ms  p99 %.3f ms\n", empty.median,
                empty.mean, empty.p99);
    std::printf("1000 lit cubes (%zu drawn, shadow map %d): median %.3f ms  mean %.3f ms  p99 %.3f ms\n",
                items, shadow, full.median, full.mean, full.p99);
    std::printf("  of which collecting the scene: %.3f ms\n", collectMs);
    std::printf("ratio (lit / empty, medians): %.1f x; renderer's own cost: %.3f ms a frame\n",
                full.median / std::max(1e-6, empty.median), full.median - empty.median);
    return 0;
}
#else
#include <cstdio>

int main() {
    std::puts("bench_render: needs the desktop build (SDL2 and OpenGL)");
    return 0;
}
#endif
