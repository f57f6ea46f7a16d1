// The Slingslice program: reads the command line, finds the resource and data folders, opens the
// window (or runs headless), loads the first scene and runs the frame loop.
// Exit codes: 0 done, 1 cannot start (no display, no assets, no scene, a data folder that cannot
// be written), 2 bad command line, 3 a script or the autoplayer failed (the log says why).
// What can stop the start is checked before anything is written: the assets folder and its first
// scene first, then the data folder (made if missing, then tried with a probe file, since
// permission bits say nothing for root or on a read-only mount). Each failure is one line on
// standard error.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/analytics/AnalyticsLog.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/ProgramFolders.h"
#include "engine/platform/StandardSystems.h"
#include "engine/platform/Vibration.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/RenderSystem.h"
#include "tooling/automation/Automation.h"
#include "tooling/automation/FrameStats.h"
#include "tooling/probes/GameProbe.h"
#include "util/FBMgr.h"

#include <fcntl.h>
#include <unistd.h>

#if SLINGSLICE_HAS_DESKTOP
#include "engine/platform/sdl/SdlAudioDevice.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlPointerTap.h"
#include "engine/platform/sdl/SdlRumble.h"
#include "engine/render/gl/GlRenderer.h"
#endif

namespace {

constexpr const char* kDefaultScene = "Main";

std::string ProgramDir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) self = fs::absolute(argv0 ? argv0 : ".", ec);
    return self.parent_path().string();
}

/// Whether a file can be made in `dir`: creates and removes a probe file. Empty on success, else
/// why not.
std::string CannotWriteIn(const std::string& dir) {
    const std::string probe =
        (std::filesystem::path(dir) / (".slingslice-probe-" + std::to_string(::getpid()))).string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    const bool wrote = ::write(fd, "x", 1) == 1;
    const int writeErr = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return wrote ? std::string() : std::string(std::strerror(writeErr));
}

// Where the resident memory is now, from /proc/self/smaps: the peak, what the program allocated
// (heap and other anonymous pages), and the pages of the GL driver's own code it touched (on a
// software rasteriser, LLVM: file pages a phone's GPU driver does not have).
std::string ResidentReport() {
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return "";
    char line[512];
    std::string name;
    long anon = 0, driver = 0, files = 0;
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) {
            const bool isDriver =
                name.find("LLVM") != std::string::npos || name.find("/dri/") != std::string::npos;
            (name.empty() || name[0] == '[' ? anon : isDriver ? driver : files) += kb;
            continue;
        }
        unsigned long lo = 0, hi = 0;
        int consumed = 0;
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &lo, &hi, &consumed) == 2) {
            name = consumed > 0 ? std::string(line + consumed) : std::string();
            while (!name.empty() && (name.back() == '\n' || name.back() == ' '))
                name.pop_back();
        }
    }
    std::fclose(f);
    long peak = 0;
    if (std::FILE* st = std::fopen("/proc/self/status", "r")) {
        while (std::fgets(line, sizeof line, st))
            if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
        std::fclose(st);
    }
    char out[256];
    std::snprintf(
        out, sizeof out,
        "resident: peak %.1f MiB; now %.1f MiB: allocated %.1f, GL driver code %.1f, other files %.1f\n",
        peak / 1024.0, (anon + driver + files) / 1024.0, anon / 1024.0, driver / 1024.0, files / 1024.0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace engine;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::CommandLineResult parsed = app::ParseCommandLine(args);
    if (!parsed.Ok()) {
        std::fprintf(stderr, "slingslice: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    const app::CommandLineOptions& opt = parsed.options;
    if (opt.help) {
        std::fputs(app::CommandLineUsage("slingslice").c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("slingslice %s\n", SLINGSLICE_VERSION);
        return 0;
    }

    // Resources first: without them nothing is written to the data folder.
    std::string error;
    const std::string assetsDir =
        FindAssetsDir(opt.assetsDir, ProgramDir(argc > 0 ? argv[0] : nullptr), &error);
    if (assetsDir.empty()) {
        std::fprintf(stderr, "slingslice: %s\n", error.c_str());
        return 1;
    }
    const std::string scene = opt.scene.empty() ? kDefaultScene : opt.scene;
    // Asked of the resource loader, which also refuses a name that would leave the folder.
    const bool hasScene = Resources::ExistsUnder(assetsDir, SceneLoader::kFolder + scene);
    if (!hasScene) {
        std::fprintf(stderr, "slingslice: the assets folder \"%s\" has no scene \"%s\" (Scenes/%s.json)\n",
                     assetsDir.c_str(), scene.c_str(), scene.c_str());
        return 1;
    }

    // The files automation reads and writes, before the data folder is made.
    if (!Automation::CheckFiles(opt.automation, error)) {
        std::fprintf(stderr, "slingslice: %s\n", error.c_str());
        return 1;
    }

    // Data folder and log.
    std::string dataDirWarning;
    const std::string dataDir = ResolveDataDir(
        opt.dataDir, [](const char* n) { return std::getenv(n); }, &dataDirWarning);
    std::error_code mkdirError, ec;
    std::filesystem::create_directories(dataDir, mkdirError);
    if (!std::filesystem::is_directory(dataDir, ec)) {
        std::fprintf(stderr, "slingslice: cannot create the data folder \"%s\"%s%s\n", dataDir.c_str(),
                     mkdirError ? ": " : "", mkdirError ? mkdirError.message().c_str() : "");
        return 1;
    }
    if (const std::string why = CannotWriteIn(dataDir); !why.empty()) {
        std::fprintf(stderr, "slingslice: the data folder \"%s\" cannot be written: %s\n", dataDir.c_str(),
                     why.c_str());
        return 1;
    }
    Log::OpenFile((std::filesystem::path(dataDir) / "slingslice.log").string());
    if (!dataDirWarning.empty()) Log::Warning(dataDirWarning);

#if SLINGSLICE_HAS_DESKTOP
    // Made before the engine so that it outlives it: the renderer frees its GL objects while the
    // engine goes down, and needs the window's context for that.
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<SdlPointerTap> pointerTap;
    std::unique_ptr<RecordingPlatform> recordingPlatform;
#endif
    EngineConfig config;
    config.assetsDir = assetsDir;
    config.dataDir = dataDir;
    config.screenWidth = opt.width;
    config.screenHeight = opt.height;
    Engine eng(config);
    Log::Info(std::string("slingslice ") + SLINGSLICE_VERSION + ": assets \"" + assetsDir + "\", data \"" +
              dataDir + "\"");

    // Saved progress and the analytics log live in the data folder.
    PrefStore::Shared().Open((std::filesystem::path(dataDir) / "prefs.txt").string());
    AnalyticsLog::SetPath((std::filesystem::path(dataDir) / "analytics.jsonl").string());
    // Focus lost and regained reach the social SDK's wrapper, which delivers its queued events.
    eng.pauseListeners.push_back([](bool paused) { FBMgr::Instance().OnPause(paused); });

    // Physics, tweens, UI and input in frame order, with the pointer's world picker; the renderer
    // (added below) draws last.
    InstallStandardSystems(eng, assetsDir);
    Automation automation(opt.automation);
    if (!automation.Prepare(eng, dataDir, error)) {
        std::fprintf(stderr, "slingslice: %s\n", error.c_str());
        return 1;
    }
    RenderSystem* renderer = nullptr;
    if (!opt.headless) {
#if SLINGSLICE_HAS_DESKTOP
        WindowOptions wo;
        wo.width = opt.width;
        wo.height = opt.height;
        wo.fullscreen = opt.fullscreen;
        platform = SdlPlatform::Create(wo, &error);
        if (!platform) {
            std::fprintf(stderr,
                         "slingslice: cannot open a window: %s\n"
                         "  To run without a display use --headless (for example: slingslice --headless "
                         "--frames 600),\n"
                         "  or start it on a virtual display: xvfb-run -a slingslice\n",
                         error.c_str());
            return 1;
        }
        // The linked shader programs are kept for the next start: loaded whole, they spare the
        // driver's shader compiler (and, on Mesa, the built-in library it keeps for the run).
        const std::string cacheDir = ResolveCacheDir([](const char* n) { return std::getenv(n); });
        auto backend = platform->CreateRenderBackend(&error, cacheDir.empty() ? "" : cacheDir + "/programs");
        if (!backend) {
            std::fprintf(stderr, "slingslice: cannot draw in the window: %s\n", error.c_str());
            return 1;
        }
        Log::Info("PLATFORM: " + platform->Describe());
        int w = 0, h = 0;
        platform->DrawableSize(w, h);
        eng.SetScreenSize(w, h);
        eng.SetPlatform(platform.get());
        renderer = eng.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        if (auto audio = SdlAudioDevice::Open(&error)) {
            Log::Info("AUDIO: " + audio->Name());
            AudioDevice::Install(std::move(audio));
        } else {
            Log::Warning("AUDIO: no sound device (" + error + "); playing silently");
        }
        // A desktop without a rumble device plays nothing; the requests are recorded all the same.
        auto rumble = SdlRumble::Open();
        Log::Info("VIBRATION: " + rumble->Name());
        Vibration::Install(std::move(rumble));
        if (!opt.automation.record.empty()) {
            pointerTap = std::make_unique<SdlPointerTap>();
            recordingPlatform = std::make_unique<RecordingPlatform>(
                *platform, eng, [&pointerTap] { return pointerTap->Take(); },
                [&automation](const RecordedFrame& f) { automation.RecordFrame(f); });
            eng.SetPlatform(recordingPlatform.get());
        }
        if (!automation.StartPlanner(eng, ProgramDir(argc > 0 ? argv[0] : nullptr) + "/slingslice", assetsDir,
                                     dataDir, error)) {
            std::fprintf(stderr, "slingslice: %s\n", error.c_str());
            return 1;
        }
#else
        std::fprintf(stderr, "slingslice: this build has no window support; run it with --headless\n");
        return 1;
#endif
    }

    if (!SceneLoader::LoadScene(scene)) {
        std::fprintf(stderr, "slingslice: cannot load the scene \"%s\" (see the log)\n", scene.c_str());
        Vibration::Install(nullptr);
        AudioDevice::Install(nullptr);
        return 1;
    }

    // --stats: each frame's own work (the wait for the frame pace left out), grouped by the game
    // state the frame ended in, with what it drew.
    FrameStats stats;
    for (int frame = 0; !eng.QuitRequested() && (opt.frames < 0 || frame < opt.frames); ++frame) {
        if (!automation.BeforeFrame()) break;
        if (renderer && !opt.screenshot.empty() && frame == opt.frames - 1)
            renderer->RequestScreenshot(opt.screenshot);
        const auto t0 = std::chrono::steady_clock::now();
        // A screenshot run keeps the simulated 1/60 s clock, so its picture is the same every time;
        // so do automated runs, so that a session and its replay see the same frames.
        eng.RunFrame(opt.screenshot.empty() && !automation.FixedClock() ? -1.0 : 1.0 / 60.0);
        automation.AfterFrame();
        if (opt.stats) {
            FrameStats::Frame f;
            f.workMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (renderer) {
#if SLINGSLICE_HAS_DESKTOP
                f.workMs = std::max(0.0, f.workMs - platform->LastPacingWaitMs());
#endif
                const DrawCounts counts = renderer->LastDrawCounts();
                f.drawCalls = counts.drawCalls;
                f.triangles = counts.triangles;
                f.shadowTriangles = counts.shadowTriangles;
            }
            stats.Add(GameProbe::GameStateName(), f);
        }
    }

    // Quitting is the last pause: what the social SDK's wrapper still holds goes out now.
    eng.ReportQuitting();
    int rc = automation.Finish();
    if (renderer && !opt.screenshot.empty() && !renderer->ScreenshotWritten()) {
        std::fprintf(stderr, "slingslice: the screenshot \"%s\" was not written (see the log)\n",
                     opt.screenshot.c_str());
        rc = 1;
    }
    if (opt.stats) {
        std::fputs(stats.Format(renderer != nullptr).c_str(), stdout);
        std::fputs(ResidentReport().c_str(), stdout);
#if SLINGSLICE_HAS_DESKTOP
        if (renderer && renderer->backend())
            std::printf("renderer: %s\n",
                        static_cast<GlRenderer*>(renderer->backend())->MemoryReport().c_str());
#endif
    }
    Vibration::Install(nullptr);
    AudioDevice::Install(nullptr);
    return rc;
}
