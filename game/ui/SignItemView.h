// One row of the sign-in window: a plain object wrapping a row object copied from the window's
// hidden row. It shows "Day <n>", the day's reward and exactly one of three controls by the
// day's state: the claim button (CanSign), the lock button (SignLock) or the claimed mark
// (Signed). The claim button claims the day through SignMgr; the lock button does nothing.
// Row object contract: "btnCanGet", "btnLock" (Buttons), "imgGet" (Image), "txtDay",
// "txtReward" (Texts). The listeners stay with the row for the rest of the run.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "progress/SignInfo.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class SignItemView {
public:
    explicit SignItemView(engine::GameObject* row);
    ~SignItemView();
    SignItemView(const SignItemView&) = delete;
    SignItemView& operator=(const SignItemView&) = delete;

    engine::Ref<engine::GameObject> signGo;
    /// The day shown; null while the row is unused.
    std::shared_ptr<SignInfo> signInfo;
    engine::Ref<engine::Image> imgGet;
    engine::Ref<engine::Button> btnCanGet;
    engine::Ref<engine::Button> btnLock;
    engine::Ref<engine::Text> txtDay;
    engine::Ref<engine::Text> txtReward;

    /// Shows the row for `info` and refreshes it.
    void SetData(std::shared_ptr<SignInfo> info);
    /// Shows the control of the day's state and the day's texts.
    void Refresh();
    /// Forgets the day and hides the row.
    void ClearData();
    /// Claims the row's day (SignMgr::TrySign), then refreshes the row.
    void OnGetClick();
    void OnLockClick() {}

private:
    engine::ListenerId m_getListener = 0;
    engine::ListenerId m_lockListener = 0;
};
