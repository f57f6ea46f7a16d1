// Game figures, on the shipped first level played headless as the program plays it:
// - the knife's aiming step (every physics step while the knife is held: up to three ray casts
//   against the wall layer and the 63 dots placed), next to its floor: three bare Bullet ray casts
//   along the same path in a Bullet world holding the level's colliders (the very shapes the
//   engine's world built, cast with the same algorithm), plus 63 transform writes;
// - one physics step with the level loaded (the world's step with its contacts, and the whole
//   fixed step with every component's physics hook), next to a bare Bullet dynamics world holding
//   the same colliders and bodies stepped once;
// - a whole level played headless (the autoplayer's throws for level 1, replayed from their
//   recording): simulated seconds per second of wall time;
// - the time from start to the main window: the program started until the main window's start
//   button takes presses, headless and (desktop build, off-screen driver) in a window;
// - peak memory: the resident peak of a process that played the level, and of the program while
//   its autoplayer played it (the biggest of it and its tries).
// The figures that are not Google Benchmark timings are printed first, one per line; the goals
// last, each figure beside the floor it must reach (the two ratios timed side by side, in turns).
// `--timings-only` skips the figures measured on games of their own (for a profiler).
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WorldEntries.h"
#include "engine/render/PrismMesh.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeLook.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerItemView.h"
#include "play/level/PlayerMgr.h"
#include "tooling/automation/AutoPlayer.h"
#include "tooling/automation/Automation.h"
#include "tooling/automation/HeadlessGame.h"
#include "tooling/automation/LevelReporter.h"
#include "tooling/automation/ScriptRunner.h"
#include "tooling/probes/ActionExecutor.h"
#include "tooling/probes/GameProbe.h"

extern char** environ;

#include "support/ProgramRun.h"

namespace {

using bench::AssetsDir;
using bench::MakeTempDir;
using bench::ProgramPath;
using bench::ProgramRun;

using Clock = std::chrono::steady_clock;
constexpr const char* kStart = "Win_MainWindow/Root/btnStart";

// What the goals table prints at the end (0: not measured).
struct Goals {
    double simPerWall = 0;     // level 1 played headless, simulated s per wall s
    double simPerCpu = 0;      // the same per CPU second of the playing thread
    double searchedThrow = 0;  // the slowest searched throw of --autoplay 1, seconds
    double aimRatio = 0;       // the aiming step / its floor, timed in turns
    double stepRatio = 0;      // the physics step / the bare Bullet step, timed in turns
};
Goals g_goals;

double SecondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

bool FramesUntil(engine::Engine& eng, const std::function<bool()>& done, int max) {
    for (int i = 0; i < max && !done(); ++i)
        eng.RunFrame();
    return done();
}

// ---- figures measured on games of their own ------------------------------------------------------

// Each game is a run of its own engine, so it starts afresh whatever this process played before.

// The autoplayer's throws for level 1, as a script that plays on to the end of the level.
std::string PlanLevelOne() {
    const std::string out = []() -> std::string {
        const std::string dir = MakeTempDir();
        std::string script;
        {
            HeadlessGame game(AssetsDir(), dir);
            if (!game.Start()) return "";
            ActionExecutor exec;
            exec.SetObserver([&](const ScriptAction& a, int) { script += FormatScriptAction(a) + "\n"; });
            LevelReporter reporter(nullptr, false);
            AutoPlayer::Options o;
            o.levels = 1;
            AutoPlayer player(exec, reporter, o);
            while (player.BeforeFrame()) {
                game.engine().RunFrame();
                reporter.AfterFrame();
            }
            if (reporter.Reported() != 1 || !reporter.Last().win) script.clear();
            script += "at " + std::to_string(engine::Time::FrameCount() + 1) + "\n";
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return script;
    }();
    return out;
}

struct Replay {
    int frames = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;  // of the playing thread: what the work took, whatever else the machine ran
    long peakKb = 0;
    bool won = false;
};

double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Plays the level from its script in a fresh game.
Replay ReplayLevel(const std::string& plan) {
    const std::string out = [&]() -> std::string {
        const std::string dir = MakeTempDir();
        int frames = 0;
        double wall = 0, cpu = 0;
        bool won = false;
        {
            HeadlessGame game(AssetsDir(), dir);
            if (!game.Start()) return "";
            auto runner = ScriptRunner::FromText(plan);
            const auto t0 = Clock::now();
            const double c0 = ThreadCpuSeconds();
            while (runner->BeforeFrame()) {
                game.engine().RunFrame();
                ++frames;
            }
            wall = SecondsSince(t0);
            cpu = ThreadCpuSeconds() - c0;
            const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
            won = !runner->Failed() && GameProbe::GameStateName() == "GameOver" && info && info->IsSucceed();
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        char buf[128];
        std::snprintf(buf, sizeof buf, "%d %.9f %.9f %ld %d", frames, wall, cpu, Automation::PeakKb(),
                      won ? 1 : 0);
        return buf;
    }();
    Replay r;
    int won = 0;
    if (!out.empty() && std::sscanf(out.c_str(), "%d %lf %lf %ld %d", &r.frames, &r.wallSeconds,
                                    &r.cpuSeconds, &r.peakKb, &won) == 5)
        r.won = won == 1;
    return r;
}

// Starts the game program with `args` (and `env` added) and times it until it prints a line that
// starts with `marker` (empty: until it ends); a window is drawn off screen (SDL's off-screen
// driver, software GL).
ProgramRun RunProgram(std::vector<std::string> args, std::vector<std::string> env, const std::string& marker,
                      bool window = false, const std::string& stderrFile = "") {
    args.insert(args.begin(), ProgramPath());
    if (window) env.emplace_back("SDL_VIDEODRIVER=offscreen");
    return bench::RunProgram(std::move(args), env, marker, stderrFile);
}

void PrintProcessFigures() {
    std::printf("Game figures (level 1 as shipped; headless unless said)\n");
    const std::string plan = PlanLevelOne();
    if (plan.empty()) {
        std::printf("  the autoplayer did not win level 1: no level figures\n");
    } else {
        const Replay best = [&] {
            Replay b;
            for (int i = 0; i < 3; ++i) {
                const Replay r = ReplayLevel(plan);
                if (r.won && (b.wallSeconds == 0 || r.wallSeconds < b.wallSeconds)) b = r;
            }
            return b;
        }();
        if (best.won) {
            const double sim = best.frames / 60.0;
            std::printf(
                "  whole level played headless (from the program's first frame): %.1f s simulated in %.3f s:"
                " %.0f simulated s per wall s (%.0f per CPU s of the playing thread)\n",
                sim, best.wallSeconds, sim / best.wallSeconds, sim / best.cpuSeconds);
            g_goals.simPerWall = sim / best.wallSeconds;
            g_goals.simPerCpu = sim / best.cpuSeconds;
            std::printf("  peak memory, one process playing the level: %.1f MB resident\n",
                        best.peakKb / 1024.0);
        } else {
            std::printf("  the recorded level did not replay to a win: no level figures\n");
        }
    }

    const std::string dir = MakeTempDir();
    const std::string script = dir + "/start.txt";
    {
        std::ofstream s(script);
        s << "until button " << kStart << " 6000\nhash\n";
    }
    auto best = [&](bool window) {
        ProgramRun b;
        for (int i = 0; i < 3; ++i) {
            std::error_code ec;
            std::filesystem::remove_all(dir + "/data", ec);
            std::vector<std::string> args = {"--data-dir", dir + "/data", "--assets",
                                             AssetsDir(),  "--script",    script};
            if (!window) args.insert(args.begin(), "--headless");
            const ProgramRun r = RunProgram(
                args, window ? std::vector<std::string>{"SDL_AUDIODRIVER=dummy"} : std::vector<std::string>{},
                "hash ", window);
            if (r.ok && (!b.ok || r.seconds < b.seconds)) b = r;
        }
        return b;
    };
    const ProgramRun headless = best(false);
    if (headless.ok)
        std::printf("  start to the main window (start button takes presses), headless program: %.0f ms\n",
                    headless.seconds * 1000.0);
    const ProgramRun window = best(true);
    if (window.ok)
        std::printf(
            "  start to the main window, program in a window (drawn off screen, software GL): %.0f ms\n",
            window.seconds * 1000.0);
    else
        std::printf(
            "  start to the main window in a window: not measured (no desktop build or off-screen driver)\n");

    std::error_code ec;
    std::filesystem::remove_all(dir + "/data", ec);
    const std::string log = dir + "/autoplay.log";
    const ProgramRun autoplay =
        RunProgram({"--headless", "--autoplay", "1", "--data-dir", dir + "/data", "--assets", AssetsDir()},
                   {}, "", false, log);
    if (autoplay.ok) {
        std::printf("  peak memory, the program's autoplayer playing level 1: %.1f MB resident (%.1f s)\n",
                    autoplay.peakKb / 1024.0, autoplay.seconds);
        // Its log gives each searched throw as "..., N candidates, M tries, S s".
        std::ifstream in(log);
        std::string line;
        int searched = 0;
        while (std::getline(in, line)) {
            const size_t at = line.find(" tries, ");
            if (line.find("AUTOPLAY: level") == std::string::npos || at == std::string::npos) continue;
            g_goals.searchedThrow = std::max(g_goals.searchedThrow, std::atof(line.c_str() + at + 8));
            ++searched;
        }
        if (searched > 0)
            std::printf(
                "  the autoplayer's searched throws (%d, level 1, up to 4 at once): the slowest %.2f s\n",
                searched, g_goals.searchedThrow);
    }
    std::filesystem::remove_all(dir, ec);
    std::printf("\n");
    std::fflush(stdout);
}

// ---- Google Benchmark timings on a game in this process -----------------------------------------

struct World {
    std::string dir;
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<engine::LogCapture> quiet;
    // A bare Bullet world with the level's colliders (boxes; other shapes by their bounds).
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> bare;
    std::vector<std::unique_ptr<btCollisionShape>>
        shapes;                              // stand-ins for colliders the world has no shape for
    std::vector<btCollisionShape*> shapeOf;  // per object of `bare`, in order
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::pair<engine::Vec3, engine::Vec3>> rays;  // origin, direction: the aimed path
    // The same colliders in a bare Bullet dynamics world, bodies as bodies.
    std::unique_ptr<btDefaultCollisionConfiguration> dynConfig;
    std::unique_ptr<btCollisionDispatcher> dynDispatcher;
    std::unique_ptr<btDbvtBroadphase> dynBroadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> dynSolver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::vector<std::unique_ptr<btCollisionObject>> dynObjects;
    std::vector<std::unique_ptr<btMotionState>> motions;
    // 63 plain objects under one parent, placed as the aiming step places its dots.
    std::vector<engine::Transform*> plain;
    bool ready = false;
};

World& TheWorld() {
    static World w;
    return w;
}

btVector3 Bt(const engine::Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

void BuildBareWorld(World& w) {
    w.config = std::make_unique<btDefaultCollisionConfiguration>();
    w.dispatcher = std::make_unique<btCollisionDispatcher>(w.config.get());
    w.broadphase = std::make_unique<btDbvtBroadphase>();
    w.bare = std::make_unique<btCollisionWorld>(w.dispatcher.get(), w.broadphase.get(), w.config.get());
    const int wall = engine::Layers::NameToLayer("Wall");
    for (engine::Transform* root : w.game->engine().scene().SceneRoots()) {
        for (engine::Collider* c : root->gameObject()->GetComponentsInChildren<engine::Collider>(false)) {
            if (!c->InWorld()) continue;  // what the engine's world holds, no more
            btTransform t;
            t.setIdentity();
            std::unique_ptr<btCollisionShape> shape;
            // The very shape the engine's world gave the collider, where it stands there.
            const engine::detail::ColliderEntry* e = c->Entry();
            const btCollisionObject* carrier =
                e->body ? static_cast<const btCollisionObject*>(e->body->body.get()) : e->object.get();
            btCollisionShape* same = carrier ? e->shape.get() : nullptr;
            if (same) {
                t = carrier->getWorldTransform();
            } else if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
                engine::Transform* tf = box->transform();
                const engine::Vec3 half = box->Size() * tf->LossyScale() * 0.5f;
                shape = std::make_unique<btBoxShape>(Bt(glm::abs(half)));
                const engine::Quat q = tf->Rotation();
                t.setOrigin(Bt(tf->TransformPoint(box->Center())));
                t.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
            } else {
                const engine::Bounds b = c->Bounds();
                shape = std::make_unique<btBoxShape>(Bt(b.Extents()));
                t.setOrigin(Bt(b.center));
            }
            btCollisionShape* used = same ? same : shape.get();
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(used);
            obj->setWorldTransform(t);
            const bool isWall = c->gameObject()->Layer() == wall;
            w.bare->addCollisionObject(obj.get(), isWall ? 1 : 2, isWall ? 0xffff : 0xfffe);
            if (shape) w.shapes.push_back(std::move(shape));
            w.shapeOf.push_back(used);
            w.objects.push_back(std::move(obj));
        }
    }
    w.bare->updateAabbs();
}

// The level's colliders again, in a bare Bullet dynamics world: a collider on an object with a rigid
// body is that body (dynamic with its mass, or kinematic when it follows its transform), the others
// are static and asleep; triggers take no contact response; groups and masks follow the layer
// table. Set up as a careful user of Bullet would: the floor is the least Bullet work for the
// same world.
// Only pairs that can push each other go to the narrow phase (the engine's world does the same;
// it tests trigger overlaps on its own).
void BareNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void BuildBareDynamics(World& w) {
    w.dynConfig = std::make_unique<btDefaultCollisionConfiguration>();
    w.dynDispatcher = std::make_unique<btCollisionDispatcher>(w.dynConfig.get());
    w.dynDispatcher->setNearCallback(&BareNearCallback);
    w.dynBroadphase = std::make_unique<btDbvtBroadphase>();
    w.dynSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
    w.dynamics = std::make_unique<btDiscreteDynamicsWorld>(w.dynDispatcher.get(), w.dynBroadphase.get(),
                                                           w.dynSolver.get(), w.dynConfig.get());
    w.dynamics->setGravity(Bt(engine::PhysicsSettings::Gravity()));
    w.dynamics->setForceUpdateAllAabbs(false);
    size_t shape = 0;
    for (engine::Transform* root : w.game->engine().scene().SceneRoots()) {
        for (engine::Collider* c : root->gameObject()->GetComponentsInChildren<engine::Collider>(false)) {
            if (!c->InWorld() || shape >= w.shapeOf.size()) continue;
            btCollisionShape* s = w.shapeOf[shape++];  // in the same order as BuildBareWorld
            const btTransform t = w.objects[shape - 1]->getWorldTransform();
            const int layer = c->gameObject()->Layer();
            const int group = 1 << layer;
            const int mask = static_cast<int>(engine::PhysicsSettings::CollisionMask(layer));
            engine::Rigidbody* rb = c->gameObject()->GetComponent<engine::Rigidbody>();
            if (rb && rb->Entry()) {
                const bool dynamic = !rb->FollowsTransform();  // kinematic, or held by a PieceHolder
                const btScalar mass = dynamic ? rb->Mass() : 0;
                btVector3 inertia(0, 0, 0);
                if (dynamic) s->calculateLocalInertia(mass, inertia);
                auto motion = std::make_unique<btDefaultMotionState>(t);
                auto body = std::make_unique<btRigidBody>(
                    btRigidBody::btRigidBodyConstructionInfo(mass, motion.get(), s, inertia));
                int flags = body->getCollisionFlags();
                if (!dynamic) {
                    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
                    body->setActivationState(DISABLE_DEACTIVATION);
                }
                if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
                body->setCollisionFlags(flags);
                w.dynamics->addRigidBody(body.get(), group, mask);
                w.motions.push_back(std::move(motion));
                w.dynObjects.push_back(std::move(body));
            } else {
                auto obj = std::make_unique<btCollisionObject>();
                obj->setCollisionShape(s);
                obj->setWorldTransform(t);
                int flags = btCollisionObject::CF_STATIC_OBJECT;
                if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
                obj->setCollisionFlags(flags);
                obj->setActivationState(ISLAND_SLEEPING);  // never moves: no box to refresh each step
                w.dynamics->addCollisionObject(obj.get(), group, mask);
                w.dynObjects.push_back(std::move(obj));
            }
        }
    }
    w.dynamics->updateAabbs();
}

// Level 1 in battle, the knife held and pulled aside so that its path bounces off the walls.
bool SetUpWorld() {
    World& w = TheWorld();
    if (w.ready) return true;
    w.quiet = std::make_unique<engine::LogCapture>(true);
    w.dir = MakeTempDir();
    w.game = std::make_unique<HeadlessGame>(AssetsDir(), w.dir);
    engine::Engine& eng = w.game->engine();
    if (!w.game->Start()) return false;
    ActionExecutor exec;
    std::string error;
    if (!FramesUntil(
            eng, [] { return ActionExecutor::ButtonReady(kStart); }, 6000))
        return false;
    if (!exec.Execute(ClickAction(kStart), error)) return false;
    if (!FramesUntil(
            eng, [] { return GameProbe::ReadyToThrow(); }, 6000))
        return false;
    // The widest pull at a middling depth: the path meets a side wall.
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    engine::Vec2 knife, pull;
    if (!ActionExecutor::PixelOnKnife(knife) ||
        !ActionExecutor::PixelForKnifeAt(player->KnifeCreatePos()->Position() + engine::Vec3(0.85f, 0, -1.0f),
                                         pull))
        return false;
    exec.Execute(PointerAction(ActionKind::Down, knife), error);
    eng.RunFrame();
    exec.Execute(PointerAction(ActionKind::Move, pull), error);
    for (int i = 0; i < 10; ++i)
        eng.RunFrame();
    KnifeItemView* k = KnifeMgr::Instance().ItemView();
    if (!k || GameProbe::KnifeStateText() != "aiming") return false;
    // The rays the aiming step casts: from the knife along the pull, then from each wall hit.
    const engine::Vec3 from = k->ItemGO()->transform()->Position();
    for (size_t i = 0; i < k->reflectDir.size() && i < 3; ++i)
        w.rays.emplace_back(i == 0 ? from : k->reflectPoint[i - 1], k->reflectDir[i]);
    while (w.rays.size() < 3)
        w.rays.emplace_back(w.rays.empty() ? from : w.rays.back().first, engine::Vec3(0, 0, 1));
    BuildBareWorld(w);
    BuildBareDynamics(w);
    engine::GameObject* parent = engine::GameObject::Create("BenchPlain");
    parent->transform()->SetPosition(from);
    for (int i = 0; i < 63; ++i)
        w.plain.push_back(engine::GameObject::Create("plain", parent->transform())->transform());
    w.ready = true;
    return true;
}

void BM_AimingStep(benchmark::State& state) {
    if (!SetUpWorld()) return state.SkipWithError("no aiming knife on level 1");
    KnifeItemView* k = KnifeMgr::Instance().ItemView();
    for (auto _ : state) {
        k->m_Update();
        benchmark::DoNotOptimize(k->reflectPoint.data());
    }
    state.counters["wall_hits"] = static_cast<double>(k->reflectPoint.size());
}
BENCHMARK(BM_AimingStep);

// The aiming path's three casts in the bare Bullet world; how many hit.
int CastBareRays(World& w) {
    int hits = 0;
    for (const auto& [o, d] : w.rays) {
        const btVector3 a = Bt(o), b = Bt(o + glm::normalize(d) * 1000.0f);
        btCollisionWorld::ClosestRayResultCallback cb(a, b);
        cb.m_collisionFilterGroup = 1;
        cb.m_collisionFilterMask = 1;
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // as the engine casts
        w.bare->rayTest(a, b, cb);
        hits += cb.hasHit();
    }
    return hits;
}

void BM_BareBulletRays3(benchmark::State& state) {
    if (!SetUpWorld()) return state.SkipWithError("no aiming knife on level 1");
    World& w = TheWorld();
    int hits = 0;
    for (auto _ : state) {
        hits += CastBareRays(w);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["objects"] = static_cast<double>(w.objects.size());
}
BENCHMARK(BM_BareBulletRays3);

// The aiming step's floor, once: the three bare casts, and 63 objects placed (as the dots are).
int AimingFloorOnce(World& w, float& phase) {
    int hits = CastBareRays(w);
    phase += 0.001f;
    for (size_t i = 0; i < w.plain.size(); ++i)
        w.plain[i]->SetPosition(engine::Vec3(phase, 0.1f, static_cast<float>(i) * 0.3f));
    return hits;
}

void BM_AimingFloor(benchmark::State& state) {
    if (!SetUpWorld()) return state.SkipWithError("no aiming knife on level 1");
    World& w = TheWorld();
    int hits = 0;
    float phase = 0;
    for (auto _ : state)
        hits += AimingFloorOnce(w, phase);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_AimingFloor);

void BM_PhysicsWorldStep(benchmark::State& state) {
    if (!SetUpWorld()) return state.SkipWithError("no level");
    engine::PhysicsWorld* physics = TheWorld().game->engine().GetSystem<engine::PhysicsWorld>();
    for (auto _ : state)
        physics->PhysicsStep(engine::Time::kFixedStep);
}
BENCHMARK(BM_PhysicsWorldStep);

// The physics step's floor: the bare dynamics world with the same colliders, stepped as ours is.
void BM_BareBulletStep(benchmark::State& state) {
    if (!SetUpWorld()) return state.SkipWithError("no level");
    World& w = TheWorld();
    for (auto _ : state)
        w.dynamics->stepSimulation(engine::Time::kFixedStep, 0, engine::Time::kFixedStep);
    int moving = 0, active = 0;
    for (const auto& o : w.dynObjects) {
        moving += btRigidBody::upcast(o.get()) != nullptr;
        active += o->isActive();
    }
    state.counters["objects"] = static_cast<double>(w.dynObjects.size());
    state.counters["bodies"] = moving;
    state.counters["active"] = active;
}
BENCHMARK(BM_BareBulletStep);

void BM_WholeFixedStep(benchmark::State& state) {
    if (!SetUpWorld()) return state.SkipWithError("no level");
    engine::Engine& eng = TheWorld().game->engine();
    engine::PhysicsWorld* physics = eng.GetSystem<engine::PhysicsWorld>();
    for (auto _ : state) {
        eng.scene().RunFixedUpdates();
        physics->PhysicsStep(engine::Time::kFixedStep);
    }
}
BENCHMARK(BM_WholeFixedStep);

// One knife look's parts built from its template, as each new knife gets them (the prism outlines
// ear-clipped and extruded); argument: the shop item.
void BM_KnifeLookParts(benchmark::State& state) {
    if (!SetUpWorld()) return state.SkipWithError("no game world");
    auto look =
        engine::Resources::LoadTemplate(std::string(KnifeLook::LOOK_PATH) + std::to_string(state.range(0)));
    if (!look) return state.SkipWithError("no look template");
    size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const engine::TemplateNode& part : look->Root().children)
            for (const engine::TemplateComponent& c : part.components) {
                if (!c.fields.contains("outline")) continue;
                std::vector<engine::Vec2> outline;
                const auto& xz = c.fields["outline"];
                for (size_t i = 0; i + 1 < xz.size(); i += 2)
                    outline.emplace_back(xz[i].get<float>(), xz[i + 1].get<float>());
                auto mesh = engine::MakePrismMesh(outline, nullptr);
                vertices += mesh ? mesh->Vertices().size() : 0;
                benchmark::DoNotOptimize(mesh);
            }
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_KnifeLookParts)->Arg(0)->Arg(5)->Arg(6);

// Two pieces of work timed in turns, in short batches, so that both meet the same machine: on a
// loaded one, timings of separate benchmarks a few seconds apart differ by half (the aiming step
// once read 2.3 times its floor so, with the same instruction counts as ever). The ratio is the
// median of the rounds' ratios; the times are the medians of each side's batches.
struct InTurns {
    double a = 0, b = 0;  // ns per call
    double ratio = 0;
};

InTurns TimeInTurns(const std::function<void()>& a, const std::function<void()>& b, int rounds, int batch) {
    std::vector<double> ta, tb, ratios;
    auto time = [&](const std::function<void()>& f) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            f();
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / batch;
    };
    for (int r = 0; r < rounds; ++r) {
        // Each goes first in every other round, so that neither always follows the other.
        double x, y;
        if (r % 2 == 0) {
            x = time(a);
            y = time(b);
        } else {
            y = time(b);
            x = time(a);
        }
        ta.push_back(x);
        tb.push_back(y);
        ratios.push_back(x / y);
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(ta), median(tb), median(ratios)};
}

// The goals' two ratios, each side by side with its floor.
void MeasureGoalRatios() {
    if (!SetUpWorld()) return;
    World& w = TheWorld();
    KnifeItemView* k = KnifeMgr::Instance().ItemView();
    engine::PhysicsWorld* physics = w.game->engine().GetSystem<engine::PhysicsWorld>();
    float phase = 0;
    int hits = 0;
    const InTurns aim =
        TimeInTurns([&] { k->m_Update(); }, [&] { hits += AimingFloorOnce(w, phase); }, 200, 20);
    benchmark::DoNotOptimize(hits);
    const InTurns step = TimeInTurns(
        [&] { physics->PhysicsStep(engine::Time::kFixedStep); },
        [&] { w.dynamics->stepSimulation(engine::Time::kFixedStep, 0, engine::Time::kFixedStep); }, 200, 100);
    std::printf("\nside by side, in turns (200 rounds):\n");
    std::printf("  aiming step %.2f us, its floor %.2f us: ratio %.2f\n", aim.a / 1000.0, aim.b / 1000.0,
                aim.ratio);
    std::printf("  physics step %.2f us, bare Bullet step %.2f us: ratio %.2f\n", step.a / 1000.0,
                step.b / 1000.0, step.ratio);
    g_goals.aimRatio = aim.ratio;
    g_goals.stepRatio = step.ratio;
}

// Prints the aiming step next to the bare casts once the timings are in.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.benchmark_name() == "BM_AimingStep") aim = r.GetAdjustedRealTime();
            if (r.benchmark_name() == "BM_BareBulletRays3") bare = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (aim > 0 && bare > 0)
            std::printf("\naiming step %.2f us, three bare Bullet ray casts %.2f us: ratio %.1f\n",
                        aim / 1000.0, bare / 1000.0, aim / bare);
    }
    double aim = 0, bare = 0;
};

}  // namespace

// The goals, each measured figure beside its floor.
void PrintGoals() {
    auto row = [](const char* what, double value, const char* unit, const char* floor, bool met) {
        if (value <= 0)
            std::printf("  %-66s %12s   floor %-8s\n", what, "not measured", floor);
        else
            std::printf("  %-66s %10.2f%-2s   floor %-8s %s\n", what, value, unit, floor,
                        met ? "met" : "NOT MET");
    };
    std::printf("\nGoals\n");
    row("level 1 played headless, simulated s per wall s", g_goals.simPerWall, "x", ">= 1000",
        g_goals.simPerWall >= 1000);
    row("  the same per CPU s of the playing thread (a loaded machine)", g_goals.simPerCpu, "x", ">= 1000",
        g_goals.simPerCpu >= 1000);
    const double aim = g_goals.aimRatio;
    row("aiming step / (3 bare Bullet rays + 63 transform writes)", aim, "x", "<= 1.5", aim <= 1.5);
    const double step = g_goals.stepRatio;
    row("physics step with level 1 / bare Bullet step, same colliders", step, "x", "<= 1.1", step <= 1.1);
    row("a searched throw of the autoplayer, 4 cores (slowest of level 1)", g_goals.searchedThrow, "s",
        "<= 0.2", g_goals.searchedThrow <= 0.2);
    std::printf("  %-66s %12s   floor %-8s\n", "500-level soak, peak RSS growth after the first round",
                "soak.sh", "flat");
}

int main(int argc, char** argv) {
    bool timingsOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--timings-only") {
            timingsOnly = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (!timingsOnly) PrintProcessFigures();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    MeasureGoalRatios();
    PrintGoals();
    std::printf("peak memory of this benchmark process: %.1f MB resident\n", Automation::PeakKb() / 1024.0);
    return 0;
}
