// The in-play display: the number of the level being played, the gold collected in this level
// with a short flourish (a copy of the number that rises and fades) at every gain, and the
// progress bar of the player's run along the runway, and the pause button (the pause window).
// Listens to AddWindowGold and ProgressChange while open.
// Template "ui/Win_BattleWindow": "UIbj/UI" (filled image, the bar), "gold/txtGold",
// "txtGoldMove", "UIbj/Progress/Image/txtLevel" (texts), "btnPause" (Button, optional).
// Promises: each gain restarts the flourish from its start place and colour (a running one is
// cut off where it is); the start place is the template's place of "txtGoldMove" laid out on the
// canvas the window is on at that moment, so it sits under the gold counter at every screen size;
// the flourish runs on scaled game time; after the final target was hit the total changes without
// a flourish. A flourish still running at a close goes on on the hidden window; the next open
// stops it and resets the display before the open animation, so no value of the last level shows.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiEvent.h"
#include "frame/Payload.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class BattleWindow : public BaseWindowWrapper<BattleWindow> {
public:
    DECLARE_WINDOW(BattleWindow)

    /// How far (local units of the text's parent) the flourish rises over its second.
    static constexpr float GOLD_MOVE_RISE = 90.0f;
    static constexpr float GOLD_MOVE_TIME = 1.0f;

    engine::Ref<engine::Image> imgProgress;
    engine::Ref<engine::Text> txtGold;
    engine::Ref<engine::Text> txtGoldMove;
    engine::Ref<engine::Text> txtProgress;  // from the template field "txtProgress" (unused)
    engine::Vec3 txtGoldStartPos{0, 0, 0};
    engine::Color startColor;
    engine::Color targetColor;
    engine::Tween posTweener;
    engine::Tween colorTweener;
    engine::Ref<engine::GameObject> txtComplete;  // from the template field "txtComplete" (unused)
    engine::Ref<engine::Text> txtLevel;

    engine::Ref<engine::Button> btnPause;
    /// The flourish's place relative to its anchors, as the template sets it (screen-independent).
    engine::Vec2 goldMoveAnchored{0, 0};

    void InitCtrl() override;
    /// Resets the display (gold 0, no flourish, empty bar, the level number).
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnAddWindowGold(const Payload& objs);
    void OnProgressChange(const Payload& objs);
    /// Opens the pause window.
    void OnBtnPauseClick();
    /// Restarts the flourish.
    void AddGoldAnim();

    /// Reads the optional "txtProgress" and "txtComplete" object references.
    void LoadFields(const engine::TemplateFields& fields) override;

private:
    /// Puts the flourish text at its start place on the current canvas (txtGoldStartPos).
    void PlaceGoldMoveAtStart();

    engine::ListenerId m_pauseListener = 0;
};
