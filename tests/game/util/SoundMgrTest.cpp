// The sound manager: its two channels, the per-name cooldown on game time, volumes and the music
// switch, unknown clips, the game's committed clips, the settings window's switches, and the game's
// sounds at their moments (throw, contacts, game over, music from start-up).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "data/LocalAssetMgr.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "frame/GameStateMgr.h"
#include "frame/Launch.h"
#include "game/play/knife/KnifeWorld.h"
#include "game/ui/WindowFixture.h"
#include "progress/SettingsMgr.h"
#include "support/ExpectLog.h"
#include "support/GameFixture.h"
#include "ui/MainWindow.h"
#include "ui/SettingWindow.h"
#include "util/SoundMgr.h"

using engine::LogLevel;

// Tests the manager without the rest of the game. Time advances by frames of 1/60 s, so three
// frames are 0.05 s, still within a name's cooldown, and six are 0.1 s, when the name may sound
// again.
class SoundMgrTest : public GameTest {
protected:
    /// The manager on a launch-like object, after its first frame.
    SoundMgr* Started() {
        // The channels are made in the manager's first frame, so that frame is run here and tests
        // can use bgSource and soundSource at once.
        SoundMgr* mgr = engine::GameObject::Create("Launch")->AddComponent<SoundMgr>();
        eng->RunFrame();
        return mgr;
    }
    // Counts the one-shots sounding now, not the calls made so far, so tests read it shortly after
    // playing.
    static int OneShots(SoundMgr* mgr) { return mgr->soundSource->PlayingCount(); }
};

TEST_F(SoundMgrTest, TheFirstFrameMakesAMusicAndASoundChannelUnderTheManager) {
    SoundMgr* mgr = engine::GameObject::Create("Launch")->AddComponent<SoundMgr>();
    // The manager is registered as soon as it is added, a frame before its channels exist. Callers
    // can therefore reach it in that gap, which is why the calls below must cope with missing
    // channels.
    EXPECT_EQ(SoundMgr::Instance(), mgr);
    // Before the first frame there is nothing to play on; calls do nothing.
    mgr->PlaySound(SoundMgr::SOUND_SLICE);
    mgr->PlayMusic(SoundMgr::MUSIC_MAIN);
    EXPECT_FALSE(mgr->soundSource);
    EXPECT_FALSE(mgr->bgSource);
    EXPECT_EQ(mgr->GetMusicLength(), 0.0f);

    eng->RunFrame();
    ASSERT_TRUE(mgr->bgSource);
    ASSERT_TRUE(mgr->soundSource);
    engine::Transform* music = mgr->transform()->Find("musicBg");
    engine::Transform* sound = mgr->transform()->Find("soundGo");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    // Each channel sits on a child object of its own, so its volume and looping are set apart from
    // the other's.
    EXPECT_EQ(mgr->bgSource->gameObject(), music->gameObject());
    EXPECT_EQ(mgr->soundSource->gameObject(), sound->gameObject());
    EXPECT_EQ(music->LocalPosition(), engine::Vec3(0.0f));
    EXPECT_TRUE(mgr->bgSource->Loop());
    EXPECT_FALSE(mgr->soundSource->Loop());
    // The calls made before the first frame were dropped, not queued: nothing starts to play once
    // the channels exist.
    EXPECT_FALSE(mgr->bgSource->IsPlaying());
    EXPECT_EQ(OneShots(mgr), 0);
}

TEST_F(SoundMgrTest, ANameRepeatedWithinTheCooldownPlaysOnceOtherNamesOverlap) {
    SoundMgr* mgr = Started();
    mgr->PlaySound(SoundMgr::SOUND_SLICE);
    EXPECT_EQ(OneShots(mgr), 1);
    eng->RunFrames(3);  // 0.05 s
    mgr->PlaySound(SoundMgr::SOUND_SLICE);
    EXPECT_EQ(OneShots(mgr), 1);
    // A different name at the same moment plays over it.
    mgr->PlaySound(SoundMgr::SOUND_THROW);
    EXPECT_EQ(OneShots(mgr), 2);
    // 0.1 s after the first call: the suppressed call did not restart the wait.
    eng->RunFrames(3);
    mgr->PlaySound(SoundMgr::SOUND_SLICE);
    // Two slices 0.1 s apart and one throw, all still sounding.
    EXPECT_EQ(OneShots(mgr), 3);
    mgr->PlaySound(SoundMgr::SOUND_SLICE);
    EXPECT_EQ(OneShots(mgr), 3);
    // The record holds one time per name and not one per call: five calls, two names.
    EXPECT_EQ(mgr->playRecord.size(), 2u);
}

TEST_F(SoundMgrTest, TheCooldownRunsOnScaledGameTime) {
    SoundMgr* mgr = Started();
    engine::Time::SetTimeScale(0.5f);
    mgr->PlaySound(SoundMgr::SOUND_BRICK_WALL);
    eng->RunFrames(6);  // 0.1 s of real time is 0.05 s of game time
    mgr->PlaySound(SoundMgr::SOUND_BRICK_WALL);
    EXPECT_EQ(OneShots(mgr), 1);
    // Together with the first six frames this makes 0.1 s of game time, so the same name is let
    // through again.
    eng->RunFrames(6);
    mgr->PlaySound(SoundMgr::SOUND_BRICK_WALL);
    EXPECT_EQ(OneShots(mgr), 2);
}

TEST_F(SoundMgrTest, VolumesCloseToZeroOrTakeTheValue) {
    SoundMgr* mgr = Started();
    EXPECT_FLOAT_EQ(mgr->bgSource->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(mgr->soundSource->Volume(), 1.0f);
    // The second argument closes the channel: while it is true the volume is 0 whatever value is
    // given, and with false the given 0.8 counts.
    mgr->SetMusicVol(0.8f, true);
    EXPECT_FLOAT_EQ(mgr->bgSource->Volume(), 0.0f);
    mgr->SetMusicVol(0.8f, false);
    EXPECT_FLOAT_EQ(mgr->bgSource->Volume(), 0.8f);
    mgr->SetSoundVo(0.3f, true);
    EXPECT_FLOAT_EQ(mgr->soundSource->Volume(), 0.0f);
    mgr->SetSoundVo(0.3f, false);
    EXPECT_FLOAT_EQ(mgr->soundSource->Volume(), 0.3f);
    // Changing the sound volume must leave the music at the 0.8 set before.
    EXPECT_FLOAT_EQ(mgr->bgSource->Volume(), 0.8f);
}

TEST_F(SoundMgrTest, BothChannelsFollowTheMusicSwitch) {
    // Turned off before the manager starts, so the new channels must take the stored setting on
    // their own. The switch is named for music but silences the one-shots too.
    SettingsMgr::Instance().SetOpenMusic(false);
    SoundMgr* mgr = Started();
    EXPECT_FLOAT_EQ(mgr->bgSource->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(mgr->soundSource->Volume(), 0.0f);
    SettingsMgr::Instance().SetOpenMusic(true);
    mgr->ApplySettings();
    EXPECT_FLOAT_EQ(mgr->bgSource->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(mgr->soundSource->Volume(), 1.0f);
}

TEST_F(SoundMgrTest, MusicLoopsAndAnUnknownNameKeepsIt) {
    SoundMgr* mgr = Started();
    mgr->PlayMusic(SoundMgr::MUSIC_MAIN);
    ASSERT_TRUE(mgr->bgSource->IsPlaying());
    const float length = mgr->GetMusicLength();
    EXPECT_GT(length, 2.0f);
    // At 60 frames a second this runs half a second beyond the end: a clip of 8 s would take 480 +
    // 30 = 510 frames. Music that did not loop would have stopped by then.
    eng->RunFrames(static_cast<int>(length * 60.0f) + 30);  // past the clip's end: it loops
    EXPECT_TRUE(mgr->bgSource->IsPlaying());

    // Names are looked up under Sound/. When nothing is found, the current clip plays on and its
    // length is still the one reported.
    EXPECT_LOGGED(LogLevel::Error, "Failed Load_Music from Sound/NoSuchTune", mgr->PlayMusic("NoSuchTune"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed Load_Music from Sound/NoSuchTune"));
    EXPECT_TRUE(mgr->bgSource->IsPlaying());
    // Compares pointers, which relies on the loader handing out one shared clip for a path.
    EXPECT_EQ(mgr->bgSource->Clip().get(), engine::Resources::LoadClip("Sound/Music").get());
    EXPECT_FLOAT_EQ(mgr->GetMusicLength(), length);

    // An unknown one-shot plays nothing (but counts for its cooldown, as any call that passed it).
    EXPECT_LOGGED(LogLevel::Error, "Failed Load_Music from Sound/NoSuchBang", mgr->PlaySound("NoSuchBang"));
    EXPECT_EQ(OneShots(mgr), 0);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed Load_Music from Sound/NoSuchBang"));
}

TEST_F(SoundMgrTest, TheStaticShortcutsNeverCreateAManager) {
    // An object made behind the caller's back would show up as one more root of the scene.
    const size_t roots = scene().Roots().size();
    SoundMgr::TryPlaySound(SoundMgr::SOUND_WIN);
    SoundMgr::TryPlayMusic(SoundMgr::MUSIC_MAIN);
    EXPECT_EQ(scene().Roots().size(), roots);
    EXPECT_EQ(SoundMgr::ExistingInstance(), nullptr);

    // With a manager present, the same two calls reach its channels.
    SoundMgr* mgr = Started();
    SoundMgr::TryPlaySound(SoundMgr::SOUND_WIN);
    SoundMgr::TryPlayMusic(SoundMgr::MUSIC_MAIN);
    EXPECT_EQ(OneShots(mgr), 1);
    EXPECT_TRUE(mgr->bgSource->IsPlaying());
}

TEST_F(SoundMgrTest, TheGamesClipsAreSmallMonoClipsAndTheMusicWrapsWithoutAJump) {
    // The upper limit on length differs from clip to clip, while the lower limit, sample rate and
    // loudness limits are the same for the whole table.
    struct Expect {
        const char* name;
        float maxSeconds;
    };
    const Expect clips[] = {
        {SoundMgr::SOUND_THROW, 1.0f},      {SoundMgr::SOUND_SLICE, 1.0f},
        {SoundMgr::SOUND_BRICK_WALL, 1.5f}, {SoundMgr::SOUND_FINAL_WALL, 2.0f},
        {SoundMgr::SOUND_TARGET, 1.5f},     {SoundMgr::SOUND_WIN, 2.0f},
        {SoundMgr::SOUND_LOSE, 2.0f},       {SoundMgr::MUSIC_MAIN, 12.0f},
    };
    for (const Expect& e : clips) {
        auto clip = LocalAssetMgr::Instance().Load_Music(e.name);
        ASSERT_TRUE(clip) << e.name;
        EXPECT_EQ(clip->SampleRate(), 22050) << e.name;
        EXPECT_EQ(clip->Channels(), 1) << e.name;
        EXPECT_GT(clip->Length(), 0.2f) << e.name;
        EXPECT_LE(clip->Length(), e.maxSeconds) << e.name;
        // The loudest sample of either sign. Samples are widened to int before the sign is
        // dropped, because -32768 has no positive counterpart in 16 bits.
        int peak = 0;
        for (int16_t s : clip->Samples())
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Full scale for 16-bit samples is 32767. The peak must pass 8000, about a quarter of
        // that, and stay below the top, where a wave would be cut flat.
        EXPECT_GT(peak, 8000) << e.name << " is nearly silent";
        EXPECT_LT(peak, 32767) << e.name << " clips";
    }
    // The step from the music's last sample back to its first is no bigger than the steps inside.
    auto music = LocalAssetMgr::Instance().Load_Music(SoundMgr::MUSIC_MAIN);
    const auto& s = music->Samples();
    int largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // The limit is a quarter of the largest step inside: if that is 4000, the wrap may jump by
    // 1000 at most. A larger jump could be heard as a click each time the music repeats.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep / 4);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

// ---- the settings window's switches, reached from the main window -------------------------------

class SettingSwitchesTest : public WindowTest {};

TEST_F(SettingSwitchesTest, TheMusicSwitchSilencesBothChannelsAndTheVibrationSwitchFlips) {
    // No frame is run here. The manager gets its channels during the first RunSeconds below,
    // before the switches are clicked.
    SoundMgr* mgr = engine::GameObject::Create("Launch")->AddComponent<SoundMgr>();
    CopyFolder("Atlas");
    WindowMgr::Instance().OpenWindow<MainWindow>();
    // Gives the window time to open before its button is clicked.
    RunSeconds(0.4);
    ASSERT_TRUE(ui->ClickButton("Win_MainWindow/Root/btnSetting"));
    RunSeconds(0.4);
    SettingWindow* win = SettingWindow::Instance();
    ASSERT_TRUE(win && win->hasOpen);
    EXPECT_EQ(win->txtMusic->GetText(), "ON");
    EXPECT_EQ(win->txtVibrate->GetText(), "ON");

    ASSERT_TRUE(ui->ClickButton("Win_SettingWindow/Root/music/btnMusic"));
    EXPECT_FALSE(SettingsMgr::Instance().OpenMusic());
    EXPECT_EQ(win->txtMusic->GetText(), "OFF");
    EXPECT_FLOAT_EQ(mgr->bgSource->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(mgr->soundSource->Volume(), 0.0f);
    ASSERT_TRUE(ui->ClickButton("Win_SettingWindow/Root/vibrate/btnVibrate"));
    EXPECT_FALSE(SettingsMgr::Instance().OpenVirate());
    EXPECT_EQ(win->txtVibrate->GetText(), "OFF");

    // Reopened, the switches read the stored settings; music back on restores both channels.
    WindowMgr::Instance().CloseWindow<SettingWindow>();
    RunSeconds(0.4);
    WindowMgr::Instance().OpenWindow<SettingWindow>();
    RunSeconds(0.4);
    // The pointer taken before the close is used again, so closing must keep the window object for
    // the next opening and not destroy it.
    EXPECT_EQ(win->txtMusic->GetText(), "OFF");
    // Opening a second time must not add a second listener. With two, one click would flip the
    // switch twice and leave it as it was.
    EXPECT_EQ(win->btnMusic->onClick.ListenerCount(), 1);
    ASSERT_TRUE(ui->ClickButton("Win_SettingWindow/Root/music/btnMusic"));
    EXPECT_FLOAT_EQ(mgr->bgSource->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(mgr->soundSource->Volume(), 1.0f);
    EXPECT_EQ(win->txtMusic->GetText(), "ON");
}

// ---- the game's sounds at their moments: the knife's throw and contacts -------------------------

class GameSoundsTest : public KnifeWorld {
protected:
    // The knife's world is built first. The manager then gets one frame to make its channels,
    // since a sound asked for earlier would be dropped.
    void SetUp() override {
        KnifeWorld::SetUp();
        mgr = engine::GameObject::Create("Launch")->AddComponent<SoundMgr>();
        eng->RunFrame();
    }
    // A name enters the record when a call gets past the cooldown and stays there after the clip
    // ends. This therefore tells whether the sound was asked for at some point in the test, not
    // whether it can be heard now.
    bool Played(const char* name) const { return mgr->playRecord.count(name) != 0; }
    // Reports a contact straight to the knife, as if its slicer had touched the object at that
    // path, so nothing has to fly there. The object must carry a collider. A wrong path fails the
    // test but ends just this helper, and the caller's next lines still run.
    void Enter(engine::GameObject* level, const std::string& path) {
        engine::Transform* t = level->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        Knife()->OnTriggerEnter(*t->gameObject()->GetComponent<engine::Collider>(),
                                Knife()->slicer()->transform());
    }

    // The component belongs to its game object, so the fixture does not delete it.
    SoundMgr* mgr = nullptr;
};

TEST_F(GameSoundsTest, AThrowWhooshesAndAGlideBackIsSilent) {
    Throw(PullAt(0.5f, 0));  // too weak: the knife glides back
    EXPECT_FALSE(Played(SoundMgr::SOUND_THROW));
    // 90 frames, or 1.5 s, let the glide back finish before the next pull.
    eng->RunFrames(90);
    Throw(PullAt(3.0f, 0));
    EXPECT_TRUE(Played(SoundMgr::SOUND_THROW));
    EXPECT_GE(mgr->soundSource->PlayingCount(), 1);
}

TEST_F(GameSoundsTest, EachContactPlaysItsSoundAndABurstOfSlicesPlaysOnce) {
    engine::GameObject* level = UseFixtureLevel("Contacts");
    ASSERT_NE(level, nullptr);
    // Nothing is thrown here, so the state of a knife in flight is set by hand before the contacts
    // are reported.
    PlayerMgr::Instance().SwichState(PlayerState::Shoot);
    // Three fruit in one step: one chop (the cooldown), still three golds.
    Enter(level, "Fruits/Watermelon_f");
    Enter(level, "Fruits/Pumpkin_f");
    Enter(level, "Fruits/Banana_f");
    EXPECT_TRUE(Played(SoundMgr::SOUND_SLICE));
    EXPECT_EQ(mgr->soundSource->PlayingCount(), 1);
    EXPECT_EQ(Level()->Gold(), 3);

    Enter(level, "BrickA/zhangai_a");
    EXPECT_TRUE(Played(SoundMgr::SOUND_BRICK_WALL));
    // A second brick wall in the same throw changes nothing, and makes no second crash.
    const double crashAt = mgr->playRecord[SoundMgr::SOUND_BRICK_WALL];
    // Twelve frames are 0.2 s, longer than the cooldown. An unchanged time therefore means that
    // the knife did not ask for the sound again, and not that the cooldown held it back.
    eng->RunFrames(12);
    Enter(level, "BrickB/wallB");
    EXPECT_EQ(mgr->playRecord[SoundMgr::SOUND_BRICK_WALL], crashAt);

    Level()->SetIsSucceed(true);
    Enter(level, "WallHolder/FinalWall");
    EXPECT_TRUE(Played(SoundMgr::SOUND_FINAL_WALL));
    // The final wall and the target have separate sounds, so touching the wall must not set off
    // the target's as well.
    EXPECT_FALSE(Played(SoundMgr::SOUND_TARGET));
    Enter(level, "TargetHolder/FinalTarget");
    EXPECT_TRUE(Played(SoundMgr::SOUND_TARGET));
}

class GameOverSoundTest : public WindowTest {};

TEST_F(GameOverSoundTest, TheGameOverWindowPlaysTheWinOrTheLossJingle) {
    CopyFolder("Sound");
    CopyFolder("Atlas");  // the coin icon of the game-over window
    SoundMgr* mgr = engine::GameObject::Create("Launch")->AddComponent<SoundMgr>();
    eng->RunFrame();
    // The second argument is the outcome of the level: false here brings the loss, true further
    // down the win.
    MakeLevel(3, false);
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
    EXPECT_TRUE(mgr->playRecord.count(SoundMgr::SOUND_LOSE));
    EXPECT_FALSE(mgr->playRecord.count(SoundMgr::SOUND_WIN));
    RunSeconds(0.5);
    MakeLevel(3, true);
    // Leaves the game-over state so that it can be entered a second time, now with a level that
    // was won.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
    EXPECT_TRUE(mgr->playRecord.count(SoundMgr::SOUND_WIN));
    EXPECT_EQ(mgr->soundSource->PlayingCount(), 2);  // the loss is still ringing out
}

class StartUpMusicTest : public GameTest {};

TEST_F(StartUpMusicTest, TheMusicLoopStartsWithTheMainMenuAndFollowsTheSwitch) {
    // Stored before the scene loads, so that start-up already finds the music turned off.
    SettingsMgr::Instance().SetOpenMusic(false);
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Main"));
    Launch* launch = nullptr;
    // Takes the first root object that carries the Launch component, without relying on its name
    // or position.
    for (engine::GameObject* root : scene().Roots())
        if (!launch) launch = root->GetComponent<Launch>();
    ASSERT_NE(launch, nullptr);
    // Start-up takes several frames. The limit of 240 makes a start-up that gets stuck fail here
    // instead of running on for ever.
    ASSERT_TRUE(eng->RunUntil([&] { return launch->Initialised(); }, 240));
    SoundMgr* mgr = launch->gameObject()->GetComponent<SoundMgr>();
    ASSERT_NE(mgr, nullptr);
    // The loop runs even with the switch off, just at volume 0, so turning the music on later
    // needs no more than a change of volume.
    EXPECT_TRUE(mgr->bgSource->IsPlaying());
    EXPECT_EQ(mgr->bgSource->Clip().get(), engine::Resources::LoadClip("Sound/Music").get());
    EXPECT_FLOAT_EQ(mgr->bgSource->Volume(), 0.0f);  // the player turned music off
}
