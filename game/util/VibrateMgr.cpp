/*
 * Reads the switch on every call, so a changed setting counts from the next buzz.
 */
#include "util/VibrateMgr.h"

#include "engine/platform/Vibration.h"
#include "progress/SettingsMgr.h"

void VibrateMgr::TryVibrate(int milliseconds) {
    if (!SettingsMgr::Instance().OpenVirate()) return;
    engine::Vibration::Vibrate(milliseconds);
}
