// The in-play display: the number of the level being played, the gold collected in this level
// with a short flourish (a copy of the number that rises and fades) at every gain, and the
// progress bar of the player's run along the runway. Listens to AddWindowGold and ProgressChange
// while open.
// Template "ui/Win_BattleWindow": "UIbj/UI" (filled image, the bar), "gold/txtGold",
// "txtGoldMove", "UIbj/Progress/Image/txtLevel" (texts).
// Promises: each gain restarts the flourish from its start place and colour (a running one is
// cut off where it is); the flourish runs on scaled game time; after the final target was hit the
// total changes without a flourish. A flourish still running at a close goes on on the hidden
// window, and the next open stops it before it resets the display.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "frame/Payload.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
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

    void InitCtrl() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnAddWindowGold(const Payload& objs);
    void OnProgressChange(const Payload& objs);
    /// Restarts the flourish.
    void AddGoldAnim();

    /// Reads the optional "txtProgress" and "txtComplete" object references.
    void LoadFields(const engine::TemplateFields& fields) override;
};
