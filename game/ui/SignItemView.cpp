/*
 * Binds one row object to one sign-in day and passes a claim on to SignMgr. The constructor finds
 * the controls and hooks both buttons; SetData stores the day, shows the row and calls Refresh,
 * which picks the visible control from the day's state. ClearData drops the day and hides the row,
 * after which Refresh and OnGetClick return at once. The row never changes the day's state itself:
 * it claims through SignMgr and then redraws.
 */
#include "ui/SignItemView.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/SignMgr.h"
#include "util/Util.h"

namespace {
// Row backgrounds by state: the claimable day is lit, claimed days fade back.
const engine::Color kCanSignColor(0.95f, 0.62f, 0.16f, 1.0f);
const engine::Color kSignedColor(0.18f, 0.4f, 0.26f, 1.0f);
const engine::Color kLockColor(0.2f, 0.22f, 0.3f, 1.0f);
}  // namespace

SignItemView::SignItemView(engine::GameObject* row) : signGo(row) {
    btnCanGet = Util::GetChildControl<engine::Button>(row, "btnCanGet");
    btnLock = Util::GetChildControl<engine::Button>(row, "btnLock");
    imgGet = Util::GetChildControl<engine::Image>(row, "imgGet");
    txtDay = Util::GetChildControl<engine::Text>(row, "txtDay");
    txtReward = Util::GetChildControl<engine::Text>(row, "txtReward");
    // Both callbacks hold a bare this, so their ids are kept for the destructor, which must detach
    // them before the view is gone.
    if (btnCanGet) m_getListener = btnCanGet->onClick.AddListener([this] { OnGetClick(); });
    if (btnLock) m_lockListener = btnLock->onClick.AddListener([this] { OnLockClick(); });
}

SignItemView::~SignItemView() {
    if (btnCanGet) btnCanGet->onClick.RemoveListener(m_getListener);
    if (btnLock) btnLock->onClick.RemoveListener(m_lockListener);
}

void SignItemView::SetData(std::shared_ptr<SignInfo> info) {
    // The day has to be stored before Refresh, which takes no argument and reads the member.
    signInfo = std::move(info);
    if (signGo) signGo->SetActive(true);
    Refresh();
}

void SignItemView::Refresh() {
    if (!signInfo || !signInfo->refSign) return;
    const SignState state = signInfo->signState;
    // Each control is compared with a different state, so at most one is active; setting all three
    // also hides the control of the day shown before.
    if (btnCanGet) btnCanGet->gameObject()->SetActive(state == SignState::CanSign);
    if (btnLock) btnLock->gameObject()->SetActive(state == SignState::SignLock);
    if (imgGet) imgGet->gameObject()->SetActive(state == SignState::Signed);
    if (txtReward) txtReward->SetText(std::to_string(signInfo->refSign->RewardNum));
    if (txtDay) txtDay->SetText("Day " + std::to_string(signInfo->refSign->Day));
    if (auto* bg = signGo ? signGo->GetComponent<engine::Image>() : nullptr)
        bg->SetColor(state == SignState::CanSign  ? kCanSignColor
                     : state == SignState::Signed ? kSignedColor
                                                  : kLockColor);
}

void SignItemView::ClearData() {
    signInfo.reset();
    if (signGo) signGo->SetActive(false);
}

void SignItemView::OnGetClick() {
    if (!signInfo || !signInfo->refSign) return;
    // Keep the day alive through the claim: the re-list it causes may hand this row another one.
    const std::shared_ptr<SignInfo> day = signInfo;
    SignMgr::Instance().TrySign(day->refSign->Day);
    // Runs whatever the claim's outcome, and draws the day the row holds now rather than the local
    // one; if the row was cleared meanwhile, Refresh returns early.
    Refresh();
}
