// The game's audio player: one looping music channel and one channel for overlapping one-shot
// sounds, on two child objects of the manager ("musicBg" and "soundGo") made on its first frame.
// It sits on the launch object and lives for the whole run.
//
// Promises:
// - A sound name played again less than `playCD` (0.1 s of game time, which follows the global
//   time scale) after it last played is suppressed; the suppressed call does not restart the wait.
// - A clip name without a resource plays nothing (the asset loader logs it); PlayMusic with such a
//   name keeps the music that plays now.
// - Calls made before the first frame find no channels and do nothing.
// - Both channels follow the player's music switch (SettingsMgr::OpenMusic) from the first frame
//   on; ApplySettings re-reads it after the switch changed.
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "frame/SceneSingleton.h"

class SoundMgr : public SceneSingleton<SoundMgr> {
public:
    DECLARE_COMPONENT(SoundMgr)
    static const char* ClassName() { return "SoundMgr"; }

    // Clip names of the game's sounds (resources "Sound/" + name).
    static constexpr const char* SOUND_THROW = "Throw";
    static constexpr const char* SOUND_SLICE = "Slice";
    static constexpr const char* SOUND_BRICK_WALL = "BrickWall";
    static constexpr const char* SOUND_FINAL_WALL = "FinalWall";
    static constexpr const char* SOUND_TARGET = "TargetHit";
    static constexpr const char* SOUND_WIN = "Win";
    static constexpr const char* SOUND_LOSE = "Lose";
    static constexpr const char* MUSIC_MAIN = "Music";

    /// One-shot channel (on "soundGo"); empty before the first frame.
    engine::Ref<engine::AudioSource> soundSource;
    /// Music channel (on "musicBg", looping); empty before the first frame.
    engine::Ref<engine::AudioSource> bgSource;
    /// Game time (scaled seconds since start) at which each sound name last played.
    std::map<std::string, double> playRecord;
    /// Cooldown per sound name, in seconds of game time.
    float playCD = 0.1f;

    /// Makes the two channels and applies the music switch.
    void Start() override;

    /// Plays clip `_name` on the music channel, replacing what plays there.
    void PlayMusic(const std::string& _name);
    /// Length in seconds of the music channel's clip (0 without one).
    float GetMusicLength() const;
    /// Plays clip `_name` once over the other one-shots, unless that name played less than
    /// `playCD` ago.
    void PlaySound(const std::string& _name);
    /// Music volume: 0 when `close`, else `vol`.
    void SetMusicVol(float vol, bool close);
    /// One-shot volume: 0 when `close`, else `vol`.
    void SetSoundVo(float vol, bool close);
    /// Both channels at full volume, or silent when the music switch is off.
    void ApplySettings();

    /// PlaySound / PlayMusic on the sound manager of the run when there is one; nothing otherwise
    /// (code that runs without a launch object, as in tests, creates no manager this way).
    static void TryPlaySound(const std::string& _name);
    static void TryPlayMusic(const std::string& _name);

private:
    engine::AudioSource* MakeChannel(const char* name, bool loop);
};
