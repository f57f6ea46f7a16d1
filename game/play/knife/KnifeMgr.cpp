/*
 * Runs the knife's life cycle from messages. Init registers the handlers and fills a fixed row of
 * dots; after that CreateKnife builds the scene object, its look and its view, and the other
 * handlers act on that view while it exists. KnifeStop is where control passes back to the player:
 * it stores a run target in the level and sends MoveNextParagraph after a delay. DestroyKnife
 * destroys the object and drops the view, whereas Clear drops the view alone.
 */
#include "play/knife/KnifeMgr.h"

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "frame/CoDelegator.h"
#include "frame/DelayProxy.h"
#include "frame/GameStateMgr.h"
#include "frame/Send.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeLook.h"
#include "play/level/GameObjectPool.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "progress/ShopMgr.h"

namespace {
constexpr const char* KNIFE_PATH = "Prefab/Knife";
constexpr const char* DOT_PATH = "Prefab/Dot";
constexpr const char* DOT_KEY = "Dot";
}  // namespace

KnifeMgr::KnifeMgr() = default;

// The registered callbacks point at this object, so they have to go before it does.
KnifeMgr::~KnifeMgr() {
    ClearMsg();
}

void KnifeMgr::Init() {
    InitMsg();
    // The dots are made once for the whole run; a second Init keeps the first row.
    if (m_dotsRoot) return;
    engine::GameObject* dots = engine::GameObject::Create("Dots");
    // The dots outlive scene loads like the manager that owns them.
    engine::DontDestroyOnLoad(dots);
    m_dotsRoot = dots;
    dotPrefab = engine::Resources::LoadTemplate(DOT_PATH);
    if (!dotPrefab)
        engine::Log::Error(std::string("KnifeMgr: no dot template \"") + DOT_PATH +
                           "\"; aiming shows no dots");
    // Set even when the template is missing: the row then holds null entries, and users of
    // DotPoint have to expect null.
    dotCount = DOT_COUNT;
    dotPoints.clear();
    dotPoints.reserve(DOT_COUNT);
    for (int i = 0; i < dotCount; ++i) {
        engine::GameObject* dot = nullptr;
        if (dotPrefab)
            dot = GameObjectPool::Instance()->CreateObject(DOT_KEY, dotPrefab, engine::Vec3(0),
                                                           engine::Quat(1, 0, 0, 0));
        if (dot) {
            if (engine::Renderer* r = dot->GetComponent<engine::Renderer>()) r->SetEnabled(false);
            dot->transform()->SetParent(dots->transform());
        }
        // A dot that could not be made still takes its place, so index i in the row always stands
        // for dot i.
        dotPoints.insert(dotPoints.begin() + i, engine::Ref<engine::GameObject>(dot));
    }
}

void KnifeMgr::Clear() {
    itemView.reset();
}

// Each registration here has its counterpart in ClearMsg; a handler added to one must be added to
// the other, or it outlives the manager.
void KnifeMgr::InitMsg() {
    Send::RegisterMsg(SendType::CreateKnife, BroadcastCallBack(this, &KnifeMgr::OnCreateKnife));
    Send::RegisterMsg(SendType::DestroyKnife, BroadcastCallBack(this, &KnifeMgr::OnDestroyKnife));
    Send::RegisterMsg(SendType::ChangeFlyState, BroadcastCallBack(this, &KnifeMgr::OnChangeFlyState));
    Send::RegisterMsg(SendType::KnifeStop, BroadcastCallBack(this, &KnifeMgr::OnKnifeStop));
    Send::RegisterMsg(SendType::ChangeKnifeWaitState, BroadcastCallBack(this, &KnifeMgr::OnChangeWaitState));
    Send::RegisterMsg(SendType::KnifeTurnBack, BroadcastCallBack(this, &KnifeMgr::OnKnifeTurnBack));
    Send::RegisterMsg(SendType::UseItemChange, BroadcastCallBack(this, &KnifeMgr::OnUseItemChange));
    Send::RegisterMsg(SendType::GamePaused, BroadcastCallBack(this, &KnifeMgr::OnGamePaused));
}

void KnifeMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::CreateKnife, BroadcastCallBack(this, &KnifeMgr::OnCreateKnife));
    Send::UnregisterMsg(SendType::DestroyKnife, BroadcastCallBack(this, &KnifeMgr::OnDestroyKnife));
    Send::UnregisterMsg(SendType::ChangeFlyState, BroadcastCallBack(this, &KnifeMgr::OnChangeFlyState));
    Send::UnregisterMsg(SendType::KnifeStop, BroadcastCallBack(this, &KnifeMgr::OnKnifeStop));
    Send::UnregisterMsg(SendType::ChangeKnifeWaitState,
                        BroadcastCallBack(this, &KnifeMgr::OnChangeWaitState));
    Send::UnregisterMsg(SendType::KnifeTurnBack, BroadcastCallBack(this, &KnifeMgr::OnKnifeTurnBack));
    Send::UnregisterMsg(SendType::UseItemChange, BroadcastCallBack(this, &KnifeMgr::OnUseItemChange));
    Send::UnregisterMsg(SendType::GamePaused, BroadcastCallBack(this, &KnifeMgr::OnGamePaused));
}

engine::GameObject* KnifeMgr::DotPoint(int i) const {
    if (i < 0 || i >= static_cast<int>(dotPoints.size())) return nullptr;
    return dotPoints[static_cast<size_t>(i)].Get();
}

void KnifeMgr::OnCreateKnife(const Payload&) {
    if (isWait) return;
    // Loaded at the first request and kept for later knives. A failed load leaves the pointer
    // null, so the next request tries again.
    if (!knifePrefab) knifePrefab = engine::Resources::LoadTemplate(KNIFE_PATH);
    if (!knifePrefab) {
        engine::Log::Error(std::string("KnifeMgr: no knife template \"") + KNIFE_PATH + "\"");
        return;
    }
    engine::GameObject* go = engine::Instantiate(*knifePrefab);
    if (!go) return;
    // The item in use is read as each knife is made: a choice in the shop shows from the next one.
    KnifeLook::Apply(go, ShopMgr::Instance().UseItemId());
    itemView = std::make_unique<KnifeItemView>(go);
    isWait = false;
}

void KnifeMgr::OnDestroyKnife(const Payload&) {
    // The object is fetched through the view, so this has to come before the reset.
    if (itemView) GameObjectPool::Instance()->NormalDestroy(itemView->ItemGO());
    itemView.reset();
}

void KnifeMgr::OnChangeFlyState(const Payload&) {
    if (itemView) itemView->ChangeFlyState(true);
}

// Works out the run target from the player's x and y and the knife's z. With the player at (0, 1,
// 5) and the knife at (2, 0.2, 30) it is (0, 1, 30); in the final stretch a final line at z 42
// makes it (0, 1, 42). If the level, the player or the knife is missing, nothing is stored or
// sent.
void KnifeMgr::OnKnifeStop(const Payload&) {
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    PlayerItemView* player = PlayerMgr::Instance().ItemView();
    engine::GameObject* knife = itemView ? itemView->ItemGO() : nullptr;
    if (!level || !player || !player->ItemGO() || !knife) return;

    const engine::Vec3 p = player->ItemGO()->transform()->Position();
    level->SetPlayerMovePoint(engine::Vec3(p.x, p.y, knife->transform()->Position().z));
    if (level->IsFinal()) {
        // The knife's z is already stored, so a level without a final line still has a valid
        // target.
        if (engine::Transform* line = level->finalLine())
            level->SetPlayerMovePoint(engine::Vec3(p.x, p.y, line->Position().z));
        else
            engine::Log::Error("KnifeMgr: the level has no final line; the player runs to the knife");
    }

    // The run belongs to this level: once a replay or the next level replaced it, the delay
    // must not send the player of the new level anywhere.
    std::weak_ptr<void> levelLife = level->LifeToken();
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay(
        [levelLife, level] {
            // level is a plain pointer, so the token must be checked before it is used.
            if (levelLife.expired()) return;
            Send::SendMsg(SendType::MoveNextParagraph, Payload{level->PlayerMovePoint()});
        },
        MOVE_DELAY));
}

void KnifeMgr::OnChangeWaitState(const Payload& objs) {
    isWait = PayloadAt<bool>(objs, 0);
}

// While isTurnBack is set, KnifeItemView::OnTriggerStay does not count a standstill in a sunken
// zone as a loss. isStop is cleared whichever value arrives.
void KnifeMgr::OnKnifeTurnBack(const Payload& objs) {
    const bool value = PayloadAt<bool>(objs, 0);
    if (!itemView) return;
    itemView->isTurnBack = value;
    itemView->isStop = false;
}

void KnifeMgr::OnGamePaused(const Payload&) {
    if (itemView) itemView->CancelAim();
}

void KnifeMgr::OnUseItemChange(const Payload&) {
    // A knife in flight keeps its look, even in the main state.
    if (!itemView || !itemView->ItemGO() || itemView->isFlyState) return;
    if (GameStateMgr::Instance().curState != GameState::Main) return;
    KnifeLook::Replace(itemView->ItemGO(), ShopMgr::Instance().UseItemId());
}
