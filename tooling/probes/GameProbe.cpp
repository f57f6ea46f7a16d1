/*
 * Turns the running game into two kinds of answer: hashes for comparing moments, and JSON, names
 * and flags for scripts to read. Both hashes feed one running accumulator through HashTree and
 * HashLevelNumbers, so the order of the calls is part of the result, and an added or moved field
 * changes the values. State gathers the other queries, among them KnifeStateText, VisibleTexts and
 * StateHash, into one object. Everything is read afresh from the managers and the engine on each
 * call; the level, player, knife and camera may each be missing and are tested before use.
 */
#include "tooling/probes/GameProbe.h"

#include <cstdio>
#include <cstring>

#include "data/LocalSave.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Vibration.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "frame/GameStateMgr.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeLook.h"
#include "play/knife/KnifeMgr.h"
#include "play/knife/PressProxy.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerItemView.h"
#include "play/level/PlayerMgr.h"
#include "progress/CurrencyMgr.h"
#include "progress/GradeMgr.h"
#include "progress/ScoreMgr.h"
#include "progress/ShopMgr.h"
#include "progress/TaskMgr.h"
#include "tooling/probes/ActionExecutor.h"
#include "ui/BaseWindow.h"
#include "ui/WindowMgr.h"

using nlohmann::json;

namespace {

// A 64-bit FNV-1a accumulator: each byte is XORed into h and then multiplied through it. Values go
// in as their bytes in memory, so hashes compare only between machines of the same byte order.
class Fnv {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            // The product wraps modulo 2^64, as unsigned arithmetic does; FNV relies on that.
            h *= 0x100000001b3ull;
        }
    }
    // The length after the characters marks where a string ends: "ab" then "c" feeds ab2c1, while
    // "a" then "bc" feeds a1bc2.
    void Str(const std::string& s) {
        Bytes(s.data(), s.size());
        Int(static_cast<int64_t>(s.size()));
    }
    // Flags, enums and counts are all widened to 64 bits, so each adds eight bytes whatever its
    // own type.
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    // Hashes the exact bits with no tolerance: 0.0 and -0.0 compare equal yet hash differently.
    void Float(float f) { Bytes(&f, sizeof f); }
    void Vec(const engine::Vec3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Quat(const engine::Quat& q) {
        Float(q.x);
        Float(q.y);
        Float(q.z);
        Float(q.w);
    }
    // The FNV offset basis, the standard start value; a hash of nothing at all is this number.
    uint64_t h = 0xcbf29ce484222325ull;
};

// `playOnly`: what lies under an inactive object takes no part in play and is left out (the
// burst pieces of a wall, put away, differ from one level to the next without mattering).
void HashTree(Fnv& f, const engine::Transform* t, bool playOnly = false) {
    if (!t) return;
    const engine::GameObject* go = t->gameObject();
    f.Str(go->Name());
    f.Str(go->Tag());
    f.Int(go->Layer());
    f.Int(go->ActiveSelf() ? 1 : 0);
    f.Vec(t->LocalPosition());
    f.Quat(t->LocalRotation());
    f.Vec(t->LocalScale());
    // The child count fixes the shape of the tree. Without it, B as a child of A would feed the
    // same bytes as a childless A followed by its sibling B.
    f.Int(t->ChildCount());
    // The inactive object itself has been hashed by now, its flag and child count included; only
    // what lies below it is skipped.
    if (playOnly && !go->ActiveSelf()) return;
    for (const engine::Transform* c : t->Children())
        HashTree(f, c, playOnly);
}

// The part both hashes share. A missing level, player or knife feeds a single -1 in place of its
// fields, so its absence still leaves a mark in the hash.
void HashLevelNumbers(Fnv& f) {
    LevelMgr& lm = LevelMgr::Instance();
    f.Int(lm.Level());
    if (const LevelInfo* info = lm.CurLevelInfo()) {
        f.Int(info->Gold());
        f.Int(info->IsSucceed());
        f.Int(info->IsOver());
        f.Int(info->IsFinal());
        f.Vec(info->PlayerMovePoint());
    } else {
        f.Int(-1);
    }
    if (const PlayerItemView* p = PlayerMgr::Instance().ItemView()) {
        f.Int(static_cast<int32_t>(p->State()));
        f.Int(p->CurIndex());
    } else {
        f.Int(-1);
    }
    if (const KnifeItemView* k = KnifeMgr::Instance().ItemView()) {
        f.Int(k->isFlyState);
        f.Int(k->isTurnBack);
        f.Int(k->isStop);
        f.Int(k->IsRestoration());
        f.Float(k->speed);
        f.Float(k->y_Speed);
        f.Float(k->y_offset);
    } else {
        f.Int(-1);
    }
    f.Float(engine::Time::TimeScale());
}

json VecJson(const engine::Vec3& v) {
    return json::array({v.x, v.y, v.z});
}

}  // namespace

uint64_t GameProbe::StateHash() {
    Fnv f;
    // Without an engine there is no scene to walk, and the hash covers the game's numbers alone.
    if (engine::Engine::Exists()) {
        const engine::Scene& scene = engine::Engine::Get().scene();
        for (const engine::Transform* root : scene.SceneRoots())
            HashTree(f, root);
        // Marks the border between the two lists of roots, so that a root passing from the end of
        // one to the start of the other changes the hash.
        f.Int(-2);
        for (const engine::Transform* root : scene.KeptRoots())
            HashTree(f, root);
    }
    f.Int(static_cast<int32_t>(GameStateMgr::Instance().curState));
    f.Int(LevelMgr::Instance().LogLevel());
    HashLevelNumbers(f);
    f.Int(CurrencyMgr::Instance().Gold());
    f.Int(ScoreMgr::Instance().Score());
    f.Int(ScoreMgr::Instance().BestScore());
    f.Int(GradeMgr::Instance().CurGrade());
    f.Int(GradeMgr::Instance().CurExp());
    f.Int(ShopMgr::Instance().UseItemId());
    // With the frame number in it, the hash tells apart two frames of one run even when nothing
    // moved; PlayHash is the one to use for comparing such moments.
    f.Int(engine::Time::FrameCount());
    return f.h;
}

uint64_t GameProbe::PlayHash() {
    Fnv f;
    if (const LevelInfo* info = LevelMgr::Instance().CurLevelInfo())
        if (const engine::GameObject* go = info->ItemGO()) HashTree(f, go->transform(), true);
    // The markers -2, -3 and -4 keep the parts apart. A missing part adds nothing between them:
    // with no knife, -3 is followed directly by -4.
    f.Int(-2);
    if (const PlayerItemView* p = PlayerMgr::Instance().ItemView())
        if (const engine::GameObject* go = p->ItemGO()) HashTree(f, go->transform(), true);
    f.Int(-3);
    if (const KnifeItemView* k = KnifeMgr::Instance().ItemView())
        if (const engine::GameObject* go = k->ItemGO()) HashTree(f, go->transform(), true);
    f.Int(-4);
    if (const engine::Camera* cam = engine::Camera::Main()) HashTree(f, cam->transform(), true);
    HashLevelNumbers(f);
    return f.h;
}

std::string GameProbe::HashText(uint64_t hash) {
    // Sixteen digits and the terminating zero. Short values are padded on the left, so 0x1f
    // becomes 000000000000001f and every text has the same length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

int32_t GameProbe::GameStateValue() {
    return static_cast<int32_t>(GameStateMgr::Instance().curState);
}

std::string GameProbe::GameStateName() {
    return GameStateText(GameStateMgr::Instance().curState);
}

int32_t GameProbe::PlayerStateValue() {
    const PlayerItemView* p = PlayerMgr::Instance().ItemView();
    return p ? static_cast<int32_t>(p->State()) : -1;
}

std::string GameProbe::PlayerStateText() {
    const PlayerItemView* p = PlayerMgr::Instance().ItemView();
    // The leading :: picks the free function that takes a state; inside the class the bare name
    // would find this method, which takes no argument.
    return p ? ::PlayerStateText(p->State()) : "none";
}

std::string GameProbe::KnifeStateText() {
    const KnifeItemView* k = KnifeMgr::Instance().ItemView();
    // The tests below run in order of precedence, because several flags may be set together: a
    // knife that is both restoring and stopped reads "gliding back". "ready" is what remains when
    // none applies.
    if (!k || !k->ItemGO()) return "none";
    if (k->IsRestoration()) return "gliding back";
    if (const PressProxy* press = k->pressProxy(); press && press->IsPressing()) return "aiming";
    if (k->isFlyState) return "flying";
    if (k->isTurnBack) return "turning back";
    if (k->isStop) return "stopped";
    return "ready";
}

bool GameProbe::KnifeFlying() {
    const KnifeItemView* k = KnifeMgr::Instance().ItemView();
    return k && k->isFlyState;
}

int GameProbe::KnifeWallBounces() {
    const KnifeItemView* k = KnifeMgr::Instance().ItemView();
    return k ? k->wallBounces : 0;
}

bool GameProbe::ReadyToThrow() {
    if (GameStateMgr::Instance().curState != GameState::Battle) return false;
    const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    // IsSucceed has to be true while IsOver is still false, so IsSucceed alone does not tell that
    // a level has ended.
    if (!info || !info->IsSucceed() || info->IsOver()) return false;
    const PlayerItemView* p = PlayerMgr::Instance().ItemView();
    if (!p || p->State() != PlayerState::Wait) return false;
    // Compares with the literal KnifeStateText returns; change the word there and here together,
    // or no throw will ever count as ready.
    if (KnifeStateText() != "ready") return false;
    // The pixel is dropped; only whether one exists matters. This search comes last, after the
    // plain state checks.
    engine::Vec2 px;
    return ActionExecutor::PixelOnKnife(px);  // no window in front of it any more
}

// The keys "level", "player", "knife" and "camera" are in every result, null when the thing is
// missing, so a reader can test the value instead of the key. "Level" (the number) and "level"
// (the object) are two different keys.
json GameProbe::State() {
    json j;
    j["frame"] = engine::Time::FrameCount();
    j["sim_seconds"] = engine::Time::UnscaledTime();
    j["game_seconds"] = engine::Time::TimeSinceStart();
    j["time_scale"] = engine::Time::TimeScale();
    j["state"] = GameStateName();
    LevelMgr& lm = LevelMgr::Instance();
    j["Level"] = lm.Level();
    j["LogLevel"] = lm.LogLevel();
    if (const LevelInfo* info = lm.CurLevelInfo()) {
        json l;
        l["name"] = info->ItemGO() ? info->ItemGO()->Name() : std::string();
        l["Gold"] = info->Gold();
        l["IsSucceed"] = info->IsSucceed();
        l["IsOver"] = info->IsOver();
        l["IsFinal"] = info->IsFinal();
        l["PlayerMovePoint"] = VecJson(info->PlayerMovePoint());
        l["RaceLength"] = info->RaceLength();
        j["level"] = l;
    } else {
        j["level"] = nullptr;
    }
    // A view without its game object counts as no player here, since the position is read from
    // that object.
    if (const PlayerItemView* p = PlayerMgr::Instance().ItemView(); p && p->ItemGO()) {
        json pj;
        pj["position"] = VecJson(p->ItemGO()->transform()->Position());
        pj["state"] = ::PlayerStateText(p->State());
        pj["CurIndex"] = p->CurIndex();
        j["player"] = pj;
    } else {
        j["player"] = nullptr;
    }
    if (const KnifeItemView* k = KnifeMgr::Instance().ItemView(); k && k->ItemGO()) {
        json kj;
        kj["position"] = VecJson(k->ItemGO()->transform()->Position());
        kj["euler"] = VecJson(k->ItemGO()->transform()->EulerAngles());
        kj["state"] = KnifeStateText();
        kj["speed"] = k->speed;
        kj["force"] = k->force;
        kj["look"] = KnifeLook::Shown(k->ItemGO());
        j["knife"] = kj;
    } else {
        j["knife"] = nullptr;
    }
    if (const engine::Camera* cam = engine::Camera::Main(); cam && cam->transform()) {
        json cj;
        cj["position"] = VecJson(cam->transform()->Position());
        cj["euler"] = VecJson(cam->transform()->EulerAngles());
        j["camera"] = cj;
    } else {
        j["camera"] = nullptr;
    }
    j["wallet"] = CurrencyMgr::Instance().Gold();
    j["score"] = ScoreMgr::Instance().Score();
    j["best_score"] = ScoreMgr::Instance().BestScore();
    j["grade"] = GradeMgr::Instance().CurGrade();
    j["experience"] = GradeMgr::Instance().CurExp();
    j["experience_needed"] = GradeMgr::Instance().MaxExp();
    // Made an object explicitly: a default json is null, and an empty list would then be written
    // as null instead of {}.
    json counters = json::object();
    for (const auto& [type, name] : EnumText<TaskType>::MEMBERS)
        if (type != TaskType::Nothing) counters[std::string(name)] = LocalSave::GetCounter(type);
    j["task_counters"] = counters;
    json tasks = json::object();
    // Keyed by the task's id as text, since JSON keys are strings. Any state but Complete is
    // written as "Doing".
    for (const auto& task : TaskMgr::Instance().taskInfoList)
        tasks[std::to_string(task->refTask->TaskId)] =
            task->taskState == TaskState::Complete ? "Complete" : "Doing";
    j["tasks"] = tasks;
    j["item_in_use"] = ShopMgr::Instance().UseItemId();
    // Every vibration asked of the platform so far (milliseconds, in order).
    j["vibrations"] = engine::Vibration::Requests();
    j["windows"] = WindowMgr::Instance().OpenList();
    j["texts"] = VisibleTexts();
    j["hash"] = HashText(StateHash());
    return j;
}

// White space is only remembered, and written as one space when the next visible character
// arrives. So "  +1 \n gold " gives "+1 gold": the leading blanks find `out` empty and are
// forgotten, and the trailing one is never written. Only space, tab, newline and carriage return
// count; other bytes, UTF-8 ones included, pass through unchanged.
std::string GameProbe::CollapseSpaces(const std::string& s) {
    std::string out;
    bool space = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

namespace {
// Tags are stripped before the spaces are collapsed, so blanks that stood on both sides of a tag
// merge into one.
std::string ShownText(const engine::Text& text) {
    return GameProbe::CollapseSpaces(text.SupportRichText() ? engine::StripRichText(text.GetText())
                                                            : text.GetText());
}

// Walks down depth first and stops at an inactive object, leaving out its whole subtree. Siblings
// of the same name share a path, and the later text replaces the earlier one.
void CollectTexts(const engine::Transform* t, const std::string& path, json& out) {
    const engine::GameObject* go = t->gameObject();
    if (!go->ActiveSelf()) return;
    const engine::Text* text = go->GetComponent<engine::Text>();
    // A faded text (the +1 flourish between gains) is on screen but shows nothing.
    if (text && text->Enabled() && text->Color().a * engine::CanvasGroup::EffectAt(t).alpha > 0.01f) {
        const std::string shown = ShownText(*text);
        if (!shown.empty()) out[path] = shown;
    }
    // The children are visited even when this object's own text is disabled, faded or empty.
    for (const engine::Transform* c : t->Children())
        CollectTexts(c, path + "/" + c->gameObject()->Name(), out);
}
}  // namespace

json GameProbe::VisibleTexts() {
    json out = json::object();
    WindowMgr& windows = WindowMgr::Instance();
    for (const std::string& name : windows.OpenList()) {
        // GetWindow is asked only for names the manager knows; the others are passed over.
        const BaseWindow* window = windows.Knows(name) ? windows.GetWindow(name) : nullptr;
        // ActiveInHierarchy takes in the window's parents, which CollectTexts, starting at the
        // window itself, does not look at.
        if (!window || !window->gameObject()->ActiveInHierarchy()) continue;
        CollectTexts(window->transform(), window->gameObject()->Name(), out);
    }
    return out;
}

// `text` is written only on success and `error` only on failure. An empty text is a success that
// gives an empty string.
bool GameProbe::TextAt(const std::string& path, std::string& text, std::string& error) {
    engine::GameObject* go = engine::UiSystem::FindObject(path);
    if (!go) {
        error = "no object at \"" + path + "\"";
        return false;
    }
    if (!go->ActiveInHierarchy()) {
        error = "\"" + path + "\" is hidden";
        return false;
    }
    const engine::Text* t = go->GetComponent<engine::Text>();
    if (!t) {
        error = "\"" + path + "\" shows no text";
        return false;
    }
    text = ShownText(*t);
    return true;
}
