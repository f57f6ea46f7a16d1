// The settings window: the music switch (music and sounds together, SettingsMgr::OpenMusic; the
// running SoundMgr follows it at once) and the vibration switch (SettingsMgr::OpenVirate). Each
// switch shows "ON" or "OFF" and flips its setting when clicked. Template
// "ui/Win_SettingWindow": "Root/music/btnMusic" and "Root/vibrate/btnVibrate" (Buttons, each with
// a "txtState" Text child). It closes on a click outside its panel.
#pragma once

#include "engine/ui/UiEvent.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
public:
    DECLARE_WINDOW(SettingWindow)

    static constexpr const char* SWITCH_ON = "ON";
    static constexpr const char* SWITCH_OFF = "OFF";

    engine::Ref<engine::Button> btnMusic;
    engine::Ref<engine::Button> btnVibrate;
    engine::Ref<engine::Text> txtMusic;
    engine::Ref<engine::Text> txtVibrate;

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnMusicClick();
    void OnVibrateClick();
    /// Shows both switches as the settings stand.
    void ShowSwitches();

private:
    engine::ListenerId m_musicListener = 0;
    engine::ListenerId m_vibrateListener = 0;
};
