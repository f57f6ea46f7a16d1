/*
 * Shows level number, gold and run progress during play. InitCtrl finds the controls and remembers
 * the flourish's anchored place and colours, which OnPreOpen and AddGoldAnim use to reset it.
 * While the window is open, messages bring in new gold and progress values, and the pause button
 * leads to PauseWindow. Controls are checked before use, so a template may lack some of them.
 */
#include "ui/BattleWindow.h"

#include <string>

#include "engine/assets/TemplateFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/Send.h"
#include "play/level/LevelMgr.h"
#include "ui/PauseWindow.h"
#include "util/Util.h"

REGISTER_COMPONENT(BattleWindow);

void BattleWindow::LoadFields(const engine::TemplateFields& fields) {
    if (fields.Has("txtProgress")) txtProgress = fields.GetComponentRef<engine::Text>("txtProgress");
    if (fields.Has("txtComplete")) txtComplete = fields.GetObject("txtComplete");
}

void BattleWindow::InitCtrl() {
    imgProgress = Util::GetChildControl<engine::Image>(gameObject(), "UIbj/UI");
    txtGold = Util::GetChildControl<engine::Text>(gameObject(), "gold/txtGold");
    txtGoldMove = Util::GetChildControl<engine::Text>(gameObject(), "txtGoldMove");
    if (txtGoldMove) {
        txtGoldStartPos = txtGoldMove->transform()->LocalPosition();
        // Read before the window is on its canvas: only the anchored place is the same on every
        // screen; the local position follows from it once the canvas is known.
        if (auto* rt = txtGoldMove->gameObject()->GetComponent<engine::RectTransform>())
            goldMoveAnchored = rt->AnchoredPosition();
    }
    btnPause = Util::GetChildControl<engine::Button>(gameObject(), "btnPause");
    txtLevel = Util::GetChildControl<engine::Text>(gameObject(), "UIbj/Progress/Image/txtLevel");
    if (txtGoldMove) startColor = txtGoldMove->Color();
    // Same colour with alpha 0: both the end of the fade and the hidden state between gains.
    targetColor = engine::Color(startColor.r, startColor.g, startColor.b, 0);
}

// Order matters: the anchored place is set, the layout applied, and only then is the local
// position read, because the tween works in local space and needs the value for the current
// canvas.
void BattleWindow::PlaceGoldMoveAtStart() {
    if (!txtGoldMove) return;
    if (auto* rt = txtGoldMove->gameObject()->GetComponent<engine::RectTransform>()) {
        rt->SetAnchoredPosition(goldMoveAnchored);
        rt->ApplyLayout();
    }
    txtGoldStartPos = txtGoldMove->transform()->LocalPosition();
}

void BattleWindow::OnPreOpen() {
    if (txtGold) txtGold->SetText("0");
    // A flourish left running by the last close would paint over the reset.
    posTweener.Kill();
    colorTweener.Kill();
    if (txtGoldMove) {
        // Must follow the kills above, or a running tween could move the text away again.
        PlaceGoldMoveAtStart();
        txtGoldMove->SetColor(targetColor);
    }
    if (imgProgress) imgProgress->SetFillAmount(0);
    if (txtLevel) txtLevel->SetText(std::to_string(LevelMgr::Instance().LogLevel()));
}

void BattleWindow::InitMsg() {
    Send::RegisterMsg(SendType::AddWindowGold, BroadcastCallBack(this, &BattleWindow::OnAddWindowGold));
    Send::RegisterMsg(SendType::ProgressChange, BroadcastCallBack(this, &BattleWindow::OnProgressChange));
    if (btnPause) {
        // The id is made once and reused for every open, so ClearMsg removes exactly this listener
        // and leaves others on the button alone.
        if (!m_pauseListener) m_pauseListener = engine::NewListenerId();
        btnPause->onClick.AddListener(m_pauseListener, [this] { OnBtnPauseClick(); });
    }
}

void BattleWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::AddWindowGold, BroadcastCallBack(this, &BattleWindow::OnAddWindowGold));
    Send::UnregisterMsg(SendType::ProgressChange, BroadcastCallBack(this, &BattleWindow::OnProgressChange));
    if (btnPause) btnPause->onClick.RemoveListener(m_pauseListener);
}

void BattleWindow::OnBtnPauseClick() {
    PauseWindow::PauseBattle();
}

void BattleWindow::OnAddWindowGold(const Payload& objs) {
    const int gold = PayloadAt<int>(objs, 0);
    // The message carries the total to show, not the amount gained, so it replaces the text.
    if (txtGold) txtGold->SetText(std::to_string(gold));
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    // With no current level the flourish still plays; only a level that is over suppresses it.
    if (!level || !level->IsOver()) AddGoldAnim();
}

void BattleWindow::OnProgressChange(const Payload& objs) {
    const float progress = PayloadAt<float>(objs, 0);
    if (imgProgress) imgProgress->SetFillAmount(progress);
}

void BattleWindow::AddGoldAnim() {
    posTweener.Kill();
    colorTweener.Kill();
    engine::Text* text = txtGoldMove.Get();
    if (!text) return;
    engine::Transform* tr = text->transform();
    // Also renews txtGoldStartPos, which the target below is built on. Starting from the current
    // position instead would make quick gains climb ever higher.
    PlaceGoldMoveAtStart();
    text->SetColor(startColor);
    // The flourish rises straight up from its own start place, in its parent's local space.
    const engine::Vec3 target = txtGoldStartPos + engine::Vec3(0, GOLD_MOVE_RISE, 0);
    // With a start height of 40 the text ends at 130 after one second, fully faded by the tween
    // below.
    posTweener = engine::Tween::LocalMove(tr, target, GOLD_MOVE_TIME);
    colorTweener = engine::Tween::Color(text, targetColor, GOLD_MOVE_TIME);
}
