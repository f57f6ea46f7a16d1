// Audio without a sound card: the mixer's output, and audio sources whose play state runs on the
// frame clock through the silent device.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Clip(float seconds, int rate = 1000, int channels = 1, int16_t value = 16384) {
    const size_t frames = static_cast<size_t>(seconds * static_cast<float>(rate));
    return std::make_shared<AudioClip>("test", rate, channels,
                                       std::vector<int16_t>(frames * channels, value));
}

TEST(AudioMixer, MixesOverlappingVoicesAtTheirVolumes) {
    AudioMixer m(1000, 2);
    m.Play(Clip(1.0f), 1.0f, false, 1);
    m.Play(Clip(1.0f), 0.5f, false, 2);
    m.SetGroupVolume(2, 0.5f);
    std::vector<float> out(2 * 10, 0.0f);
    m.Mix(out.data(), 10);
    // 0.5 (first voice) + 0.5 * 0.5 * 0.5 (second), on both channels.
    for (float s : out)
        EXPECT_NEAR(s, 0.5f + 0.125f, 1e-4f);
    EXPECT_EQ(m.VoiceCount(), 2);
}

TEST(AudioMixer, VoicesEndOrLoopAndResampleToTheOutputRate) {
    AudioMixer m(2000, 2);  // the clips run at 1000 Hz: half a clip frame per output frame
    const auto once = m.Play(Clip(0.01f), 1.0f, false, 1);  // 10 clip frames = 20 output frames
    const auto looped = m.Play(Clip(0.01f), 1.0f, true, 2);
    std::vector<float> out(2 * 15, 0.0f);
    m.Mix(out.data(), 15);
    EXPECT_TRUE(m.IsPlaying(once));
    EXPECT_NEAR(m.Position(once), 0.0075, 1e-6);
    std::vector<float> more(2 * 10, 0.0f);
    m.Mix(more.data(), 10);
    EXPECT_FALSE(m.IsPlaying(once));
    EXPECT_TRUE(m.IsPlaying(looped));
    EXPECT_NEAR(m.Position(looped), 0.0025, 1e-6);  // 25 output frames = 12.5 clip frames, wrapped
    // The ended voice stopped adding sound after its 20 frames: only the looping one is left.
    EXPECT_NEAR(more[2 * 9], 0.5f, 1e-4f);
    m.StopGroup(2);
    EXPECT_EQ(m.VoiceCount(), 0);
    EXPECT_EQ(m.Play(nullptr, 1, false, 3), 0u);
}

// A clip that decodes only when its samples are read, as WAVE files load.
std::shared_ptr<AudioClip> WaitingClip(size_t frames, int16_t value = 16384) {
    return std::make_shared<AudioClip>("waiting", 1000, 1, frames,
                                       [=] { return std::vector<int16_t>(frames, value); });
}

TEST(AudioMixer, ClipsDecodeOnlyWhereTheyAreHeard) {
    // Counted only (the silent device): the clip runs its length and is never decoded.
    AudioMixer counted(1000, 2);
    auto clip = WaitingClip(10);
    const auto voice = counted.Play(clip, 1.0f, false, 1);
    counted.Advance(0.005);
    EXPECT_TRUE(counted.IsPlaying(voice));
    counted.Advance(0.006);
    EXPECT_FALSE(counted.IsPlaying(voice));
    EXPECT_TRUE(clip->SamplesWaiting());

    // A real output decodes as the clip starts, so that its mixing thread never does.
    AudioMixer heard(1000, 2);
    heard.SetDecodeOnPlay(true);
    heard.Play(clip, 1.0f, false, 1);
    EXPECT_FALSE(clip->SamplesWaiting());

    // Mixing a waiting clip still sounds it (decoding then).
    AudioMixer mixed(1000, 1);
    mixed.Play(WaitingClip(4), 0.5f, false, 1);
    std::vector<float> out(4, 0.0f);
    mixed.Mix(out.data(), 4);
    for (float s : out)
        EXPECT_NEAR(s, 0.25f, 1e-4f);
}

class AudioSourceTest : public EngineTest {
protected:
    AudioSource* Source() { return GameObject::Create("Speaker")->AddComponent<AudioSource>(); }
};

TEST_F(AudioSourceTest, PlayRunsTheClipsLengthOnTheFrameClock) {
    AudioSource* s = Source();
    s->SetClip(Clip(0.5f));
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    eng->RunFrames(15);  // 0.25 s
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.25f, 1e-3f);
    eng->RunFrames(16);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0);
}

TEST_F(AudioSourceTest, LoopingMusicKeepsPlayingUntilStopped) {
    AudioSource* s = Source();
    s->SetClip(Clip(0.2f));
    s->SetLoop(true);
    s->Play();
    eng->RunFrames(60);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_LT(s->Time(), 0.2f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopWithTheSource) {
    AudioSource* s = Source();
    const auto hit = Clip(0.3f);
    s->PlayOneShot(hit);
    eng->RunFrames(6);
    s->PlayOneShot(hit);
    s->PlayOneShot(Clip(1.0f), 0.5f);
    EXPECT_EQ(s->PlayingCount(), 3);
    EXPECT_FALSE(s->IsPlaying());  // one-shots are not the main clip
    eng->RunFrames(14);            // the first (0.3 s) is over
    EXPECT_EQ(s->PlayingCount(), 2);
    s->Stop();
    EXPECT_EQ(s->PlayingCount(), 0);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingASourceSilencesIt) {
    AudioSource* s = Source();
    s->SetClip(Clip(2.0f));
    s->Play();
    s->PlayOneShot(Clip(2.0f));
    s->SetEnabled(false);
    EXPECT_EQ(s->PlayingCount(), 0);
    s->SetEnabled(true);  // plays on enable: a clip is set and playOnAwake is on by default
    EXPECT_TRUE(s->IsPlaying());
    AudioMixer& mixer = AudioDevice::Current().mixer();
    const int before = mixer.VoiceCount();
    Destroy(s->gameObject());
    eng->RunFrame();  // freed at the frame's end
    EXPECT_EQ(mixer.VoiceCount(), before - 1);
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToWhatPlays) {
    AudioSource* s = Source();
    s->SetClip(Clip(1.0f));
    s->SetLoop(true);
    s->Play();
    s->SetVolume(0.25f);
    AudioMixer& mixer = AudioDevice::Current().mixer();
    std::vector<float> out(2 * 4, 0.0f);
    mixer.Mix(out.data(), 4);
    EXPECT_NEAR(out[0], 0.5f * 0.25f, 1e-3f);
    s->SetMute(true);
    std::fill(out.begin(), out.end(), 0.0f);
    mixer.Mix(out.data(), 4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_TRUE(s->IsPlaying());  // muted, not stopped
    s->SetVolume(7);
    EXPECT_EQ(s->Volume(), 1.0f);
}

TEST_F(AudioSourceTest, TemplatesNameAMissingClipWithAnError) {
    auto tpl = Template::Parse("Test/Speaker", R"({ "components": [ { "type": "AudioSource",
        "clip": "Sound/DoesNotExist", "volume": 0.5, "loop": true, "playOnAwake": false } ] })");
    ASSERT_NE(tpl, nullptr);
    GameObject* go = nullptr;
    EXPECT_LOGGED(LogLevel::Error, "Sound/DoesNotExist", go = Instantiate(*tpl));
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Clip());
    EXPECT_FLOAT_EQ(s->Volume(), 0.5f);
    EXPECT_TRUE(s->Loop());
    EXPECT_FALSE(s->PlayOnAwake());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Sound/DoesNotExist"));
    s->Play();  // no clip: nothing happens
    EXPECT_FALSE(s->IsPlaying());
}

}  // namespace

#if SLINGSLICE_HAS_DESKTOP
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/platform/sdl/SdlAudioDevice.h"

namespace {

// SDL's dummy driver calls the mixing callback on its own thread in real time, like a sound card.
TEST_F(AudioSourceTest, TheSdlDeviceMixesVoicesInItsCallback) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto device = SdlAudioDevice::Open(&error);
    unsetenv("SDL_AUDIODRIVER");
    if (!device) GTEST_SKIP() << "no SDL audio here: " << error;
    EXPECT_TRUE(device->Audible());
    AudioMixer* mixer = &device->mixer();
    AudioDevice::Install(std::move(device));
    AudioSource* s = Source();
    auto clip = WaitingClip(50);
    s->SetClip(clip);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FALSE(clip->SamplesWaiting()) << "a real output decodes as the clip starts";
    // The frame clock does not move here: only the callback can end the clip.
    for (int i = 0; i < 500 && s->IsPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(mixer->VoiceCount(), 0);
    AudioDevice::Install(nullptr);
}

}  // namespace
#endif
