// The music and vibration switches. They are not held in memory: every read and write goes to the
// store (absent switches read as on). Changing a switch sends no message.
#pragma once

#include <string>

#include "frame/Singleton.h"

class SettingsMgr : public Singleton<SettingsMgr> {
public:
    const std::string MUSIC_KEY = "OpenMusic";
    const std::string VIRATE_KEY = "OpenVirate";

    void Init() {}
    void Clear() {}

    bool OpenMusic() const;
    void SetOpenMusic(bool value);
    bool OpenVirate() const;
    void SetOpenVirate(bool value);

private:
    friend class Singleton<SettingsMgr>;
    SettingsMgr() = default;
};
