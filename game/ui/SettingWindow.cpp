/*
 * Flips two stored settings from button clicks and redraws both switches from the settings
 * themselves. InitCtrl looks up the controls the other methods use, OnPreOpen draws the current
 * state, and InitMsg and ClearMsg attach and detach the click listeners. The window keeps no copy
 * of a setting: a click reads, inverts and writes the value in SettingsMgr before ShowSwitches
 * reads it back.
 */
#include "ui/SettingWindow.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/SettingsMgr.h"
#include "util/SoundMgr.h"
#include "util/Util.h"

REGISTER_COMPONENT(SettingWindow);

namespace {
const engine::Color kOnColor(0.2f, 0.72f, 0.32f, 1.0f);
const engine::Color kOffColor(0.42f, 0.45f, 0.56f, 1.0f);

// Text and button are handled apart, so a missing one doesn't stop the other from being updated;
// the colour goes to the Image on the button's own object.
void ShowSwitch(engine::Button* button, engine::Text* text, bool on) {
    if (text) text->SetText(on ? SettingWindow::SWITCH_ON : SettingWindow::SWITCH_OFF);
    if (auto* face = button ? button->gameObject()->GetComponent<engine::Image>() : nullptr)
        face->SetColor(on ? kOnColor : kOffColor);
}
}  // namespace

void SettingWindow::InitCtrl() {
    btnMusic = Util::GetChildControl<engine::Button>(gameObject(), "Root/music/btnMusic");
    btnVibrate = Util::GetChildControl<engine::Button>(gameObject(), "Root/vibrate/btnVibrate");
    txtMusic = Util::GetChildControl<engine::Text>(gameObject(), "Root/music/btnMusic/txtState");
    txtVibrate = Util::GetChildControl<engine::Text>(gameObject(), "Root/vibrate/btnVibrate/txtState");
}

void SettingWindow::OnPreOpen() {
    ShowSwitches();
}

void SettingWindow::InitMsg() {
    if (btnMusic) {
        // Zero means no id yet. The id is made once and kept, so ClearMsg can name the listener
        // added here when it removes it.
        if (!m_musicListener) m_musicListener = engine::NewListenerId();
        btnMusic->onClick.AddListener(m_musicListener, [this] { OnMusicClick(); });
    }
    if (btnVibrate) {
        if (!m_vibrateListener) m_vibrateListener = engine::NewListenerId();
        btnVibrate->onClick.AddListener(m_vibrateListener, [this] { OnVibrateClick(); });
    }
}

void SettingWindow::ClearMsg() {
    if (btnMusic) btnMusic->onClick.RemoveListener(m_musicListener);
    if (btnVibrate) btnVibrate->onClick.RemoveListener(m_vibrateListener);
}

void SettingWindow::OnMusicClick() {
    SettingsMgr& settings = SettingsMgr::Instance();
    settings.SetOpenMusic(!settings.OpenMusic());
    // The setting is flipped first because ApplySettings is given no value. With no SoundMgr
    // instance only the setting changes.
    if (SoundMgr* sound = SoundMgr::ExistingInstance()) sound->ApplySettings();
    ShowSwitches();
}

void SettingWindow::OnVibrateClick() {
    SettingsMgr& settings = SettingsMgr::Instance();
    settings.SetOpenVirate(!settings.OpenVirate());
    ShowSwitches();
}

void SettingWindow::ShowSwitches() {
    ShowSwitch(btnMusic.Get(), txtMusic.Get(), SettingsMgr::Instance().OpenMusic());
    ShowSwitch(btnVibrate.Get(), txtVibrate.Get(), SettingsMgr::Instance().OpenVirate());
}
