/*
 * Plays levels unattended by trying pulls in trials before making one for real. BeforeFrame drives
 * it: it sends queued pointer actions, compares a finished throw with its prediction, presses the
 * window buttons, or plans the next throw. Planning runs a grid of pulls through trials started
 * from the run record, scores the outcomes and prefers a pull after which another throw still goes
 * on. Real actions pass through Act, which notes them in that record, so later trials start from
 * the same history. The first error is kept and stops the play.
 */
#include "tooling/automation/AutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "frame/GameStateMgr.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerItemView.h"
#include "play/level/PlayerMgr.h"
#include "tooling/automation/TrialRunner.h"
#include "tooling/probes/GameProbe.h"

namespace {

constexpr const char* kStart = "Win_MainWindow/Root/btnStart";
constexpr const char* kNext = "Win_GameOverWindow/Root/View_WinView/btnNext";
constexpr const char* kReplay = "Win_GameOverWindow/Root/View_LoseView/btnReplay";
constexpr int kDragFrames = 12;
constexpr int kHoldFrames = 8;
constexpr int kStallFrames = 60 * 120;  // the game did not move on for two minutes
constexpr double kFrame = 1.0 / 60.0;
constexpr int kUnreachableFrames = 30;  // a ready knife no press reaches for this long: stuck

// Gives 0 when there is no player or no object for it, so callers need no check of their own.
float PlayerZ() {
    const PlayerItemView* p = PlayerMgr::Instance().ItemView();
    return p && p->ItemGO() ? p->ItemGO()->transform()->Position().z : 0.0f;
}

int LevelGold() {
    const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    return info ? info->Gold() : 0;
}

}  // namespace

// ---- ThrowOutcome -------------------------------------------------------------------------------

std::string ThrowOutcome::Encode() const {
    char buf[128];
    // The %a format writes z in hexadecimal, which loses no bits. CheckPrediction compares z with
    // ==, so a rounded decimal here would show up as false mismatches. The field order has to stay
    // in step with Decode.
    std::snprintf(buf, sizeof buf, "%d %d %a %d %d %d", static_cast<int>(kind), gold, static_cast<double>(z),
                  final ? 1 : 0, frames, safe);
    return buf;
}

ThrowOutcome ThrowOutcome::Decode(const std::string& s) {
    ThrowOutcome o;
    int kind = 0, fin = 0;
    double z = 0;
    // Some fields are read straight into the result, so a text that yields fewer than six values
    // is answered with a fresh default and not with a half-filled outcome.
    if (std::sscanf(s.c_str(), "%d %d %la %d %d %d", &kind, &o.gold, &z, &fin, &o.frames, &o.safe) == 6) {
        o.kind = static_cast<Kind>(kind);
        o.z = static_cast<float>(z);
        o.final = fin != 0;
    } else {
        o = ThrowOutcome{};
    }
    return o;
}

const char* ThrowOutcome::KindText() const {
    switch (kind) {
        case Kind::Ran:
            return "run";
        case Kind::Won:
            return "win";
        case Kind::Lost:
            return "loss";
        case Kind::NoThrow:
            return "no throw";
        case Kind::Stuck:
            return "stuck";
        case Kind::Failed:
            return "failed";
    }
    // Reached only by a value outside the enum, which the cast in Decode can produce from a
    // number.
    return "?";
}

// ---- building blocks ----------------------------------------------------------------------------

std::vector<ThrowChoice> AutoPlayer::Candidates(const Options& o) {
    // The list goes row by row from shallow to deep, each row holding 2 x asideSteps + 1 offsets
    // from negative to positive. SearchGrid computes rows and columns from an index, so it depends
    // on this layout.
    std::vector<ThrowChoice> out;
    // The lower bound keeps a zero or negative step from looping forever.
    const float step = std::max(o.backStep, 0.01f);
    // Repeated float additions can land slightly above 1.9; the small slack keeps that last row,
    // and the min below cuts it back to 1.9.
    for (float back = o.backMin; back <= 1.9f + 1e-4f; back += step) {
        // The drag keeps the knife within 1 - 0.15 x (pull behind the forward limit) of the middle,
        // and within the drag circle of radius 2.
        const float limit = 1.0f - 0.15f * std::max(0.0f, back - 0.1f);
        const float circle = std::sqrt(std::max(0.0f, 4.0f - back * back));
        // The tighter bound wins, less a margin of 0.02. At back 1.1 the limit is 0.85 and the
        // circle 1.67, giving 0.83; at back 1.9 they are 0.73 and 0.62, so the circle decides and
        // gives about 0.60.
        const float widest = std::max(0.0f, std::min(limit, circle) - 0.02f);
        for (int k = -o.asideSteps; k <= o.asideSteps; ++k) {
            const float aside =
                o.asideSteps > 0 ? widest * static_cast<float>(k) / static_cast<float>(o.asideSteps) : 0;
            out.push_back(ThrowChoice{aside, std::min(back, 1.9f)});
        }
    }
    return out;
}

// Only plans the gesture and executes nothing, so SearchGrid can also use it to test whether a
// pull is possible. On failure the list stays empty and the error says why.
bool AutoPlayer::ThrowActions(const ThrowChoice& c, int frame, std::vector<ScriptAction>& out,
                              std::string& error) {
    out.clear();
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    if (!player || !player->KnifeCreatePos()) {
        error = "no player to throw with";
        return false;
    }
    engine::Vec2 from;
    if (!ActionExecutor::PixelOnKnife(from)) {
        error = "no pixel on screen presses the knife";
        return false;
    }
    engine::Vec2 to;
    // The pull is measured from the point where the knife is created: aside along x, back toward
    // negative z.
    const engine::Vec3 target = player->KnifeCreatePos()->Position() + engine::Vec3(c.aside, 0, -c.back);
    // A finger cannot leave the screen: pulls that would need it are not made.
    const engine::Vec2 size = engine::Camera::ScreenSize();
    // The pixel is read only after the projection succeeded. Valid pixels run from 0 up to, but
    // not including, the screen size.
    if (!ActionExecutor::PixelForKnifeAt(target, to) || to.x < 0 || to.y < 0 || to.x >= size.x ||
        to.y >= size.y) {
        error = "the pull point is off the screen";
        return false;
    }
    out.push_back(PointerAction(ActionKind::Down, from, frame));
    for (int k = 1; k <= kDragFrames; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(kDragFrames);
        // Eased, as a hand slows down toward where it stops.
        const float e = 1.0f - (1.0f - t) * (1.0f - t);
        // The finger covers most of the way early: step 3 of 12 is at 0.4375 of the path, step 6
        // at 0.75, and step 12 exactly at the target.
        out.push_back(PointerAction(ActionKind::Move, from + (to - from) * e, frame + k));
    }
    // With 12 drag frames and 8 hold frames the release falls on frame + 21, after eight frames in
    // which the finger rests on the target.
    out.push_back(PointerAction(ActionKind::Up, to, frame + kDragFrames + kHoldFrames + 1));
    return true;
}

// Carries out one throw and runs the engine until the result is settled. Leaving early because the
// gesture cannot be planned or executed returns the outcome with its default kind.
ThrowOutcome AutoPlayer::PlayThrow(const ThrowChoice& choice, ActionExecutor& exec, int maxFrames,
                                   std::vector<ScriptAction>* taken) {
    ThrowOutcome o;
    std::vector<ScriptAction> actions;
    std::string error;
    if (!ThrowActions(choice, ActionExecutor::NextFrame(), actions, error)) return o;
    engine::Engine& eng = engine::Engine::Get();
    size_t next = 0;
    bool launched = false;
    int unreachable = 0;
    for (int frame = 0; frame < maxFrames; ++frame) {
        // The test is for equality, so the loop relies on NextFrame moving on by one with each
        // RunFrame. Several actions may share a frame.
        while (next < actions.size() && actions[next].atFrame == ActionExecutor::NextFrame()) {
            if (!exec.Execute(actions[next], error)) return o;
            // Noted only after it succeeded, because SomeFollowUpGoesOn appends this list to a run
            // record as things that happened.
            if (taken) taken->push_back(actions[next]);
            ++next;
        }
        eng.RunFrame(kFrame);
        o.frames = frame + 1;
        o.gold = LevelGold();
        // Looked at before the check for remaining actions, so a game that ends during the drag
        // also ends the trial.
        if (GameProbe::GameStateValue() == static_cast<int32_t>(GameState::GameOver)) {
            const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
            o.kind = info && info->IsSucceed() ? ThrowOutcome::Kind::Won : ThrowOutcome::Kind::Lost;
            o.final = info && info->IsFinal();
            o.z = PlayerZ();
            return o;
        }
        // Until the release has been sent the knife has not been let go, and judging now could
        // mistake the drag for a pull that came to nothing.
        if (next < actions.size()) continue;
        // Stays set once the shot was seen. It separates a knife that is ready again after flying,
        // which is Ran, from one that never left, which is NoThrow.
        if (GameProbe::PlayerStateText() == "Shoot") launched = true;
        const std::string knife = GameProbe::KnifeStateText();
        if (!launched && (knife == "gliding back" || GameProbe::ReadyToThrow())) {
            o.kind = ThrowOutcome::Kind::NoThrow;
            return o;
        }
        // A knife back in the slingshot that no press can reach (something in front of it on
        // screen) leaves the game where no player can go on.
        if (launched && GameProbe::PlayerStateText() == "Wait" && knife == "ready" &&
            !GameProbe::ReadyToThrow()) {
            // The frames have to be consecutive, since any frame outside this condition resets the
            // count below. A brief obstruction therefore does not count as stuck.
            if (++unreachable >= kUnreachableFrames) {
                o.kind = ThrowOutcome::Kind::Stuck;
                o.z = PlayerZ();
                return o;
            }
            continue;
        }
        unreachable = 0;
        if (launched && GameProbe::ReadyToThrow()) {
            const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
            o.kind = ThrowOutcome::Kind::Ran;
            o.final = info && info->IsFinal();
            o.z = PlayerZ();
            return o;
        }
    }
    // The frame budget ran out without a result. This counts as stuck even if something was still
    // moving.
    o.kind = ThrowOutcome::Kind::Stuck;
    o.z = PlayerZ();
    return o;
}

std::vector<ThrowOutcome> AutoPlayer::TryAll(const std::vector<ThrowChoice>& choices, int parallel) {
    return TryFrom(RunRecord::Current(), ActionExecutor::NextFrame(), choices, parallel);
}

std::vector<ThrowOutcome> AutoPlayer::TryFrom(const RunRecord& from, int presentFrame,
                                              const std::vector<ThrowChoice>& choices, int parallel) {
    std::vector<ThrowOutcome> out;
    // Keeps only the outcomes; callers that need the actions taken or the end frame use TryThrows
    // directly.
    for (TriedThrow& t : TryThrows(from, presentFrame, choices, parallel))
        out.push_back(t.outcome);
    return out;
}

std::vector<AutoPlayer::TriedThrow> AutoPlayer::TryThrows(const RunRecord& from, int presentFrame,
                                                          const std::vector<ThrowChoice>& choices,
                                                          int parallel) {
    // Each trial fills its own slot; the runner joins its threads before it returns.
    std::vector<TriedThrow> tried(choices.size());
    // The outcome travels back as text, while the taken actions and the end frame are written
    // directly into the slot. Slot i, choice i and result i have to stay aligned.
    const std::vector<std::string> raw = TrialRunner::Run(
        from, presentFrame, static_cast<int>(choices.size()), parallel, [&](int i) -> std::string {
            ActionExecutor exec;
            TriedThrow& t = tried[static_cast<size_t>(i)];
            // The budget of 1800 frames is 30 seconds of game time at the fixed step.
            const ThrowOutcome o = PlayThrow(choices[static_cast<size_t>(i)], exec, 60 * 30, &t.taken);
            t.endFrame = ActionExecutor::NextFrame();
            return o.Encode();
        });
    for (size_t i = 0; i < tried.size(); ++i)
        tried[i].outcome = ThrowOutcome::Decode(raw[i]);  // a trial that failed reads as Failed
    return tried;
}

bool AutoPlayer::SomeFollowUpGoesOn(const RunRecord& from, const TriedThrow& tried,
                                    const std::vector<ThrowChoice>& followUps, int parallel, int& tries) {
    // Works on a copy, so the caller's record does not gain a throw that was only tried. The
    // follow-ups then start at the frame where that trial ended.
    RunRecord after = from;
    after.actions.insert(after.actions.end(), tried.taken.begin(), tried.taken.end());
    const size_t batch = static_cast<size_t>(std::max(parallel, 1));
    for (size_t start = 0; start < followUps.size(); start += batch) {
        // The last batch may be short: ten follow-ups with parallel 4 run as 4, 4 and 2. An empty
        // list runs nothing and the answer is false.
        const std::vector<ThrowChoice> some(
            followUps.begin() + static_cast<std::ptrdiff_t>(start),
            followUps.begin() + static_cast<std::ptrdiff_t>(std::min(start + batch, followUps.size())));
        // Counted before the results are looked at, so a batch that ends the search is included in
        // the total.
        tries += static_cast<int>(some.size());
        // A stage reached with a message still due can leave the target out of reach: in the
        // final stage only a strike counts.
        for (const ThrowOutcome& f : TryFrom(after, tried.endFrame, some, parallel))
            if (f.kind == ThrowOutcome::Kind::Won ||
                (!tried.outcome.final && f.kind == ThrowOutcome::Kind::Ran))
                return true;
    }
    return false;
}

// The kinds lie in bands far apart, so distance and gold only decide within a kind. Moving from z
// 10 to 25 with 4 more gold at weight 2 scores 23, or 100023 if it reaches the final stage, while
// a win with 12 gold scores 10000120. A loss still ranks above no throw, and that above being
// stuck.
double AutoPlayer::Score(const ThrowOutcome& o, float before, int goldBefore, float goldWeight) {
    const double gained = static_cast<double>(o.gold - goldBefore);
    switch (o.kind) {
        case ThrowOutcome::Kind::Won:
            return 1e7 + 10.0 * o.gold;
        case ThrowOutcome::Kind::Ran:
            return (o.final ? 1e5 : 0.0) + static_cast<double>(o.z - before) + goldWeight * gained;
        case ThrowOutcome::Kind::Lost:
            return -1e7 + o.gold;
        case ThrowOutcome::Kind::NoThrow:
            return -2e7;
        case ThrowOutcome::Kind::Stuck:
        case ThrowOutcome::Kind::Failed:
            return -3e7;
    }
    return -3e7;
}

// ---- playing ------------------------------------------------------------------------------------

AutoPlayer::AutoPlayer(ActionExecutor& exec, LevelReporter& reporter, Options options)
    : m_exec(exec), m_reporter(reporter), m_options(options) {
    // The constructor only notes the error; the first BeforeFrame then returns false.
    if (!RunRecord::Current().captured)
        m_error = "the start of the run was not recorded (RunRecord::CaptureStart before the first scene)";
}

// The throws a safety check tries after a run: a coarse grid, straight pulls first and deep before
// shallow, as those go on most often (the check stops at the first batch with one that does).
std::vector<ThrowChoice> AutoPlayer::FollowUps() const {
    Options coarse = m_options;
    coarse.backStep = 0.2f;
    coarse.asideSteps = 1;
    std::vector<ThrowChoice> out = Candidates(coarse);
    // Side pulls are ordered by offset too, so one of 0.60 at depth 1.9 comes before one of 0.83
    // at depth 1.1. Equal pulls to the left and right keep their grid order.
    std::stable_sort(out.begin(), out.end(), [](const ThrowChoice& a, const ThrowChoice& b) {
        const float sa = std::fabs(a.aside), sb = std::fabs(b.aside);
        return sa != sb ? sa < sb : a.back > b.back;
    });
    return out;
}

// Returns the pulls it tried, in grid order, with their outcomes and scores. It adds its trials to
// the caller's running count and sets usableCount to the number of pulls a finger can make,
// whether or not they were tried.
std::vector<AutoPlayer::GridTry> AutoPlayer::SearchGrid(float before, int goldBefore, int& tries,
                                                        size_t& usableCount) const {
    // The candidate grid, row by row from the shallowest pull; the pulls no finger can make are
    // left out.
    const std::vector<ThrowChoice> grid = Candidates(m_options);
    // Has to match the row width of Candidates. Cutting off negative settings keeps it at 1 or
    // more, so the division below is defined.
    const int cols = 2 * std::max(m_options.asideSteps, 0) + 1;
    const int rows = static_cast<int>(grid.size()) / cols;
    std::vector<bool> usable(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        std::vector<ScriptAction> actions;
        std::string why;
        // The planned actions are thrown away; only whether planning succeeded matters here.
        usable[i] = ThrowActions(grid[i], ActionExecutor::NextFrame(), actions, why);
    }
    usableCount = static_cast<size_t>(std::count(usable.begin(), usable.end(), true));
    std::vector<std::optional<TriedThrow>> tried(grid.size());
    std::vector<double> score(grid.size(), 0);
    std::vector<size_t> triedOrder;  // grid indices tried, in grid order
    auto tryThese = [&](const std::vector<size_t>& which) {
        std::vector<ThrowChoice> choices;
        for (size_t i : which)
            choices.push_back(grid[i]);
        std::vector<TriedThrow> got =
            TryThrows(RunRecord::Current(), ActionExecutor::NextFrame(), choices, m_options.parallel);
        for (size_t k = 0; k < which.size(); ++k) {
            const size_t i = which[k];
            // Scored before the move on the next line empties the trial's data into its grid cell.
            score[i] = Score(got[k].outcome, before, goldBefore, m_options.goldWeight);
            tried[i] = std::move(got[k]);
            // Inserting in sorted place keeps the indices in grid order however the search
            // wandered, which is what makes ties come out the same way each time.
            triedOrder.insert(std::upper_bound(triedOrder.begin(), triedOrder.end(), i), i);
        }
        tries += static_cast<int>(which.size());
    };
    auto untried = [&](int r, int c, std::vector<size_t>& out) {
        if (r < 0 || r >= rows || c < 0 || c >= cols) return;
        const size_t i = static_cast<size_t>(r * cols + c);
        // The search in the list is needed because callers can name a cell twice: with a single
        // column, 0, cols / 2 and cols - 1 are all column 0.
        if (usable[i] && !tried[i] && std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
    };
    if (m_options.everyCandidate) {
        std::vector<size_t> all;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                untried(r, c, all);
        tryThese(all);
    } else {
        // Outcomes change smoothly with the pull, with lone peaks a row or a column wide: a
        // coarse grid (depths 0.4 apart, the deepest included; straight and both widest offsets)
        // finds the region, then the search climbs: it tries the untried neighbours of the best
        // pull so far until the best has none. On the shipped levels it finds the best pull of
        // the whole grid in every situation, with a quarter of the trials.
        const int stride =
            std::max(1, static_cast<int>(std::lround(0.4f / std::max(m_options.backStep, 0.01f))));
        // With a backStep of 0.1 the stride is 4, so rows 0, 4, 8 and so on are tried, plus the
        // last row if it is not among them.
        std::vector<size_t> coarse;
        for (int r = 0; r < rows; ++r)
            if (r % stride == 0 || r == rows - 1)
                for (int c : {0, cols / 2, cols - 1})
                    untried(r, c, coarse);
        tryThese(coarse);
        // Ends for certain, since each round either tries at least one new cell of a finite grid
        // or breaks. With no usable pull it is not entered at all.
        while (!triedOrder.empty()) {
            size_t best = triedOrder.front();  // ties go to the first in grid order
            for (size_t i : triedOrder)
                if (score[i] > score[best]) best = i;
            std::vector<size_t> next;
            const int br = static_cast<int>(best) / cols, bc = static_cast<int>(best) % cols;
            // The best cell itself is part of this 3 x 3 block, but it has been tried and is
            // skipped, as are cells beyond the edge.
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    untried(br + dr, bc + dc, next);
            if (next.empty()) break;
            tryThese(next);
        }
    }
    std::vector<GridTry> out;
    out.reserve(triedOrder.size());
    // Dereferencing is valid because an index enters this list only after its trial was stored.
    for (size_t i : triedOrder)
        out.push_back(GridTry{grid[i], std::move(*tried[i]), score[i]});
    return out;
}

// Answers from memory when the play state's hash is known; otherwise it searches, checks the
// leading pulls for a follow-up, logs the decision and remembers it. The pending key and flag are
// set on both paths, for CheckPrediction to use later.
ThrowChoice AutoPlayer::Choose(ThrowOutcome* predicted) {
    const uint64_t key = GameProbe::PlayHash();
    if (m_options.remember) {
        if (auto it = m_memory.find(key); it != m_memory.end()) {
            ++m_remembered;
            m_pendingFromMemory = true;
            m_pendingKey = key;
            if (predicted) *predicted = it->second.second;
            return it->second.first;
        }
    }
    m_pendingFromMemory = false;
    const auto t0 = std::chrono::steady_clock::now();
    int tries = 0;
    // Position and gold are read once before the search, so all the trials are scored against the
    // same starting point.
    const float before = PlayerZ();
    const int goldBefore = LevelGold();
    size_t usableCount = 0;
    const std::vector<GridTry> triedPulls = SearchGrid(before, goldBefore, tries, usableCount);
    auto outcomeOf = [&](size_t i) -> const ThrowOutcome& { return triedPulls[i].tried.outcome; };
    // Best first (ties in grid order).
    std::vector<size_t> order(triedPulls.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return triedPulls[a].score > triedPulls[b].score; });
    // The best score is the fallback: if no checked pull has a follow-up that goes on, this pick
    // stands with its outcome not marked safe.
    size_t pick = order.empty() ? 0 : order[0];
    ThrowOutcome result = order.empty() ? ThrowOutcome{} : outcomeOf(pick);
    if (!order.empty() && result.kind == ThrowOutcome::Kind::Ran && m_options.safetyChecks > 0) {
        const std::vector<ThrowChoice> followUps = FollowUps();
        int checked = 0;
        for (size_t idx : order) {
            // The order is by score and its head is a run, so the first other kind means that only
            // worse outcomes follow. Each check can cost a whole set of trials, hence the limit.
            if (outcomeOf(idx).kind != ThrowOutcome::Kind::Ran || checked >= m_options.safetyChecks) break;
            ++checked;
            if (SomeFollowUpGoesOn(RunRecord::Current(), triedPulls[idx].tried, followUps, m_options.parallel,
                                   tries)) {
                pick = idx;
                result = outcomeOf(idx);
                result.safe = 1;
                break;
            }
        }
    }
    ++m_planned;
    // Without a single usable pull a default choice is returned, along with a default outcome.
    const ThrowChoice choice = order.empty() ? ThrowChoice{} : triedPulls[pick].choice;
    {
        char buf[240];
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::snprintf(
            buf, sizeof buf,
            "AUTOPLAY: level %d: pull back %.2f, aside %.2f: %s (gold %d, z %.2f%s); %zu candidates, "
            "%d tries, %.2f s",
            LevelMgr::Instance().LogLevel(), choice.back, choice.aside, result.KindText(), result.gold,
            result.z, result.final ? ", final stage" : "", usableCount, tries, secs);
        engine::Log::Info(buf);
    }
    m_tries += tries;
    if (m_options.remember) m_memory[key] = {choice, result};
    m_pendingKey = key;
    if (predicted) *predicted = result;
    return choice;
}

// Meant to be called once a frame. The button has to be ready for buttonSettleFrames calls in a
// row: with a setting of 3 the third call presses, and one unready call starts the count again.
// False means either not yet or failed, and only m_error tells which.
bool AutoPlayer::PressWhenReady(const std::string& path) {
    if (!ActionExecutor::ButtonReady(path)) {
        m_readyFrames = 0;
        return false;
    }
    if (++m_readyFrames < m_options.buttonSettleFrames) return false;
    m_readyFrames = 0;
    std::string error;
    if (!Act(ClickAction(path), error)) {
        m_error = error;
        return false;
    }
    return true;
}

bool AutoPlayer::Act(const ScriptAction& action, std::string& error) {
    ScriptAction done = action;
    // Stamped with the frame at which it really goes out, which can be later than planned, so that
    // the record holds the true timing.
    done.atFrame = ActionExecutor::NextFrame();
    if (!m_exec.Execute(action, error)) return false;
    // Noted only after success: trials start from this record, and an action that never happened
    // would lead them to another state.
    RunRecord::Current().Note(done);
    return true;
}

// Does nothing until the throw is settled, by the game being over or the knife being ready again,
// and then uses up the prediction so that each throw is compared once.
void AutoPlayer::CheckPrediction() {
    if (!m_pending) return;
    const bool over = GameProbe::GameStateValue() == static_cast<int32_t>(GameState::GameOver);
    if (!over && !GameProbe::ReadyToThrow()) return;
    const ThrowOutcome& want = *m_pending;
    ThrowOutcome got;
    const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    if (over)
        got.kind = info && info->IsSucceed() ? ThrowOutcome::Kind::Won : ThrowOutcome::Kind::Lost;
    else
        got.kind = ThrowOutcome::Kind::Ran;
    got.gold = LevelGold();
    got.z = PlayerZ();
    got.final = info && info->IsFinal();
    // Exact equality is intended, as the trial's z arrives without rounding. Position counts only
    // for a run; for a win or a loss the kind, gold and final flag decide.
    const bool same = got.kind == want.kind && got.gold == want.gold && got.final == want.final &&
                      (got.kind != ThrowOutcome::Kind::Ran || got.z == want.z);
    if (!same) {
        ++m_mismatches;
        char buf[240];
        std::snprintf(
            buf, sizeof buf,
            "AUTOPLAY: the throw%s played out as %s (gold %d, z %.3f), not as tried: %s (gold %d, z %.3f)",
            m_pendingFromMemory ? " taken from memory" : "", got.KindText(), got.gold, got.z, want.KindText(),
            want.gold, want.z);
        engine::Log::Warning(buf);
        // Forgetting the entry makes the next visit to this state search again and not repeat a
        // prediction that failed.
        m_memory.erase(m_pendingKey);
    }
    m_pending.reset();
}

// To be called before each engine frame; false means the play is over, either because enough
// levels were reported or because of an error.
bool AutoPlayer::BeforeFrame() {
    if (!m_error.empty()) return false;
    if (m_reporter.Reported() >= m_options.levels) return false;
    if (m_queuePos < m_queue.size()) {
        // Overdue actions are sent as well, all those due going out in the same call.
        while (m_queuePos < m_queue.size() && m_queue[m_queuePos].atFrame <= ActionExecutor::NextFrame()) {
            std::string error;
            if (!Act(m_queue[m_queuePos], error)) {
                m_error = "a throw could not be carried out: " + error;
                return false;
            }
            ++m_queuePos;
        }
        m_waitFrames = 0;
        // While a gesture is still queued nothing else is decided, so no button press or new plan
        // can cut into the drag.
        return true;
    }
    CheckPrediction();
    const int32_t state = GameProbe::GameStateValue();
    bool moved = false;
    if (state == static_cast<int32_t>(GameState::Main)) {
        moved = PressWhenReady(kStart);
    } else if (state == static_cast<int32_t>(GameState::GameOver)) {
        const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
        // The two game-over views have different buttons, so the level's result selects which one
        // to wait for.
        moved = PressWhenReady(info && info->IsSucceed() ? kNext : kReplay);
    } else if (state == static_cast<int32_t>(GameState::Battle) && GameProbe::ReadyToThrow()) {
        ThrowOutcome predicted;
        const ThrowChoice choice = Choose(&predicted);
        std::string error;
        if (!ThrowActions(choice, ActionExecutor::NextFrame(), m_queue, error)) {
            m_error = "cannot throw: " + error;
            return false;
        }
        // Stored only once the gesture could be planned, so there is never a prediction for a
        // throw that was not queued.
        m_pending = predicted;
        m_queuePos = 0;
        // Goes one level deep: the queue is now filled, so the call takes the queue branch and
        // sends the press, which was planned for this very frame.
        return BeforeFrame();
    }
    // Catches a failed button press, which returns false just like a button that is not ready yet.
    if (!m_error.empty()) return false;
    // A button that is settling and a knife in flight count as progress, so only truly idle frames
    // add up to a stall.
    if (moved || m_readyFrames > 0 || GameProbe::KnifeFlying()) {
        m_waitFrames = 0;
    } else if (++m_waitFrames > kStallFrames) {
        m_error = "the game has not moved on for " + std::to_string(kStallFrames / 60) + " s (state " +
                  GameProbe::GameStateName() + ", player " + GameProbe::PlayerStateText() + ", knife " +
                  GameProbe::KnifeStateText() + ")";
        return false;
    }
    return true;
}
