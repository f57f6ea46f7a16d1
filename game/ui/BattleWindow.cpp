#include "ui/BattleWindow.h"

#include <string>

#include "engine/assets/TemplateFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/Send.h"
#include "play/level/LevelMgr.h"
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
    if (txtGoldMove) txtGoldStartPos = txtGoldMove->transform()->LocalPosition();
    txtLevel = Util::GetChildControl<engine::Text>(gameObject(), "UIbj/Progress/Image/txtLevel");
    if (txtGoldMove) startColor = txtGoldMove->Color();
    targetColor = engine::Color(startColor.r, startColor.g, startColor.b, 0);
}

void BattleWindow::OnOpen() {
    if (txtGold) txtGold->SetText("0");
    // A flourish left running by the last close would paint over the reset.
    posTweener.Kill();
    colorTweener.Kill();
    if (txtGoldMove) {
        txtGoldMove->transform()->SetLocalPosition(txtGoldStartPos);
        txtGoldMove->SetColor(targetColor);
    }
    if (imgProgress) imgProgress->SetFillAmount(0);
    if (txtLevel) txtLevel->SetText(std::to_string(LevelMgr::Instance().LogLevel()));
}

void BattleWindow::InitMsg() {
    Send::RegisterMsg(SendType::AddWindowGold, BroadcastCallBack(this, &BattleWindow::OnAddWindowGold));
    Send::RegisterMsg(SendType::ProgressChange, BroadcastCallBack(this, &BattleWindow::OnProgressChange));
}

void BattleWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::AddWindowGold, BroadcastCallBack(this, &BattleWindow::OnAddWindowGold));
    Send::UnregisterMsg(SendType::ProgressChange, BroadcastCallBack(this, &BattleWindow::OnProgressChange));
}

void BattleWindow::OnAddWindowGold(const Payload& objs) {
    const int gold = PayloadAt<int>(objs, 0);
    if (txtGold) txtGold->SetText(std::to_string(gold));
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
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
    tr->SetLocalPosition(txtGoldStartPos);
    text->SetColor(startColor);
    // The flourish rises straight up from its own start place, in its parent's local space.
    const engine::Vec3 target = txtGoldStartPos + engine::Vec3(0, GOLD_MOVE_RISE, 0);
    posTweener = engine::Tween::LocalMove(tr, target, GOLD_MOVE_TIME);
    colorTweener = engine::Tween::Color(text, targetColor, GOLD_MOVE_TIME);
}
