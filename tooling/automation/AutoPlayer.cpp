#include "tooling/automation/AutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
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
    std::snprintf(buf, sizeof buf, "%d %d %a %d %d %d", static_cast<int>(kind), gold, static_cast<double>(z),
                  final ? 1 : 0, frames, safe);
    return buf;
}

ThrowOutcome ThrowOutcome::Decode(const std::string& s) {
    ThrowOutcome o;
    int kind = 0, fin = 0;
    double z = 0;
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
    return "?";
}

// ---- building blocks ----------------------------------------------------------------------------

std::vector<ThrowChoice> AutoPlayer::Candidates(const Options& o) {
    std::vector<ThrowChoice> out;
    const float step = std::max(o.backStep, 0.01f);
    for (float back = o.backMin; back <= 1.9f + 1e-4f; back += step) {
        // The drag keeps the knife within 1 - 0.15 x (pull behind the forward limit) of the middle,
        // and within the drag circle of radius 2.
        const float limit = 1.0f - 0.15f * std::max(0.0f, back - 0.1f);
        const float circle = std::sqrt(std::max(0.0f, 4.0f - back * back));
        const float widest = std::max(0.0f, std::min(limit, circle) - 0.02f);
        for (int k = -o.asideSteps; k <= o.asideSteps; ++k) {
            const float aside =
                o.asideSteps > 0 ? widest * static_cast<float>(k) / static_cast<float>(o.asideSteps) : 0;
            out.push_back(ThrowChoice{aside, std::min(back, 1.9f)});
        }
    }
    return out;
}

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
    const engine::Vec3 target = player->KnifeCreatePos()->Position() + engine::Vec3(c.aside, 0, -c.back);
    // A finger cannot leave the screen: pulls that would need it are not made.
    const engine::Vec2 size = engine::Camera::ScreenSize();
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
        out.push_back(PointerAction(ActionKind::Move, from + (to - from) * e, frame + k));
    }
    out.push_back(PointerAction(ActionKind::Up, to, frame + kDragFrames + kHoldFrames + 1));
    return true;
}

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
        while (next < actions.size() && actions[next].atFrame == ActionExecutor::NextFrame()) {
            if (!exec.Execute(actions[next], error)) return o;
            if (taken) taken->push_back(actions[next]);
            ++next;
        }
        eng.RunFrame(kFrame);
        o.frames = frame + 1;
        o.gold = LevelGold();
        if (GameProbe::GameStateValue() == static_cast<int32_t>(GameState::GameOver)) {
            const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
            o.kind = info && info->IsSucceed() ? ThrowOutcome::Kind::Won : ThrowOutcome::Kind::Lost;
            o.final = info && info->IsFinal();
            o.z = PlayerZ();
            return o;
        }
        if (next < actions.size()) continue;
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
    o.kind = ThrowOutcome::Kind::Stuck;
    o.z = PlayerZ();
    return o;
}

std::vector<ThrowOutcome> AutoPlayer::TryAll(const std::vector<ThrowChoice>& choices, int parallel,
                                             const std::vector<ThrowChoice>* followUps) {
    return TryFrom(RunRecord::Current(), ActionExecutor::NextFrame(), choices, parallel, followUps);
}

std::vector<ThrowOutcome> AutoPlayer::TryFrom(const RunRecord& from, int presentFrame,
                                              const std::vector<ThrowChoice>& choices, int parallel,
                                              const std::vector<ThrowChoice>* followUps) {
    const std::vector<std::string> raw = TrialRunner::Run(
        from, presentFrame, static_cast<int>(choices.size()), parallel, [&](int i) -> std::string {
            ActionExecutor exec;
            std::vector<ScriptAction> taken;
            ThrowOutcome o = PlayThrow(choices[static_cast<size_t>(i)], exec, 60 * 30, &taken);
            if (followUps && o.kind == ThrowOutcome::Kind::Ran) {
                // Safe: some next throw goes on, or, in the final stage, strikes the target (a
                // stage reached with a message still due can leave the target out of reach).
                // The follow-ups start where this trial is: its run's record and this throw.
                RunRecord after = from;
                after.actions.insert(after.actions.end(), taken.begin(), taken.end());
                o.safe = 0;
                for (const ThrowOutcome& f :
                     TryFrom(after, ActionExecutor::NextFrame(), *followUps, parallel))
                    if (f.kind == ThrowOutcome::Kind::Won || (!o.final && f.kind == ThrowOutcome::Kind::Ran))
                        o.safe = 1;
            }
            return o.Encode();
        });
    std::vector<ThrowOutcome> out;
    out.reserve(raw.size());
    for (const std::string& r : raw)
        out.push_back(ThrowOutcome::Decode(r));
    return out;
}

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
    if (!RunRecord::Current().captured)
        m_error = "the start of the run was not recorded (RunRecord::CaptureStart before the first scene)";
}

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
    const float before = PlayerZ();
    const int goldBefore = LevelGold();
    std::vector<ThrowChoice> cands;
    for (const ThrowChoice& c : Candidates(m_options)) {
        std::vector<ScriptAction> actions;
        std::string why;
        if (ThrowActions(c, ActionExecutor::NextFrame(), actions, why)) cands.push_back(c);
    }
    const std::vector<ThrowOutcome> outs = TryAll(cands, m_options.parallel);
    tries += static_cast<int>(cands.size());
    std::vector<size_t> order(cands.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return Score(outs[a], before, goldBefore, m_options.goldWeight) >
               Score(outs[b], before, goldBefore, m_options.goldWeight);
    });
    size_t pick = order.empty() ? 0 : order[0];
    ThrowOutcome result = outs.empty() ? ThrowOutcome{} : outs[pick];
    if (!outs.empty() && result.kind == ThrowOutcome::Kind::Ran && m_options.safetyChecks > 0) {
        Options coarse = m_options;
        coarse.backStep = 0.2f;
        coarse.asideSteps = 1;
        const std::vector<ThrowChoice> followUps = Candidates(coarse);
        int checked = 0;
        for (size_t idx : order) {
            if (outs[idx].kind != ThrowOutcome::Kind::Ran || checked >= m_options.safetyChecks) break;
            ++checked;
            const ThrowOutcome checkedOutcome = TryAll({cands[idx]}, m_options.parallel, &followUps)[0];
            tries +=
                1 + (checkedOutcome.kind == ThrowOutcome::Kind::Ran ? static_cast<int>(followUps.size()) : 0);
            if (checkedOutcome.safe == 1) {
                pick = idx;
                result = checkedOutcome;
                break;
            }
        }
    }
    ++m_planned;
    const ThrowChoice choice = cands.empty() ? ThrowChoice{} : cands[pick];
    {
        char buf[240];
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::snprintf(
            buf, sizeof buf,
            "AUTOPLAY: level %d: pull back %.2f, aside %.2f: %s (gold %d, z %.2f%s); %zu candidates, "
            "%d tries, %.2f s",
            LevelMgr::Instance().LogLevel(), choice.back, choice.aside, result.KindText(), result.gold,
            result.z, result.final ? ", final stage" : "", cands.size(), tries, secs);
        engine::Log::Info(buf);
    }
    m_tries += tries;
    if (m_options.remember) m_memory[key] = {choice, result};
    m_pendingKey = key;
    if (predicted) *predicted = result;
    return choice;
}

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
    done.atFrame = ActionExecutor::NextFrame();
    if (!m_exec.Execute(action, error)) return false;
    RunRecord::Current().Note(done);
    return true;
}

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
        m_memory.erase(m_pendingKey);
    }
    m_pending.reset();
}

bool AutoPlayer::BeforeFrame() {
    if (!m_error.empty()) return false;
    if (m_reporter.Reported() >= m_options.levels) return false;
    if (m_queuePos < m_queue.size()) {
        while (m_queuePos < m_queue.size() && m_queue[m_queuePos].atFrame <= ActionExecutor::NextFrame()) {
            std::string error;
            if (!Act(m_queue[m_queuePos], error)) {
                m_error = "a throw could not be carried out: " + error;
                return false;
            }
            ++m_queuePos;
        }
        m_waitFrames = 0;
        return true;
    }
    CheckPrediction();
    const int32_t state = GameProbe::GameStateValue();
    bool moved = false;
    if (state == static_cast<int32_t>(GameState::Main)) {
        moved = PressWhenReady(kStart);
    } else if (state == static_cast<int32_t>(GameState::GameOver)) {
        const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
        moved = PressWhenReady(info && info->IsSucceed() ? kNext : kReplay);
    } else if (state == static_cast<int32_t>(GameState::Battle) && GameProbe::ReadyToThrow()) {
        ThrowOutcome predicted;
        const ThrowChoice choice = Choose(&predicted);
        std::string error;
        if (!ThrowActions(choice, ActionExecutor::NextFrame(), m_queue, error)) {
            m_error = "cannot throw: " + error;
            return false;
        }
        m_pending = predicted;
        m_queuePos = 0;
        return BeforeFrame();
    }
    if (!m_error.empty()) return false;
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
