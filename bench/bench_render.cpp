// Renderer figures, side by side in one run, on whatever display there is (without one it draws
// off screen, SDL_VIDEODRIVER=offscreen); meant to run on two cores under Xvfb at 540x960:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 540x960x24" build/bench_render
// - frames in this process's window, every one ended with glFinish and timed from the start of
//   the engine's frame to the end of the swap, nothing paced:
//   - clear and swap alone (no camera);
//   - the floor: 1000 lit, shadowed cubes turning on a ground plane, half of its frames before
//     the battle below and half after it;
//   (beside each, the CPU time of all the process's threads in those frames: on a busy machine it
//   tells the frame's own work from waiting for a core)
//   - a real battle of level 1: the game plays the level with the autoplayer's throws (recorded
//     first by the program, headless) and each frame is counted as aiming (the knife held, its
//     dots shown), flying, or other, with its draw calls and triangles;
// - start-up: the program started in a window until the main window is drawn and its START takes
//   a press, next to a bare SDL window with a GL context shown once (both from the spawn, so
//   loading the program counts), the median and range of several runs;
// - memory: the resident peak of the program playing level 1 in a window, next to the bare
//   window's, and what the renderer holds (shadow map, textures, buffers); the goal's figure is
//   that of a start that finds the linked GL programs kept by an earlier one (every start but the
//   first after installing), printed beside the first run's.
// The program runs keep their GL programs in the benchmark's scratch folder: one first run of
// level 1 makes them, before the start-up runs.
// Each goal line prints the figure, its floor and their ratio.
// Options: --frames N (timed frames per floor case, default 200), --runs N (start-up runs,
// default 5; 0 leaves start-up and memory out), --msaa N, --shadow N (shadow map edge in texels; default as
// the game).
// `--bare-window` is the floor program itself: it opens the window, shows it, prints "shown".
#if SLINGSLICE_HAS_DESKTOP
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
#include "tooling/automation/FrameStats.h"
#include "tooling/automation/HeadlessGame.h"
#include "tooling/automation/ScriptRunner.h"
#include "tooling/probes/GameProbe.h"

extern char** environ;

using namespace engine;

#include "support/ProgramRun.h"

namespace {

using bench::AssetsDir;
using bench::MakeTempDir;
using bench::ProgramPath;
using bench::ProgramRun;
using bench::SelfPath;
using Clock = std::chrono::steady_clock;
constexpr const char* kStart = "Win_MainWindow/Root/btnStart";

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// CPU time of every thread of this process (the rasteriser's included), in ms: on a busy machine
// it tells the frame's own work from the time it waited for a core.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// ---- programs in processes of their own ---------------------------------------------------------

// Where the program runs keep their linked GL programs (under the benchmark's scratch folder).
std::string g_cacheDir;

// Starts `args` with no sound device and times it until a line starting with `marker` (empty:
// until it ends).
ProgramRun RunProgram(std::vector<std::string> args, const std::string& marker) {
    return bench::RunProgram(std::move(args), {"SDL_AUDIODRIVER=dummy", "SLINGSLICE_CACHE_DIR=" + g_cacheDir},
                             marker);
}

struct Spread {
    double median = 0, lo = 0, hi = 0;
    size_t n = 0;
};
// Median and range; `percentiles`: the range from the 1st to the 99th percentile, else all.
Spread SpreadOf(const std::vector<double>& v, bool percentiles = false) {
    Spread s;
    if (v.empty()) return s;
    s.n = v.size();
    s.median = FrameStats::Quantile(v, 0.5);
    s.lo = FrameStats::Quantile(v, percentiles ? 0.01 : 0.0);
    s.hi = FrameStats::Quantile(v, percentiles ? 0.99 : 1.0);
    return s;
}

// ---- frames in this process ---------------------------------------------------------------------

// Times `frames` frames after `warmup` untimed ones; `move` runs before each (untimed).
std::vector<double> TimeFrames(Engine& eng, RenderSystem& rs, int warmup, int frames,
                               const std::function<void()>& move, std::vector<double>* cpu = nullptr) {
    std::vector<double> ms;
    for (int i = 0; i < warmup + frames; ++i) {
        move();
        const auto t0 = Clock::now();
        const double c0 = CpuMs();
        eng.RunFrame(1.0 / 60.0);
        rs.backend()->Finish();
        if (i < warmup) continue;
        ms.push_back(MsSince(t0));
        if (cpu) cpu->push_back(CpuMs() - c0);
    }
    return ms;
}

// 1000 cubes over a runway-like field in front of the camera, each in one of eight strong colours,
// on a ground plane, under a shadow-casting sun.
std::vector<Transform*> BuildCubes() {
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

std::unique_ptr<RenderBackend> MakeBackend(SdlPlatform& platform, int shadow) {
    std::string error;
    auto backend = platform.CreateRenderBackend(&error);
    if (!backend) {
        std::fprintf(stderr, "bench_render: no renderer: %s\n", error.c_str());
        std::exit(1);
    }
    if (shadow >= 0) static_cast<GlRenderer*>(backend.get())->SetShadowMapSize(shadow);
    return backend;
}

struct BattleFigures {
    bool won = false;
    FrameStats stats;                                         // groups "aiming", "flying", "other"
    FrameStats cpu;                                           // the same frames' CPU time (all threads)
    std::map<std::string, std::vector<double>> shadowTexels;  // shadow map texels drawn again, per group
    std::string memory;
};

// Level 1 played in this window from the recorded throws; frames grouped by the knife's state.
BattleFigures PlayBattle(SdlPlatform& platform, int shadow, const std::string& plan, const std::string& dir) {
    BattleFigures out;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    HeadlessGame game(AssetsDir(), dir);
    Engine& eng = game.engine();
    int w = 0, h = 0;
    platform.DrawableSize(w, h);
    eng.SetScreenSize(w, h);
    eng.SetPlatform(&platform);
    RenderSystem* rs = eng.AddSystem(std::make_unique<RenderSystem>(MakeBackend(platform, shadow)));
    if (!game.Start()) return out;
    auto runner = ScriptRunner::FromText(plan);
    while (runner->BeforeFrame()) {
        const auto t0 = Clock::now();
        const double c0 = CpuMs();
        eng.RunFrame(1.0 / 60.0);
        rs->backend()->Finish();
        FrameStats::Frame f, cpuFrame;
        f.workMs = MsSince(t0);
        cpuFrame.workMs = CpuMs() - c0;
        const DrawCounts c = rs->LastDrawCounts();
        f.drawCalls = c.drawCalls;
        f.triangles = c.triangles;
        f.shadowTriangles = c.shadowTriangles;
        const std::string knife = GameProbe::KnifeStateText();
        const bool battle = GameProbe::GameStateName() == "Battle";
        const char* group = !battle             ? "other"
                            : knife == "aiming" ? "aiming"
                            : knife == "flying" ? "flying"
                                                : "other";
        out.stats.Add(group, f);
        out.cpu.Add(group, cpuFrame);
        out.shadowTexels[group].push_back(static_cast<double>(c.shadowTexels));
    }
    out.won = !runner->Failed() && GameProbe::GameStateName() == "GameOver";
    out.memory = static_cast<GlRenderer*>(rs->backend())->MemoryReport();
    return out;
}

const FrameStats::Summary* Group(const std::vector<FrameStats::Summary>& all, const char* name) {
    for (const auto& s : all)
        if (s.group == name) return &s;
    return nullptr;
}

int BareWindow() {
    WindowOptions wo;
    wo.title = "bench_render bare window";
    std::string error;
    auto platform = SdlPlatform::Create(wo, &error);
    if (!platform) return 1;
    Engine eng;
    platform->PollEvents(eng);
    platform->Present(eng);
    std::printf("shown\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 200, runs = 5, msaa = -1, shadow = -1;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--bare-window")) bare = true;
        if (i + 1 >= argc) continue;
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(10, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(0, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--msaa")) msaa = std::max(0, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--shadow")) shadow = std::max(0, std::atoi(argv[i + 1]));
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsoleLevel(LogLevel::Warning);
    if (bare) return BareWindow();

    const std::string dir = MakeTempDir();
    if (dir.empty()) return 1;
    const std::string program = ProgramPath(), assets = AssetsDir();

    // The autoplayer's throws for level 1, recorded headless (before this process has a window).
    const std::string planFile = dir + "/plan.txt";
    const ProgramRun planned =
        RunProgram({program, "--headless", "--autoplay", "1", "--search", "quick", "--assets", assets,
                    "--data-dir", dir + "/plan", "--record", planFile},
                   "");
    std::string plan;
    {
        std::ifstream in(planFile);
        plan.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!planned.ok || plan.empty())
        std::fprintf(stderr, "bench_render: no recorded level 1 (%s)\n", program.c_str());

    // Start-up and memory, each in fresh processes, one kind after the other, `runs` times, each
    // with an empty data folder. The first run of level 1 finds no kept GL programs (a first start
    // after installing) and keeps them for the runs after it, as every later start finds them.
    g_cacheDir = dir + "/cache";
    const std::string startScript = dir + "/start.txt";
    std::ofstream(startScript) << "until button " << kStart << " 6000\nhash\n";
    std::vector<double> bareMs, startMs, bareKb, playKb;
    std::string playReport;  // the program's own account of its memory (--stats)
    const auto playLevel1 = [&] {
        std::error_code ec;
        std::filesystem::remove_all(dir + "/data", ec);
        return RunProgram(
            {program, "--assets", assets, "--data-dir", dir + "/data", "--script", planFile, "--stats"}, "");
    };
    ProgramRun firstPlay;
    if (runs > 0 && !plan.empty()) firstPlay = playLevel1();
    for (int i = 0; i < runs; ++i) {
        const ProgramRun b = RunProgram({SelfPath(), "--bare-window"}, "shown");
        if (b.ok) {
            bareMs.push_back(b.seconds * 1000.0);
            bareKb.push_back(static_cast<double>(b.peakKb));
        }
        std::error_code ec;
        std::filesystem::remove_all(dir + "/data", ec);
        const ProgramRun s = RunProgram(
            {program, "--assets", assets, "--data-dir", dir + "/data", "--script", startScript}, "hash ");
        if (s.ok) startMs.push_back(s.seconds * 1000.0);
    }
    for (int i = 0; i < std::min(runs, 3) && !plan.empty(); ++i) {
        const ProgramRun p = playLevel1();
        const std::string& out = p.output;
        for (const char* key : {"resident: ", "renderer: "})
            if (const size_t at = out.find(key); at != std::string::npos && i == 0)
                playReport += "  " + out.substr(at, out.find('\n', at) - at + 1);
        if (p.ok) playKb.push_back(static_cast<double>(p.peakKb));
    }

    // Frames in this process's window.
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
    std::printf("bench_render: %s\n", platform->Describe().c_str());
    // The floor's frames in two halves, one before the battle and one after it, so that a change
    // of the machine's load during the run weighs on both sides of the ratio alike.
    Spread clearSwap, cubes, cubesCpu;
    DrawCounts cubeCounts;
    int shadowUsed = 0;
    std::vector<double> cubeMs, cubeCpu;
    const auto floorFrames = [&](bool withClearSwap, int count) {
        Engine eng;
        int w = 0, h = 0;
        platform->DrawableSize(w, h);
        eng.SetScreenSize(w, h);
        eng.SetPlatform(platform.get());
        RenderSystem* rs = eng.AddSystem(std::make_unique<RenderSystem>(MakeBackend(*platform, shadow)));
        if (withClearSwap) clearSwap = SpreadOf(TimeFrames(eng, *rs, 30, frames, [] {}), true);
        const std::vector<Transform*> boxes = BuildCubes();
        // Every cube turns a little each frame, so no shadow map is kept.
        std::vector<double> cpu;
        const auto turn = [&boxes] {
            for (Transform* t : boxes)
                t->SetLocalRotation(QuatFromEuler(Vec3(0, 1.5f, 0)) * t->LocalRotation());
        };
        const std::vector<double> ms = TimeFrames(eng, *rs, 30, count, turn, &cpu);
        cubeMs.insert(cubeMs.end(), ms.begin(), ms.end());
        cubeCpu.insert(cubeCpu.end(), cpu.begin(), cpu.end());
        cubeCounts = rs->LastDrawCounts();
        shadowUsed = static_cast<GlRenderer*>(rs->backend())->ShadowMapSize();
    };
    floorFrames(true, frames / 2);
    BattleFigures battle;
    if (!plan.empty()) battle = PlayBattle(*platform, shadow, plan, dir + "/battle");
    floorFrames(false, frames - frames / 2);
    cubes = SpreadOf(cubeMs, true);
    cubesCpu = SpreadOf(cubeCpu);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);

    std::printf("frames (each ended with glFinish; median, in brackets the 1st to 99th percentile):\n");
    std::printf("  clear and swap: %.2f ms\n", clearSwap.median);
    std::printf(
        "  1000 lit cubes (floor; shadow map %d): %.2f ms  (%.2f-%.2f)  CPU %.2f ms  %d draw calls, %lld "
        "triangles\n",
        shadowUsed, cubes.median, cubes.lo, cubes.hi, cubesCpu.median, cubeCounts.drawCalls,
        static_cast<long long>(cubeCounts.triangles));
    const auto all = battle.stats.Summaries();
    const auto allCpu = battle.cpu.Summaries();
    for (const char* g : {"aiming", "flying", "other"})
        if (const auto* s = Group(all, g))
            std::printf(
                "  level 1, %s: %zu frames  median %.2f ms  99th percentile %.2f ms  CPU %.2f ms  draw calls "
                "%d (at most %d)  triangles %lld (at most %lld), shadow pass %lld, shadow map texels drawn "
                "again %.0f\n",
                g, s->frames, s->medianMs, s->p99Ms, Group(allCpu, g)->medianMs, s->medianDrawCalls,
                s->maxDrawCalls, static_cast<long long>(s->medianTriangles),
                static_cast<long long>(s->maxTriangles), static_cast<long long>(s->medianShadowTriangles),
                FrameStats::Quantile(battle.shadowTexels[g], 0.5));
    if (!battle.won) std::printf("  level 1 did not play to its end: battle figures incomplete\n");
    if (!battle.memory.empty()) std::printf("renderer memory after level 1: %s\n", battle.memory.c_str());

    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const Spread bareStart = SpreadOf(bareMs), start = SpreadOf(startMs);
    const Spread bareMem = SpreadOf(bareKb), playMem = SpreadOf(playKb);
    std::printf("start-up (%zu runs; median, in brackets fastest to slowest):\n", start.n);
    std::printf("  bare SDL window with a GL context, shown: %.0f ms (%.0f-%.0f)\n", bareStart.median,
                bareStart.lo, bareStart.hi);
    std::printf("  the program until the main window is drawn and START takes a press: %.0f ms (%.0f-%.0f)\n",
                start.median, start.lo, start.hi);
    std::printf(
        "peak resident memory: bare window %.1f MiB; the program playing level 1 in a window %.1f MiB "
        "(%.1f-%.1f)\n",
        bareMem.median / 1024.0, playMem.median / 1024.0, playMem.lo / 1024.0, playMem.hi / 1024.0);
    if (firstPlay.ok)
        std::printf(
            "  the first run, which compiles the shaders and keeps the programs: %.1f MiB (%.2f of the bare "
            "window)\n",
            static_cast<double>(firstPlay.peakKb) / 1024.0,
            ratio(static_cast<double>(firstPlay.peakKb), bareMem.median));

    std::fputs(playReport.c_str(), stdout);

    const auto* aim = Group(all, "aiming");
    const auto* fly = Group(all, "flying");
    std::printf("goals:\n");
    if (aim)
        std::printf(
            "  aiming frame / 1000-cube floor: %.2f ms / %.2f ms = %.2f (goal <= 0.6); in CPU time %.2f\n",
            aim->medianMs, cubes.median, ratio(aim->medianMs, cubes.median),
            ratio(Group(allCpu, "aiming")->medianMs, cubesCpu.median));
    if (fly)
        std::printf(
            "  flying frame: %.2f ms, 99th percentile %.2f ms (goal < 16.7 ms on two cores); "
            "%.1f x clear and swap\n",
            fly->medianMs, fly->p99Ms, ratio(fly->medianMs, clearSwap.median));
    if (aim && fly)
        std::printf(
            "  triangles in a battle frame: aiming %lld, flying %lld, at most %lld (goal <= 25000); "
            "shadow pass %lld more\n",
            static_cast<long long>(aim->medianTriangles), static_cast<long long>(fly->medianTriangles),
            static_cast<long long>(std::max(aim->maxTriangles, fly->maxTriangles)),
            static_cast<long long>(fly->medianShadowTriangles));
    std::printf("  start -> START takes a press / bare window: %.0f ms / %.0f ms = %.2f (goal <= 2)\n",
                start.median, bareStart.median, ratio(start.median, bareStart.median));
    std::printf("  peak RSS in a window / bare window: %.1f MiB / %.1f MiB = %.2f (goal <= 1.5)\n",
                playMem.median / 1024.0, bareMem.median / 1024.0, ratio(playMem.median, bareMem.median));
    return 0;
}
#else
#include <cstdio>

int main() {
    std::puts("bench_render: needs the desktop build (SDL2 and OpenGL)");
    return 0;
}
#endif
