// The state of the level being played, built around the level's scene object: its layout points
// (player start, end of the runway, final line, runway length), the flags the knife's contacts set
// (lost, final stage, final target hit), the point the player runs to next and the gold of this
// level. It turns the final throw's accuracy into a gold multiplier and shakes (and for a
// bull's-eye bursts) the struck target.
//
// Promises:
// - The flags only move one way in a level: IsSucceed true -> false, IsOver and IsFinal false ->
//   true. Gold only grows, and is multiplied once at the end. Nothing here is stored; a won
//   level's gold reaches the player's wallet through LevelReward when the level ends.
// - A shake's completion belongs to this LevelInfo: once it was dropped (the level was replaced),
//   a shake that finishes later does nothing.
// - A target without its "_root" sibling cannot burst; ExploreTarget then logs a warning and still
//   removes the knife.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

/// One row of the final target's reward table.
struct MultiplyRule {
    int multiplier = 1;   // gold is multiplied by this
    float shakeTime = 0;  // seconds of shaking; 0 = no shake
    bool burst = false;   // the target bursts after the shake
};

class LevelInfo {
public:
    /// Ring radii of the final target, from the bull's-eye outwards.
    static constexpr float RING_5 = 0.355f;
    static constexpr float RING_4 = 0.642f;
    static constexpr float RING_3 = 0.936f;
    static constexpr float RING_2 = 1.171f;

    /// Wraps `_itemGO` (the level object) and makes it a child of `parentTF` (the environment;
    /// null leaves it a scene root). Reads the start point, the runway's end and its final line.
    LevelInfo(engine::GameObject* _itemGO, engine::Transform* parentTF);
    ~LevelInfo();
    LevelInfo(const LevelInfo&) = delete;
    LevelInfo& operator=(const LevelInfo&) = delete;

    /// The level's scene object (null once it was destroyed).
    engine::GameObject* ItemGO() const { return m_itemGO.Get(); }

    bool IsSucceed() const { return m_isSucceed; }
    void SetIsSucceed(bool value) { m_isSucceed = value; }
    bool IsOver() const { return m_isOver; }
    void SetIsOver(bool value) { m_isOver = value; }
    bool IsFinal() const { return m_isFinal; }
    void SetIsFinal(bool value) { m_isFinal = value; }

    /// Where the player runs next (world); written at each knife stop.
    engine::Vec3 PlayerMovePoint() const { return m_playerMovePoint; }
    void SetPlayerMovePoint(const engine::Vec3& p) { m_playerMovePoint = p; }

    /// z of the final line minus z of the first start point (world), taken at construction.
    float RaceLength() const { return m_raceLength; }
    int Gold() const { return m_gold; }

    /// World position of the child "PlayerBirthPos" + i of the level object; the level object's
    /// own position (logged) when the template lacks it.
    engine::Vec3 GetPlayerBirthPos(int i) const;

    /// Gold += gold; sends AddWindowGold [Gold].
    void AddGold(int gold);
    /// Applies the reward table for a strike at `dis` from the target's centre (shake, perhaps a
    /// burst), then sends AddWindowGold [Gold].
    void MultiplyGold(engine::Transform* target, float dis);
    /// Shakes `target` along x for `dur` seconds; bursts it afterwards when `isTen`.
    void ShakeTarget(engine::Transform* target, float dur, bool isTen);
    /// Sends DestroyKnife, hides `target`, shows its "_root" sibling and throws the pieces apart.
    void ExploreTarget(engine::Transform* target);

    /// The reward row for a strike at distance `dis` (first matching row of the table).
    static MultiplyRule RuleFor(float dis);

    /// "paodao/zhongdian": the end of the runway (null when the template lacks it).
    engine::Transform* destination() const { return m_destination.Get(); }
    /// "FinalLine" under `destination` (null when missing).
    engine::Transform* finalLine() const { return m_finalLine.Get(); }

    /// Whether the level's result was counted into the player's progress (LevelReward): a level
    /// ends once, however often its end is announced.
    bool IsSettled() const { return m_settled; }
    void MarkSettled() { m_settled = true; }

    /// A token that lives exactly as long as this LevelInfo; delayed work started for this level
    /// keeps a weak copy and does nothing once it has expired.
    std::weak_ptr<void> LifeToken() const { return m_life; }

    /// Explosion settings of the target burst.
    static constexpr float EXPLODE_FORCE = 50.0f;
    static constexpr float EXPLODE_RADIUS = 5.0f;

private:
    engine::Ref<engine::GameObject> m_itemGO;
    engine::Ref<engine::Transform> m_destination;
    engine::Ref<engine::Transform> m_finalLine;
    bool m_isSucceed = true;
    bool m_isOver = false;
    bool m_isFinal = false;
    engine::Vec3 m_playerMovePoint{0, 0, 0};
    float m_raceLength = 0;
    int m_gold = 0;
    bool m_settled = false;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
