// The knife manager: owns the one knife that exists at a time and the 64 aiming dots that the
// knife's aiming line reuses. It creates and destroys the knife on request, forwards the throw
// request to it and, when the knife has come to rest, fixes where the player runs next and one
// second later tells the player to run there. Each knife is made with the look of the shop item in
// use at that moment (KnifeLook).
//
// Promises:
// - The dots are made once by Init (children of one "Dots" object, renderers off) and live for the
//   whole run; the knife only moves and shows or hides them.
// - ChangeFlyState, KnifeStop, KnifeTurnBack and GamePaused without a current knife do nothing.
// - The delayed MoveNextParagraph of a knife stop belongs to the level it started in: if that level
//   was replaced before it comes due, it does nothing. Within its level it sends the level's
//   PlayerMovePoint as it reads when the delay ends.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "frame/Payload.h"
#include "frame/Singleton.h"

class KnifeItemView;

class KnifeMgr : public Singleton<KnifeMgr> {
public:
    /// Number of aiming dots.
    static constexpr int DOT_COUNT = 64;
    /// Seconds from a knife stop to MoveNextParagraph.
    static constexpr float MOVE_DELAY = 1.0f;

    ~KnifeMgr() override;

    /// Start-up: registers the handlers and builds the dots (from "Prefab/Dot", pooled under "Dot").
    void Init();
    /// Forgets the current knife without touching its scene object.
    void Clear();
    void InitMsg();
    void ClearMsg();
    void m_Start() {}

    /// The current knife, or null.
    KnifeItemView* ItemView() const { return itemView.get(); }

    /// Number of aiming dots (DOT_COUNT once Init ran).
    int DotCount() const { return dotCount; }
    /// Dot `i` (0..DotCount()-1), or null outside the range or once destroyed.
    engine::GameObject* DotPoint(int i) const;
    /// The object that holds the dots ("Dots"), or null before Init.
    engine::GameObject* DotsRoot() const { return m_dotsRoot.Get(); }

    /// Whether knife creation requests are ignored.
    bool IsWait() const { return isWait; }

    void OnCreateKnife(const Payload& objs);
    void OnDestroyKnife(const Payload& objs);
    void OnChangeFlyState(const Payload& objs);
    void OnKnifeStop(const Payload& objs);
    void OnChangeWaitState(const Payload& objs);
    void OnKnifeTurnBack(const Payload& objs);
    /// The game paused: an aim under way ends without a throw (KnifeItemView::CancelAim).
    void OnGamePaused(const Payload& objs);
    /// In the main window (no play going on) the knife at rest takes the new item's look at once,
    /// as a preview; in play the choice waits for the next knife.
    void OnUseItemChange(const Payload& objs);

private:
    friend class Singleton<KnifeMgr>;
    KnifeMgr();

    std::unique_ptr<KnifeItemView> itemView;
    std::shared_ptr<engine::Template> knifePrefab;
    std::shared_ptr<engine::Template> dotPrefab;
    int dotCount = 0;
    std::vector<engine::Ref<engine::GameObject>> dotPoints;
    engine::Ref<engine::GameObject> m_dotsRoot;
    bool isWait = false;
};
