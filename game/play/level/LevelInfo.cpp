/*
 * Holds one level's layout, flags and gold, and plays out the final strike. The constructor reads
 * the layout from named children. MultiplyGold picks a rule by distance, multiplies the gold and
 * starts a shake, whose completion may call ExploreTarget to swap the target for its pieces. The
 * gold total is sent to the window after each change.
 */
#include "play/level/LevelInfo.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "frame/Send.h"
#include "util/FindChild.h"
#include "util/Util.h"

LevelInfo::LevelInfo(engine::GameObject* _itemGO, engine::Transform* parentTF) : m_itemGO(_itemGO) {
    if (!_itemGO) {
        engine::Log::Error("LevelInfo: no level object");
        // Leaves the layout references null and the race length 0; the getters cope with that.
        return;
    }
    _itemGO->transform()->SetParent(parentTF, true);
    m_gold = 0;
    m_isSucceed = true;

    m_destination = Util::GetChildControl<engine::Transform>(_itemGO, "paodao/zhongdian");
    if (engine::Transform* dest = m_destination.Get()) {
        engine::Transform* line = dest->Find("FinalLine");
        // The direct child is tried first; the recursive search covers a line nested deeper.
        if (!line) line = FindChild::FindChildByRecursion(dest, "FinalLine");
        m_finalLine = line;
    }
    if (!m_finalLine)
        engine::Log::Error("LevelInfo: level \"" + _itemGO->Name() +
                           "\" has no \"paodao/zhongdian\" with a \"FinalLine\"; the runway length is 0");
    else
        m_raceLength = m_finalLine->Position().z - GetPlayerBirthPos(1).z;
}

LevelInfo::~LevelInfo() = default;

engine::Vec3 LevelInfo::GetPlayerBirthPos(int i) const {
    engine::GameObject* go = m_itemGO.Get();
    if (!go) return engine::Vec3(0);
    const std::string name = "PlayerBirthPos" + std::to_string(i);
    if (engine::Transform* t = go->transform()->Find(name)) return t->Position();
    engine::Log::Error("LevelInfo: level \"" + go->Name() + "\" has no child \"" + name + "\"");
    return go->transform()->Position();
}

void LevelInfo::AddGold(int gold) {
    m_gold += gold;
    Send::SendMsg(SendType::AddWindowGold, Payload{m_gold});
}

// Rows run from the smallest ring outwards and each bound is inclusive, so the order matters.
// Example: 0.5 is beyond RING_5 but within RING_4, so the multiplier is 4 and 20 gold become 80.
MultiplyRule LevelInfo::RuleFor(float dis) {
    if (dis <= RING_5) return {5, 1.0f, true};
    if (dis <= RING_4) return {4, 0.3f, false};
    if (dis <= RING_3) return {3, 0.1f, false};
    if (dis <= RING_2) return {2, 0.05f, false};
    return {1, 0.0f, false};
}

void LevelInfo::MultiplyGold(engine::Transform* target, float dis) {
    const MultiplyRule rule = RuleFor(dis);
    if (rule.multiplier > 1) {
        m_gold *= rule.multiplier;
        ShakeTarget(target, rule.shakeTime, rule.burst);
    }
    // Sent for a multiplier of 1 too, when the gold is unchanged and nothing shakes.
    Send::SendMsg(SendType::AddWindowGold, Payload{m_gold});
}

void LevelInfo::ShakeTarget(engine::Transform* target, float dur, bool isTen) {
    if (!target) return;
    // The callback captures a raw this, so it must test this token before it touches the object.
    // The target has its own Ref because it can be destroyed separately.
    std::weak_ptr<void> life = m_life;
    engine::Ref<engine::Transform> targetRef(target);
    engine::Tween::ShakePosition(target, dur, engine::Vec3(1, 0, 0), 200, 90, false, true)
        .OnComplete([this, life, targetRef, isTen] {
            // The level may have been replaced while the target shook.
            if (life.expired() || !isTen) return;
            if (engine::Transform* t = targetRef.Get()) ExploreTarget(t);
        });
}

void LevelInfo::ExploreTarget(engine::Transform* target) {
    // Comes before the checks, so the knife is removed even when the target cannot burst.
    Send::SendMsg(SendType::DestroyKnife);
    if (!target) return;
    const std::string rootName = target->gameObject()->Name() + "_root";
    engine::Transform* parent = target->Parent();
    engine::Transform* root = nullptr;
    if (parent) {
        // The pieces are looked up by name beside the target: "Target" needs a sibling called
        // "Target_root".
        for (engine::Transform* child : parent->Children())
            if (child->gameObject()->Name() == rootName) {
                root = child;
                break;
            }
    }
    if (!root) {
        engine::Log::Warning("LevelInfo: target \"" + target->gameObject()->Name() + "\" has no sibling \"" +
                             rootName + "\"; it cannot burst");
        return;
    }
    target->gameObject()->SetActive(false);
    // Shown before the forces are applied, so that they act on active bodies.
    root->gameObject()->SetActive(true);
    const engine::Vec3 centre = target->Position();
    // Only direct children that carry a Rigidbody are pushed; the force starts from the place of
    // the hidden target.
    for (engine::Transform* piece : root->Children())
        if (engine::Rigidbody* body = piece->gameObject()->GetComponent<engine::Rigidbody>())
            body->AddExplosionForce(EXPLODE_FORCE, centre, EXPLODE_RADIUS);
}
