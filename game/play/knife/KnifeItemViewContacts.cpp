// What the knife does to what its slicer touches: fruit is cut once and pays, a brick wall shatters
// and loses the level, the final wall shatters and ends the run, the final target decides the gold
// multiplier, and sunken zones let the knife sink deeper and lose the level when it rests in them.
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PieceHolder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "frame/Send.h"
#include "play/knife/KnifeItemView.h"
#include "play/level/CameraCtrl.h"
#include "play/level/GameObjectPool.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayFxProxy.h"
#include "play/level/PlayerMgr.h"
#include "util/SoundMgr.h"
#include "util/VibrateMgr.h"

namespace {

// In seconds. The knife keeps its speed for this long after touching the final target, so the
// distance that is paid is measured where it has got to by then.
constexpr float STRIKE_DELAY = 0.015f;
constexpr float TARGET_OVER_DELAY = 1.2f;
constexpr float FAIL_OVER_DELAY = 1.0f;
constexpr float FINAL_WALL_DELAY = 1.5f;
constexpr float FINAL_WALL_FORCE = 30.0f;
constexpr float BRICK_FORCE = 80.0f;
constexpr float BURST_RADIUS = 5.0f;
constexpr float SLICE_FX_TIME = 0.3f;
/// How much deeper than the floor the knife may sink over a sunken zone.
constexpr float SINK_DEPTH = 2.0f;

bool Contains(const std::vector<engine::Ref<engine::GameObject>>& list, const engine::GameObject* go) {
    for (const auto& r : list)
        if (r.Get() == go) return true;
    return false;
}

// Null gives false, so a contact reported without a transform is still handled.
bool IsNamedKnife(const engine::Transform* tf) {
    return tf && tf->gameObject()->Name() == "knife";
}

/// Whether `p` lies over the box `b` seen from above (x and z; its faces count as inside).
bool IsOverFootprint(const engine::Bounds& b, const engine::Vec3& p) {
    // The size is the full extent, hence the halves: a box centred at x 4 and 2 wide covers x 3 to
    // 5. Height plays no part.
    return std::abs(p.x - b.center.x) <= b.size.x * 0.5f && std::abs(p.z - b.center.z) <= b.size.z * 0.5f;
}

// The tags that OnTriggerStay keeps out of its list of sliced objects and out of the camera
// change.
bool IsSolidTag(const std::string& tag) {
    return tag == "Sunkens" || tag == "BrickWall" || tag == "FinalWall" || tag == "FinalTarget";
}

}  // namespace

// Expects the tag the object had before the cut. "Sliced", like any tag not listed here, gives
// "Hit".
const char* KnifeItemView::FxNameForTag(const std::string& tag) {
    if (tag == "Watermelon") return "red";
    if (tag == "Pumpkin" || tag == "Orange") return "orange";
    if (tag == "Banana" || tag == "Waxgourd") return "yellow";
    if (tag == "Eggplant") return "white";
    return "Hit";
}

// Acts only while the player is in Shoot and the level is not over, then picks one handler by tag.
// The handlers rely on these checks and use the level and the collider's object without testing
// them for null again.
void KnifeItemView::OnTriggerEnter(engine::Collider& collider, engine::Transform*) {
    PlayerItemView* player = PlayerMgr::Instance().ItemView();
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    if (!player || !level || player->State() != PlayerState::Shoot || level->IsOver()) return;
    engine::GameObject* other = collider.gameObject();
    if (!other || !other->IsAlive() || Contains(slicedList, other)) return;
    // Recorded before the dispatch and whatever the tag, so an object that the slicer leaves and
    // enters again is not handled twice while it stays in the list.
    slicedList.emplace_back(other);

    const std::string tag = other->Tag();
    if (tag == "FinalTarget")
        OnHitFinalTarget(collider);
    else if (tag == "FinalWall")
        OnHitFinalWall(collider);
    else if (tag == "BrickWall")
        OnHitBrickWall(collider);
    else if (tag == "Sunkens" || tag == "Sliced")
        return;
    else
        OnSliceObstacle(collider);
}

// The level is marked over at once, not when the delay ends, so OnTriggerEnter ignores whatever
// else the knife touches in the meantime.
void KnifeItemView::OnHitFinalTarget(engine::Collider& collider) {
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    level->SetIsOver(true);
    SoundMgr::TryPlaySound(SoundMgr::SOUND_TARGET);
    VibrateMgr::TryVibrate(VibrateMgr::TARGET_MS);
    engine::Ref<engine::Transform> target = collider.transform();
    engine::Ref<engine::GameObject> knife = m_itemGO;
    // The callback may run after this view is gone. The token guards the one member it writes,
    // speed; the target and the knife are checked through their own references.
    std::weak_ptr<void> life = m_life;
    LevelDelay(STRIKE_DELAY, [this, life, target, knife] {
        if (!life.expired()) speed = 0;
        engine::Transform* t = target.Get();
        engine::GameObject* k = knife.Get();
        if (!t || !k) return;
        const engine::Vec3 kp = k->transform()->Position();
        const engine::Vec3 tp = t->Position();
        // The target's z stands in for the knife's, so depth does not count, and the knife is
        // measured 0.1 below its position. A knife at (0.3, 1.5, 9.8) and a target at (0, 1, 10)
        // give the offset (0.3, 0.4, 0) and a distance of 0.5.
        const float d = glm::length(engine::Vec3(kp.x, kp.y - 0.1f, tp.z) - tp);
        Send::SendMsg(SendType::MultiplyGold, Payload{t, d});
        // Counted from the strike, so the level ends 1.215 seconds after the touch.
        LevelDelay(TARGET_OVER_DELAY, [] { Send::SendMsg(SendType::LevelOver); });
    });
}

// Swaps the whole wall for its prepared pieces, blows them apart and lets the knife drop. Without
// pieces the wall stays, but the knife still stops and the run still goes on to its end.
void KnifeItemView::OnHitFinalWall(engine::Collider& collider) {
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    SoundMgr::TryPlaySound(SoundMgr::SOUND_FINAL_WALL);
    VibrateMgr::TryVibrate(VibrateMgr::FINAL_WALL_MS);
    engine::GameObject* wall = collider.gameObject();
    engine::Transform* parent = wall->transform()->Parent();
    // The pieces are found by name next to the wall: a wall "A" needs a sibling "A_root". A wall
    // without a parent has nowhere to search and counts as having no pieces.
    engine::Transform* rootTf = parent ? parent->Find(wall->Name() + "_root") : nullptr;
    engine::Ref<engine::GameObject> pieces = rootTf ? rootTf->gameObject() : nullptr;
    if (engine::GameObject* p = pieces.Get()) {
        wall->SetActive(false);
        p->SetActive(true);
    } else {
        engine::Log::Warning("KnifeItemView: final wall \"" + wall->Name() + "\" has no \"" + wall->Name() +
                             "_root\" sibling; it stays whole");
    }
    speed = 0;
    if (engine::GameObject* p = pieces.Get()) {
        float halfHeight = 0;
        if (engine::MeshRenderer* mr = wall->GetComponent<engine::MeshRenderer>())
            halfHeight = mr->Bounds().size.y * 0.5f;
        const engine::Vec3 wp = wall->transform()->Position();
        // The burst starts half the wall's height below its position: a wall at y 3 with bounds 4
        // high bursts around y 1. Without a mesh renderer it starts at the position itself.
        const engine::Vec3 centre(wp.x, wp.y - halfHeight, wp.z);
        for (engine::Transform* piece : p->transform()->Children())
            if (engine::Rigidbody* rb = piece->gameObject()->GetComponent<engine::Rigidbody>())
                rb->AddExplosionForce(FINAL_WALL_FORCE, centre, BURST_RADIUS);
    }
    if (engine::Transform* tf = KnifeTF()) {
        const engine::Vec3 kp = tf->Position();
        // The drop takes 0.6 seconds, well inside FINAL_WALL_DELAY, so it is due to end before
        // KnifeStop goes out.
        engine::Tween::Move(tf, engine::Vec3(kp.x, Y_MIN, kp.z), 0.6f).SetEase(engine::Ease::InSine);
    }
    // Must be set before the delayed KnifeStop is sent: KnifeMgr::OnKnifeStop reads it to send the
    // player to the final line instead of to the knife.
    level->SetIsFinal(true);
    LevelDelay(FINAL_WALL_DELAY, [pieces] {
        if (engine::GameObject* p = pieces.Get()) p->SetActive(false);
        Send::SendMsg(SendType::KnifeStop);
    });
}

void KnifeItemView::OnHitBrickWall(engine::Collider& collider) {
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    // Bricks are separate objects, so slicedList does not stop a second brick from getting here.
    // This flag does, and it keeps the loss and its LevelOver to one, also when a sunken zone has
    // already lost the level.
    if (!level->IsSucceed()) return;
    level->SetIsSucceed(false);
    SoundMgr::TryPlaySound(SoundMgr::SOUND_BRICK_WALL);
    VibrateMgr::TryVibrate(VibrateMgr::BRICK_WALL_MS);
    // With the success flag cleared above, OnTriggerStay and OnTriggerExit no longer write
    // y_offset, so a sunken zone cannot replace this value.
    y_offset = 9999;
    if (engine::GameObject* s = m_slicer.Get())
        if (engine::CapsuleCollider* cap = s->GetComponent<engine::CapsuleCollider>())
            cap->SetIsTrigger(false);
    engine::GameObject* hit = collider.gameObject();
    // An object with "zhangai" in its name holds the pieces itself; otherwise the object hit is
    // one piece and its parent holds them all. Either way one touch brings down the whole group.
    engine::Transform* holder =
        hit->Name().find("zhangai") != std::string::npos ? hit->transform() : hit->transform()->Parent();
    const engine::Vec3 centre = hit->transform()->Position();
    if (holder) {
        // Over a copy: nothing here re-parents, but a destroyed holder component must not shift
        // the walk.
        const std::vector<engine::Transform*> pieces = holder->Children();
        for (engine::Transform* piece : pieces) {
            engine::GameObject* pg = piece->gameObject();
            engine::Rigidbody* rb = pg->GetComponent<engine::Rigidbody>();
            // A child without a rigidbody is left as it is, PieceHolder included.
            if (!rb) continue;
            rb->SetUseGravity(true);
            rb->SetDrag(0);
            rb->SetAngularDrag(0.05f);
            GameObjectPool::Instance()->DestroyComponent(pg->GetComponent<engine::PieceHolder>());
            rb->AddExplosionForce(BRICK_FORCE, centre, BURST_RADIUS);
        }
    }
    LevelDelay(FAIL_OVER_DELAY, [] { Send::SendMsg(SendType::LevelOver); });
}

void KnifeItemView::OnSliceObstacle(engine::Collider& collider) {
    engine::GameObject* other = collider.gameObject();
    const engine::Vec3 fxPos = m_hitFxPos ? m_hitFxPos->Position() : collider.transform()->Position();
    PlayFxProxy::Instance().PlayFx(FxNameForTag(other->Tag()), fxPos, SLICE_FX_TIME);
    SoundMgr::TryPlaySound(SoundMgr::SOUND_SLICE);
    // Comes after the effect is chosen, since FxNameForTag needs the fruit's own tag.
    // OnTriggerStay does not count "Sliced" as solid, so a cut fruit still enters sliceObjList
    // there.
    other->SetTag("Sliced");
    other->SetLayerByName("Sliced");
    const int index = PlayerMgr::Instance().ItemView() ? PlayerMgr::Instance().ItemView()->CurIndex() : 0;
    Send::SendMsg(SendType::AddGold, Payload{1});
    Send::SendMsg(SendType::SliceObstacle, Payload{index});
}

// Does two separate jobs while an overlap lasts: it sets the sinking depth and the loss for sunken
// zones, and during flight it notes sliceable objects and changes the camera view.
void KnifeItemView::OnTriggerStay(engine::Collider& collider, engine::Transform* tf) {
    if (IsNamedKnife(tf)) return;
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    engine::GameObject* other = collider.gameObject();
    engine::Transform* knife = KnifeTF();
    if (!level || !other || !knife) return;
    const std::string& tag = other->Tag();
    if (level->IsSucceed() && tag == "Sunkens") {
        // Only the knife's own point counts: over the zone's footprint it sinks deeper and a rest
        // there loses; beside it, on solid ground, the cutting collider may overlap the zone and
        // nothing happens. Once below the floor inside the zone it stays in it, even if its creep
        // carries its point past the edge.
        const bool inZone = IsOverFootprint(collider.Bounds(), knife->Position()) ||
                            (y_offset == SINK_DEPTH && knife->Position().y < Y_MIN);
        if (inZone && speed == 0 && !isTurnBack) {
            // Stay contacts repeat, and clearing the flag closes this branch to the later ones, so
            // a single LevelOver is scheduled here.
            level->SetIsSucceed(false);
            LevelDelay(FAIL_OVER_DELAY, [] { Send::SendMsg(SendType::LevelOver); });
        }
        // The test above compares y_offset with SINK_DEPTH exactly, which works because this same
        // constant is stored unchanged.
        y_offset = inZone ? SINK_DEPTH : 0;
    }
    if (IsSolidTag(tag) || !isFlyState) return;
    // The timer restarts once for each newly noted object, not at every repeated contact with it.
    if (!Contains(sliceObjList, other)) {
        timer = 0;
        sliceObjList.emplace_back(other);
    }
    if (!isChangeView) {
        if (CameraCtrl* cam = m_cameraCtrl.Get()) cam->OnCameraChangeView(knife);
        isChangeView = true;
    }
}

void KnifeItemView::OnTriggerExit(engine::Collider& collider, engine::Transform* tf) {
    if (IsNamedKnife(tf)) return;
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    engine::GameObject* other = collider.gameObject();
    if (!level || !other) return;
    // If the knife still overlaps another sunken zone, that zone's next stay contact sets the
    // depth again.
    if (level->IsSucceed() && other->Tag() == "Sunkens") y_offset = 0;
}
