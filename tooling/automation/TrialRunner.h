// Tries things ahead of time on the real simulation, in this process: each trial is a headless
// game of its own (its own engine, in a worker thread) rebuilt from the start of the run, then
// plays what it was asked to and reports back; the real game is untouched.
//
// A run is rebuilt from its record: the data folder as it was before the first scene loaded,
// the engine's resource tree and screen size, and every action the run took, each at its frame.
// The actions go to a file as script lines (the journal, below TMPDIR or /tmp, removed with the
// record), so that a run of hundreds of levels keeps no growing list in memory.
// The engine is deterministic (a headless frame is exactly 1/60 s), so a fresh game that loads
// the first scene from that folder and replays those actions reaches the very state the run is
// in. The run itself must act only through the actions recorded (the autoplayer records its
// own) and must have started from a fresh engine whose first scene loaded at frame 0.
//
// Promises: a trial writes nothing the run owns (it plays in a temporary folder of its own,
// removed afterwards) and logs nothing (its thread's lines are muted, unless
// SLINGSLICE_AUTOPLAY_VERBOSE is set); trials share no mutable state with the run or with each
// other. RunRecord is a per-engine piece of state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tooling/automation/Script.h"

namespace engine {
class Engine;
}

/// What rebuilds a run up to a frame.
struct RunRecord {
    bool captured = false;
    std::string assetsDir;
    int screenWidth = 540;
    int screenHeight = 960;
    /// The data folder before the first scene loaded: paths relative to it, and their bytes.
    std::vector<std::pair<std::string, std::string>> files;
    /// The journal of the actions the run took, in order, each with the frame it was taken
    /// before (shared by copies of the record), and how many of its lines this record holds.
    struct Journal;
    std::shared_ptr<Journal> journal;
    size_t journalled = 0;
    /// Actions after the journalled ones (a copy of the record extended with a trial's own).
    std::vector<ScriptAction> actions;
    /// Every action of the record: the journalled ones and those after them.
    size_t ActionCount() const { return journalled + actions.size(); }

    /// Records the start of the current engine's run (call it before the first scene loads).
    static void CaptureStart();
    /// The current engine's record (captured or not).
    static RunRecord& Current();
    /// Notes an action the run just took (at ActionExecutor::NextFrame()).
    void Note(const ScriptAction& done);
};

class TrialRunner {
public:
    /// Runs `job(i)` for i in 0..n-1, at most `parallel` at a time, each on a game rebuilt from
    /// `from` up to frame `presentFrame` (the value ActionExecutor::NextFrame() has there), with
    /// that game's engine current; returns what each job returned, in order. A trial whose game
    /// could not be rebuilt, or whose job threw, gives "".
    static std::vector<std::string> Run(const RunRecord& from, int presentFrame, int n, int parallel,
                                        const std::function<std::string(int)>& job);
};
