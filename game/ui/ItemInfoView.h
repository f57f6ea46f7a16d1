// The detail panel of one shop item, inside the shop window: the item's icon, description and
// unlock progress, a close button and an unlock button (shown only while the item is locked).
// A successful unlock hides the panel; a request whose condition does not hold leaves it open and
// says why: the reason text ("Own 300 gold: you have 120"), a short shake of the panel (unscaled
// time) and the "Denied" sound.
// Panel contract: "Message/info" (Text), "Message/process" (rich Text), "Button/btnOK" and
// "Button/btnUnlock" (Buttons); "Message/icon" (Image) and "Message/reason" (Text) are optional.
// The panel starts hidden; its listeners stay with it for the rest of the run.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiEvent.h"
#include "progress/ShopItemInfo.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class ItemInfoView {
public:
    explicit ItemInfoView(engine::GameObject* panel);
    ~ItemInfoView();
    ItemInfoView(const ItemInfoView&) = delete;
    ItemInfoView& operator=(const ItemInfoView&) = delete;

    engine::Ref<engine::GameObject> go;
    /// The item shown (kept after the panel hides).
    std::shared_ptr<ShopItemInfo> itemInfo;
    engine::Ref<engine::Text> txtDesc;
    engine::Ref<engine::Text> txtProgress;
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Button> btnUnLock;
    engine::Ref<engine::Image> imgIcon;
    engine::Ref<engine::Text> txtReason;

    static constexpr float SHAKE_TIME = 0.35f;
    /// Largest sideways offset of the shake (canvas units) and its number of swings.
    static constexpr float SHAKE_STRENGTH = 18.0f;
    static constexpr float SHAKE_SWINGS = 4.0f;
    static constexpr const char* SOUND_DENIED = "Denied";

    /// Shows the panel for `info`.
    void OpenInfo(std::shared_ptr<ShopItemInfo> info);
    /// Asks the item to unlock; hides the panel when that succeeded.
    void OnUnLockClick();
    void OnCloseClick();
    /// Hides the panel.
    void Hide();
    bool IsShown() const;
    /// Shakes the card sideways for SHAKE_TIME (unscaled time), fading out.
    void Shake();
    bool Shaking() const { return m_shake.IsActive(); }

private:
    engine::ListenerId m_closeListener = 0;
    engine::ListenerId m_unlockListener = 0;
    struct ShakePart {
        engine::Ref<engine::Transform> part;
        engine::Vec3 rest;
    };
    void StopShake();
    void RestoreShakeParts();

    engine::Tween m_shake;
    std::vector<ShakePart> m_shakeParts;
};
