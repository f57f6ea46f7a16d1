/*
 * Plays music and one-shot sounds through two audio sources that Start creates and then sets to
 * the volume the music switch allows. Names become clips through LocalAssetMgr; music replaces the
 * clip of its channel, while a sound must first pass the per-name cooldown kept in playRecord. The
 * static Try calls forward to an existing manager and otherwise drop the request.
 */
#include "util/SoundMgr.h"

#include "data/LocalAssetMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "progress/SettingsMgr.h"

REGISTER_COMPONENT(SoundMgr);

namespace {
// Game time is a double that grows by float-rounded frame steps; without a little slack a call
// exactly one cooldown later could read as a hair too early.
constexpr double kCooldownSlack = 1e-6;
}  // namespace

engine::AudioSource* SoundMgr::MakeChannel(const char* name, bool loop) {
    engine::GameObject* go = engine::GameObject::Create(name, transform());
    go->transform()->SetLocalPosition(engine::Vec3(0.0f));
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(loop);
    return source;
}

void SoundMgr::Start() {
    // A channel that is already set is kept, so no second source is made for it.
    if (!bgSource) bgSource = MakeChannel("musicBg", true);
    if (!soundSource) soundSource = MakeChannel("soundGo", false);
    ApplySettings();
}

void SoundMgr::PlayMusic(const std::string& _name) {
    engine::AudioSource* bg = bgSource.Get();
    if (!bg) return;
    auto clip = LocalAssetMgr::Instance().Load_Music(_name);
    if (!clip) return;
    bg->SetClip(std::move(clip));
    bg->Play();
}

float SoundMgr::GetMusicLength() const {
    const engine::AudioSource* bg = bgSource.Get();
    // Start gives the channel no clip, so the clip is tested as well as the source.
    return bg && bg->Clip() ? bg->Clip()->Length() : 0.0f;
}

void SoundMgr::PlaySound(const std::string& _name) {
    const double now = engine::Time::TimeSinceStart();
    auto it = playRecord.find(_name);
    if (it != playRecord.end()) {
        // With a last play at 2.0 and playCD 0.1, a call at 2.05 returns here and leaves the
        // record at 2.0, so a call at 2.1 plays.
        if (now - it->second + kCooldownSlack < playCD) return;
        it->second = now;
    } else {
        playRecord.emplace(_name, now);
    }
    engine::AudioSource* channel = soundSource.Get();
    if (!channel) return;
    auto clip = LocalAssetMgr::Instance().Load_Music(_name);
    if (!clip) return;
    channel->PlayOneShot(std::move(clip));
}

void SoundMgr::SetMusicVol(float vol, bool close) {
    if (engine::AudioSource* bg = bgSource.Get()) bg->SetVolume(close ? 0.0f : vol);
}

void SoundMgr::SetSoundVo(float vol, bool close) {
    if (engine::AudioSource* channel = soundSource.Get()) channel->SetVolume(close ? 0.0f : vol);
}

void SoundMgr::ApplySettings() {
    // The setters take a close flag, the inverse of the switch; this one switch silences one-shots
    // as well as music.
    const bool off = !SettingsMgr::Instance().OpenMusic();
    SetMusicVol(1.0f, off);
    SetSoundVo(1.0f, off);
}

void SoundMgr::TryPlaySound(const std::string& _name) {
    if (SoundMgr* mgr = ExistingInstance()) mgr->PlaySound(_name);
}

void SoundMgr::TryPlayMusic(const std::string& _name) {
    if (SoundMgr* mgr = ExistingInstance()) mgr->PlayMusic(_name);
}
