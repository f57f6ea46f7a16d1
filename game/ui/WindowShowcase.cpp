/*
 * Puts the game into one state chosen by name, with a bare level built in code where that state is
 * given one. Start hands the template's view and gold to Show, which prepares the level first and
 * switches GameStateMgr last.
 */
#include "ui/WindowShowcase.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/GameStateMgr.h"
#include "play/level/LevelMgr.h"

REGISTER_COMPONENT(WindowShowcase);

namespace {

// The children LevelInfo reads: a start point and the runway's end with its final line.
LevelInfo* StandInLevel() {
    engine::GameObject* level = engine::GameObject::Create("ShowcaseLevel");
    engine::GameObject::Create("PlayerBirthPos1", level->transform());
    engine::GameObject* paodao = engine::GameObject::Create("paodao", level->transform());
    engine::GameObject* end = engine::GameObject::Create("zhongdian", paodao->transform());
    engine::GameObject::Create("FinalLine", end->transform())
        ->transform()
        ->SetLocalPosition(engine::Vec3(0, 0, 50));
    // The child objects are all in place before the level is handed over, with FinalLine 50 units
    // along z from its parent; CurLevelInfo is asked for only afterwards.
    LevelMgr::Instance().UseLevelObject(level);
    return LevelMgr::Instance().CurLevelInfo();
}

}  // namespace

void WindowShowcase::LoadFields(const engine::TemplateFields& fields) {
    view = fields.GetString("view", view);
    gold = fields.GetInt("gold", gold);
}

void WindowShowcase::Start() {
    Show(view, gold);
}

bool WindowShowcase::Show(const std::string& view, int gold) {
    GameStateMgr& states = GameStateMgr::Instance();
    if (view == "Main") {
        StandInLevel();
        states.SwitchState(GameState::Main);
    } else if (view == "Win" || view == "Lose") {
        LevelInfo* level = StandInLevel();
        // Gold and result are set before the switch, so they are already there when GameOver is
        // entered. Zero or negative gold adds nothing, and the other views ignore it.
        if (gold > 0) level->AddGold(gold);
        level->SetIsSucceed(view == "Win");
        states.SwitchState(GameState::GameOver);
    } else if (view == "Battle") {
        StandInLevel();
        states.SwitchState(GameState::Battle);
    } else if (view == "Loading") {
        states.SwitchState(GameState::Loading);
    } else {
        // An unknown view builds no level and leaves the current state as it was.
        engine::Log::Error("WindowShowcase: unknown view \"" + view +
                           "\" (Main, Win, Lose, Battle, Loading)");
        return false;
    }
    return true;
}
