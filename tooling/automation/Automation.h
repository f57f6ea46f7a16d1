// The program's automation modes, in one place for the frame loop of app/main.cpp:
// - a script (--script FILE, format in Script.h) drives the game, headless or in a window; the
//   run ends with the script;
// - the autoplayer (--autoplay N) plays N levels from the saved progress and reports each one
//   (--report json for JSON lines). Headless it chooses its throws itself (AutoPlayer). In a
//   window it starts a headless copy of the program that plays ahead and streams the throws it
//   chose (as a script through a pipe), and the window plays them as they come: the window's
//   game is driven only by those pointer events and button presses;
// - a recording (--record FILE) writes down the session's pointer input (in a window: the
//   player's, through RecordFrame) and every action a script or the autoplayer carried out,
//   as a script that replays the session exactly headless;
// - --state-out FILE writes the state as JSON at the end (GameProbe::State);
// - --use-item N unlocks shop item N and makes it the item in use before the first scene, as the
//   shop would (for screenshots and runs of a given knife).
// While any of them is on, frames run on the fixed 1/60 s clock in the window too, so that a
// session and its replay see the same frames.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/RecordingPlatform.h"
#include "tooling/automation/AutoPlayer.h"
#include "tooling/automation/AutomationOptions.h"
#include "tooling/automation/LevelReporter.h"
#include "tooling/automation/ScriptRecorder.h"
#include "tooling/automation/ScriptRunner.h"
#include "tooling/probes/ActionExecutor.h"

namespace engine {
class Engine;
}

class Automation {
public:
    explicit Automation(AutomationOptions options);
    ~Automation();
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    /// Whether any automation mode is on.
    bool Active() const;
    /// Whether frames must run on the fixed 1/60 s clock.
    bool FixedClock() const { return Active(); }

    /// Before the first scene loads: reads the script and applies its screen size, opens the
    /// recording, opens the preference store in the data folder if nothing has yet, and stores
    /// the item to use. False with
    /// `error` when something cannot be started.
    bool Prepare(engine::Engine& eng, const std::string& dataDir, std::string& error);
    /// Whether the files the options name can be used, checked before anything is written: the
    /// script can be read (a regular file of at most ScriptRunner::kMaxScriptBytes, or "-") and
    /// the state file can be written. False with `error` (one line) when not.
    static bool CheckFiles(const AutomationOptions& options, std::string& error);
    /// A windowed autoplay: starts the headless copy that plays ahead (`program` is this
    /// program, `assetsDir` and `dataDir` its folders; the screen size is the engine's).
    bool StartPlanner(engine::Engine& eng, const std::string& program, const std::string& assetsDir,
                      const std::string& dataDir, std::string& error);

    /// Desktop recording: what a frame received from the window.
    void RecordFrame(const engine::RecordedFrame& f);

    /// Before every frame; false when the run should end (the script ended, the levels were
    /// played, or something failed).
    bool BeforeFrame();
    /// After every frame.
    void AfterFrame();
    /// At the end of the run: writes the state file; the exit code (0, or 3 when the script or
    /// the autoplayer failed; the reason has been logged).
    int Finish();

    const LevelReporter* reporter() const { return m_reporter.get(); }

    /// Resident and peak memory of this process in kB (from /proc/self/status; 0 if unknown).
    static long ResidentKb();
    static long PeakKb();

private:
    void StopPlanner();

    AutomationOptions m_o;
    ActionExecutor m_exec;
    std::unique_ptr<ScriptRunner> m_runner;
    std::unique_ptr<LevelReporter> m_reporter;
    std::unique_ptr<AutoPlayer> m_player;
    ScriptRecorder m_recorder;
    std::string m_error;
    bool m_done = false;
    int m_lingerFrames = -1;  // windowed autoplay: frames left to show the last result
    pid_t m_planner = -1;
    std::string m_plannerDir;
};
