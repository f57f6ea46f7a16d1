// The Slingslice web page's program: the desktop program's start-up (data folder, log, saved
// progress, analytics, the standard systems, the GL renderer, the "Main" scene) on the page's
// canvas, driven by the browser's animation frames instead of a loop of its own.
// The data folder is the page's lasting storage (WebStorage), already read in when main runs;
// every save is flushed to it. The log file is kept in memory: it grows with every line and
// would be copied to the browser's storage again at each save; the log also goes to the console.
// main() returns once the frame loop is set up; the game lives on in the browser's frames, so
// its objects are made on the heap and never torn down (closing the page ends it).
// A phone hides the page for a call or the home key: the platform reports that as focus lost, so
// a battle waits behind the game's own pause window, as on any other platform; showing the page
// again leaves it there until the player's RESUME. While the WebGL context is lost no frame runs;
// the page is told whether a battle is being played (for its screen wake lock), which it is not
// while the pause window holds it.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "WebGame.h"
#include "engine/analytics/AnalyticsLog.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/StandardSystems.h"
#include "engine/platform/Vibration.h"
#include "engine/platform/web/WebAudioDevice.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/platform/web/WebVibration.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/RenderSystem.h"
#include "frame/GameStateMgr.h"
#include "ui/PauseWindow.h"
#include "ui/WindowMgr.h"
#include "util/FBMgr.h"

namespace {

constexpr const char* kAssetsDir = "/assets";  // where the page's packed files are mounted
constexpr const char* kLogFile = "/tmp/slingslice.log";
constexpr const char* kScene = "Main";

struct WebGame {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::WebPlatform> platform;
    engine::WebAudioDevice* audio = nullptr;
    bool audioStarted = false;
    bool drawn = false;
    bool playing = false;  // what the page was last told
};

WebGame* g_game = nullptr;

// A step of the start-up, for the page's timing (window.slingslice.timing).
void Mark(const char* step) {
    EM_ASM(
        {
            if (Module['slingsliceMark']) Module['slingsliceMark'](UTF8ToString($0));
        },
        step);
}

// Tells the page (WebPage.js), which shows the failure in place of the game.
void Fail(const std::string& text) {
    engine::Log::Error("WEB: " + text);
    EM_ASM(
        {
            if (Module['slingsliceFailed']) Module['slingsliceFailed'](UTF8ToString($0));
        },
        text.c_str());
}

// In battle and not held by the pause window (opened by its button or by the page turning hidden).
bool BattlePlayed() {
    if (GameStateMgr::Instance().curState != GameState::Battle) return false;
    const auto& open = WindowMgr::Instance().OpenList();
    return std::find(open.begin(), open.end(), PauseWindow::ClassName()) == open.end();
}

void Frame() {
    WebGame& g = *g_game;
    if (g.platform->ContextLost()) return;
    if (!g.drawn) Mark("frameStart");
    if (g.drawn && !g.audioStarted) {
        g.audioStarted = true;
        std::string error;
        if (g.audio->Start(&error))
            engine::Log::Info("AUDIO: " + g.audio->Name());
        else
            engine::Log::Warning("AUDIO: no sound (" + error + "); playing silently");
    }
    g.engine->RunFrame(-1.0);
    // The scene's programs are finished by the first frame that draws a scene.
    std::string error;
    if (g.platform->RendererFailed(&error)) {
        emscripten_cancel_main_loop();
        Fail("cannot draw with WebGL 2: " + error);
        return;
    }
    g.audio->Pump();
    const bool playing = BattlePlayed();
    if (playing != g.playing) {
        g.playing = playing;
        EM_ASM(
            {
                if (Module['onSlingslicePlaying']) Module['onSlingslicePlaying']($0 != 0);
            },
            playing ? 1 : 0);
    }
    if (!g.drawn) {
        g.drawn = true;
        EM_ASM({
            if (Module['slingsliceFirstFrame']) Module['slingsliceFirstFrame']();
        });
        // The scene's programs compile while the level is built behind the loading window: asked
        // for once the browser has shown this frame, so that it need not wait for them first.
        emscripten_async_call([](void*) { g_game->platform->StartRendererPrograms(); }, nullptr, 0);
    }
}

}  // namespace

engine::WebPlatform* WebGamePlatform() {
    return g_game ? g_game->platform.get() : nullptr;
}

int main() {
    using namespace engine;
    namespace fs = std::filesystem;
    Mark("main");
    const std::string dataDir = WebStorage::kDataFolder;
    Log::OpenFile(kLogFile);

    auto* g = new WebGame();
    EngineConfig config;
    config.assetsDir = kAssetsDir;
    config.dataDir = dataDir;
    g->engine = std::make_unique<Engine>(config);
    Engine& eng = *g->engine;
    Log::Info(std::string("slingslice ") + SLINGSLICE_VERSION + " (web): assets \"" + kAssetsDir +
              "\", data \"" + dataDir + "\"");

    // Saved progress (copied to the browser's storage after each save) and the analytics log.
    PrefStore::Shared().SetAfterWrite([](const std::string&) { WebStorage::Flush(); });
    PrefStore::Shared().Open((fs::path(dataDir) / "prefs.txt").string());
    AnalyticsLog::SetPath((fs::path(dataDir) / "analytics.jsonl").string());
    // The page hidden and shown again reach the social SDK's wrapper, as focus changes do.
    eng.pauseListeners.push_back([](bool paused) { FBMgr::Instance().OnPause(paused); });

    InstallStandardSystems(eng, kAssetsDir);
    std::string error;
    g->platform = WebPlatform::Create(eng, &error);
    if (!g->platform) {
        Fail("cannot draw on this page: " + error);
        return 1;
    }
    Mark("context");
    auto backend = g->platform->CreateRenderBackend(&error);
    if (!backend) {
        Fail("cannot draw with WebGL 2: " + error);
        return 1;
    }
    Mark("renderer");
    int w = 0, h = 0;
    g->platform->DrawableSize(w, h);
    eng.SetScreenSize(w, h);
    eng.SetPlatform(g->platform.get());
    Log::Info("PLATFORM: " + g->platform->Describe());
    eng.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    // Sound starts after the first frame (Frame); until then its voices move on silently.
    auto audio = WebAudioDevice::Create();
    g->audio = audio.get();
    AudioDevice::Install(std::move(audio));
    auto vibration = std::make_unique<WebVibration>();
    Log::Info("VIBRATION: " + vibration->Name());
    Vibration::Install(std::move(vibration));
    g_game = g;

    if (!SceneLoader::LoadScene(kScene)) {
        Fail(std::string("cannot load the scene \"") + kScene + "\" (see the console)");
        return 1;
    }
    // The UI's programs compiled in the browser's GPU process while the scene loaded.
    if (!g->platform->FinishRenderer(&error)) {
        Fail("cannot draw with WebGL 2: " + error);
        return 1;
    }
    Mark("scene");
    // The browser's animation frames drive the loop; main returns and the game goes on.
    emscripten_set_main_loop(&Frame, 0, 0);
    return 0;
}
