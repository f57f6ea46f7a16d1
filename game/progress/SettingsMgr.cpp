/*
 * Passes both switches straight to LocalSave, one key each; with no copy in memory there is
 * nothing to keep in step.
 */
#include "progress/SettingsMgr.h"

#include "data/LocalSave.h"

bool SettingsMgr::OpenMusic() const {
    return LocalSave::GetBool(MUSIC_KEY, true);
}
void SettingsMgr::SetOpenMusic(bool value) {
    LocalSave::SetBool(MUSIC_KEY, value);
}
bool SettingsMgr::OpenVirate() const {
    return LocalSave::GetBool(VIRATE_KEY, true);
}
void SettingsMgr::SetOpenVirate(bool value) {
    LocalSave::SetBool(VIRATE_KEY, value);
}
