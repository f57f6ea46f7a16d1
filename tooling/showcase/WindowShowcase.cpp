/*
 * Brings up one named view by driving the game's own state switches and window manager. Start
 * hands the component's fields to the static Show, which picks the steps by name: build a level,
 * switch the state and, for some views, open a window on top. Where a level is built, it is made
 * current before the switch, so the windows find it. Shop and Sign finish in a coroutine, so Show
 * returns true before their window is open.
 */
#include "tooling/showcase/WindowShowcase.h"

#include "data/RefDataMgr.h"
#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "frame/CoDelegator.h"
#include "frame/GameStateMgr.h"
#include "play/level/LevelMgr.h"
#include "progress/CurrencyMgr.h"
#include "progress/ShopMgr.h"
#include "progress/SignMgr.h"
#include "progress/TaskMgr.h"
#include "ui/WindowMgr.h"

REGISTER_COMPONENT(WindowShowcase);

namespace {

// The children LevelInfo reads: a start point and the runway's end with its final line.
LevelInfo* StandInLevel() {
    engine::GameObject* level = engine::GameObject::Create("ShowcaseLevel");
    engine::GameObject::Create("PlayerBirthPos1", level->transform());
    engine::GameObject* paodao = engine::GameObject::Create("paodao", level->transform());
    engine::GameObject* end = engine::GameObject::Create("zhongdian", paodao->transform());
    // Only the final line is moved, 50 units along z from its parent; the other objects stay where
    // they are created.
    engine::GameObject::Create("FinalLine", end->transform())
        ->transform()
        ->SetLocalPosition(engine::Vec3(0, 0, 50));
    // Comes after the children are made, so the level is complete when it becomes current.
    LevelMgr::Instance().UseLevelObject(level);
    return LevelMgr::Instance().CurLevelInfo();
}

// The shop and sign-in windows list the reference tables: load them as start-up does, then open.
engine::Routine OpenOverMenu(std::string window, int gold) {
    // The tables must be loaded before the managers below are initialised and the window lists
    // them.
    co_await CoDelegator::Coroutine(RefDataMgr::Instance().Init(), "WindowShowcase.tables");
    CurrencyMgr::Instance().Init();
    ShopMgr::Instance().Init();
    TaskMgr::Instance().Init();
    SignMgr::Instance().Init();
    // Set after the Init calls and before the window opens, so the window finds this amount.
    CurrencyMgr::Instance().SetGold(gold);
    WindowMgr::Instance().OpenWindow(window);
}

}  // namespace

void WindowShowcase::LoadFields(const engine::TemplateFields& fields) {
    // The present value is passed as the fallback, so a template may leave out either field.
    view = fields.GetString("view", view);
    gold = fields.GetInt("gold", gold);
}

void WindowShowcase::Start() {
    Show(view, gold);
}

// Names must match exactly, case included. `gold` matters only to Win, Lose, Shop and Sign.
bool WindowShowcase::Show(const std::string& view, int gold) {
    GameStateMgr& states = GameStateMgr::Instance();
    if (view == "Main") {
        StandInLevel();
        states.SwitchState(GameState::Main);
    } else if (view == "Win" || view == "Lose") {
        LevelInfo* level = StandInLevel();
        if (gold > 0) level->AddGold(gold);
        // Result and gold are set before the switch to GameOver, so they are in place when that
        // state begins.
        level->SetIsSucceed(view == "Win");
        states.SwitchState(GameState::GameOver);
    } else if (view == "Battle") {
        StandInLevel();
        states.SwitchState(GameState::Battle);
    } else if (view == "Pause") {
        StandInLevel();
        states.SwitchState(GameState::Battle);
        WindowMgr::Instance().OpenWindow("PauseWindow");
    } else if (view == "Loading") {
        states.SwitchState(GameState::Loading);
    } else if (view == "Shop" || view == "Sign") {
        StandInLevel();
        states.SwitchState(GameState::Main);
        // Builds the window's name, "Shop" giving "ShopWindow". The coroutine takes it by value,
        // because this temporary is gone once the statement ends.
        CoDelegator::Coroutine(OpenOverMenu(view + "Window", gold), "WindowShowcase");
    } else if (view == "Setting") {
        StandInLevel();
        states.SwitchState(GameState::Main);
        WindowMgr::Instance().OpenWindow("SettingWindow");
    } else {
        engine::Log::Error("WindowShowcase: unknown view \"" + view +
                           "\" (Main, Win, Lose, Battle, Pause, Loading, Shop, Sign, Setting)");
        // Nothing has been built or switched at this point.
        return false;
    }
    return true;
}
