// The autoplayer: plays levels the way a player does, through pointer events at screen pixels
// and window buttons pressed by their paths; it never sets a state or a position.
//
// In the main and game-over windows it presses start, next (after a win) or replay (after a
// loss) once the button is ready. When a throw can start, it chooses one by trying candidates
// ahead of time on the real simulation: candidate pulls (points behind and beside the knife's
// rest point, on a grid) are played out each on a game of its own, rebuilt in a worker thread
// from the start of the run (TrialRunner), up to the next throw or the end of the level. It tries
// a coarse part of the grid, then climbs to the best pull (or, with `everyCandidate`, tries the
// whole grid), and the best outcome wins: a win (the most gold), else the farthest safe run (gold
// counts too), else whatever loses least. A run is safe when, from where it ends, some next throw
// does not lose, or, once the final stage is reached, some next throw strikes the target (tried
// from the run's own trial, a few at a time until one does). Then it carries out the chosen
// throw in the real game: press on the knife, drag to the pull point, hold, release.
// It remembers the throw it chose for a situation (same level layout, positions and numbers,
// PlayHash) and plays it again when the situation comes back, as it does when the three
// layouts come round again; each remembered throw is checked against what really happens.
// Every action it takes is noted in the run's record (RunRecord), which the trials replay; so the
// run must have been recorded from its start, and take no other action.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tooling/automation/LevelReporter.h"
#include "tooling/automation/TrialRunner.h"
#include "tooling/probes/ActionExecutor.h"

/// One pull: the knife is drawn to its rest point moved by `aside` across the runway and `back`
/// behind it.
struct ThrowChoice {
    float aside = 0;
    float back = 0;
};

struct ThrowOutcome {
    enum class Kind : int32_t { Ran = 0, Won = 1, Lost = 2, NoThrow = 3, Stuck = 4, Failed = 5 };
    Kind kind = Kind::Failed;
    int gold = 0;        // the level's gold afterwards
    float z = 0;         // the player's z afterwards
    bool final = false;  // the final stage was reached
    int frames = 0;      // frames from the press to the outcome
    int safe = -1;       // after a run: 1 a good next throw exists (see above), 0 none, -1 unknown

    std::string Encode() const;
    static ThrowOutcome Decode(const std::string& s);
    const char* KindText() const;
};

class AutoPlayer {
public:
    struct Options {
        int levels = 1;    // levels to play (wins and losses)
        int parallel = 2;  // candidates tried at once
        bool remember = true;
        /// Candidate pulls: `back` from `backMin` to 1.9 in `backStep`, `aside` in `asideSteps`
        /// even steps each way, scaled to the widest offset the drag allows at that pull.
        float backMin = 0.7f;
        float backStep = 0.1f;
        int asideSteps = 3;
        /// Try every candidate instead of climbing from a coarse grid to the best (about three
        /// times the trials; for a search that must not miss a lone best pull).
        bool everyCandidate = false;
        /// Runs checked for safety, best first, before taking one that is not known safe.
        int safetyChecks = 4;
        /// Prefer gold over distance (the level check's setting): a slice is worth this much
        /// runway.
        float goldWeight = 2.0f;
        /// Frames a window button must be ready before it is pressed, as a player's eye and hand
        /// need them (1: at once).
        int buttonSettleFrames = 30;

        /// A coarser grid (7 depths by 5 offsets instead of 13 by 7) and two safety checks: it
        /// takes less than half the time and still wins the three shipped levels (with less gold
        /// on some). The short soak uses it: there the program is under test, not the levels.
        static Options Quick() {
            Options o;
            o.backStep = 0.2f;
            o.asideSteps = 2;
            o.safetyChecks = 2;
            return o;
        }
    };

    AutoPlayer(ActionExecutor& exec, LevelReporter& reporter, Options options);

    /// Before each frame: presses buttons, chooses and carries out throws. False once the
    /// levels asked for were played, or when it cannot go on (Error() says why).
    bool BeforeFrame();
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

    /// Throws chosen so far by trying candidates, and by memory.
    int ThrowsPlanned() const { return m_planned; }
    int ThrowsRemembered() const { return m_remembered; }
    /// Trials run so far (candidates and safety checks).
    long TriesRun() const { return m_tries; }
    /// Remembered throws whose real outcome differed from the one tried (should stay 0).
    int Mismatches() const { return m_mismatches; }

    // ---- building blocks (also used by the level check and the benchmarks) ----

    /// The candidate pulls of `options`.
    static std::vector<ThrowChoice> Candidates(const Options& options);
    /// The pointer actions of a throw starting at frame `frame`: press on the knife, drag to the
    /// pull point in 12 frames, hold 8, release. False with `error` when there is no knife to
    /// press.
    static bool ThrowActions(const ThrowChoice& choice, int frame, std::vector<ScriptAction>& out,
                             std::string& error);
    /// Carries out the throw in this process and plays on to its outcome (at most `maxFrames`
    /// frames). This plays the game on: call it in a trial. `taken` gets the actions it took.
    static ThrowOutcome PlayThrow(const ThrowChoice& choice, ActionExecutor& exec, int maxFrames = 60 * 30,
                                  std::vector<ScriptAction>* taken = nullptr);
    /// Plays each choice on a game rebuilt from the current engine's run, `parallel` at a time.
    static std::vector<ThrowOutcome> TryAll(const std::vector<ThrowChoice>& choices, int parallel);
    /// TryAll on the run of `from`, at `presentFrame`.
    static std::vector<ThrowOutcome> TryFrom(const RunRecord& from, int presentFrame,
                                             const std::vector<ThrowChoice>& choices, int parallel);
    /// A throw tried on a rebuilt game: its outcome, and where it left that game (the actions it
    /// took and the frame after its outcome), so that later trials can start from there.
    struct TriedThrow {
        ThrowOutcome outcome;
        std::vector<ScriptAction> taken;
        int endFrame = 0;
    };
    static std::vector<TriedThrow> TryThrows(const RunRecord& from, int presentFrame,
                                             const std::vector<ThrowChoice>& choices, int parallel);
    /// Whether, after `tried` (a run, from `from`), some of `followUps` goes on: wins or, before
    /// the final stage, runs. They are tried `parallel` at a time in their order, and the search
    /// stops after the first batch that has one; `tries` counts the trials.
    static bool SomeFollowUpGoesOn(const RunRecord& from, const TriedThrow& tried,
                                   const std::vector<ThrowChoice>& followUps, int parallel, int& tries);
    /// Higher is better; `before` is the player's z before the throw.
    static double Score(const ThrowOutcome& o, float before, int goldBefore, float goldWeight);

    /// Chooses the throw for the situation now (the throw can start).
    ThrowChoice Choose(ThrowOutcome* predicted = nullptr);

private:
    std::vector<ThrowChoice> FollowUps() const;
    /// A pull tried in a search, with its score.
    struct GridTry {
        ThrowChoice choice;
        TriedThrow tried;
        double score = 0;
    };
    /// Tries pulls of the candidate grid (a coarse part, then climbing to the best; or all of
    /// it): the pulls tried, in grid order. `tries` counts the trials; `usableCount` is the
    /// number of pulls a finger can make.
    std::vector<GridTry> SearchGrid(float before, int goldBefore, int& tries, size_t& usableCount) const;
    bool PressWhenReady(const std::string& path);
    /// Takes an action in the game and notes it in the run's record.
    bool Act(const ScriptAction& action, std::string& error);
    void CheckPrediction();

    ActionExecutor& m_exec;
    LevelReporter& m_reporter;
    Options m_options;
    std::vector<ScriptAction> m_queue;  // actions of the throw being carried out, by frame
    size_t m_queuePos = 0;
    int m_readyFrames = 0;  // frames a window button has been ready
    std::map<uint64_t, std::pair<ThrowChoice, ThrowOutcome>> m_memory;
    std::optional<ThrowOutcome> m_pending;  // the outcome expected of the throw in play
    bool m_pendingFromMemory = false;
    uint64_t m_pendingKey = 0;
    int m_planned = 0;
    int m_remembered = 0;
    int m_mismatches = 0;
    long m_tries = 0;
    int m_waitFrames = 0;  // frames waited for the game to move on
    std::string m_error;
};
