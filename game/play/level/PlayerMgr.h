// The player manager: creates the player for every level (on CreatePlayer) and destroys it (on
// DestroyPlayer), each time also asking for a new knife or removing the old one, and runs the
// player to the next paragraph on MoveNextParagraph. The player template "Prefab/Player" is
// loaded on first need and kept.
#pragma once

#include <memory>

#include "engine/assets/Template.h"
#include "frame/Payload.h"
#include "frame/Singleton.h"
#include "play/level/PlayerItemView.h"
#include "play/level/PlayerState.h"

class PlayerMgr : public Singleton<PlayerMgr> {
public:
    void Init() { InitMsg(); }
    void Clear() { ClearMsg(); }
    void m_Start() {}
    void InitMsg();
    void ClearMsg();

    /// The current player, or null.
    PlayerItemView* ItemView() const { return itemView.get(); }

    /// The current player (if any) waits for a throw.
    void StartBattle();
    /// The current player's State becomes `state` (nothing without a player).
    void SwichState(PlayerState state);

    void OnCreatePlayer(const Payload& objs);
    void OnDestroyPlayer(const Payload& objs);
    void OnRefresh(const Payload& objs);
    void OnMoveNextParagraph(const Payload& objs);

private:
    friend class Singleton<PlayerMgr>;
    PlayerMgr() = default;

    std::unique_ptr<PlayerItemView> itemView;
    std::shared_ptr<engine::Template> playerPrefab;
};
