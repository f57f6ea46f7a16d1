#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;

TEST_F(EngineTest, CanvasGroupFadeAndGraphicColourTweens) {
    GameObject* win = GameObject::Create("Win_PauseWindow");
    CanvasGroup* group = win->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    bool opened = false;
    Time::SetTimeScale(0);  // window animations run on real time
    Tween::Fade(group, 1.0f, 0.3f).SetUpdate(true).SetEase(Ease::Linear).OnComplete([&] { opened = true; });
    eng->RunFrames(9);
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-3f);
    eng->RunFrames(9);
    EXPECT_TRUE(opened);
    EXPECT_EQ(group->Alpha(), 1);
    Time::SetTimeScale(1);

    // The battle window's flourish: the gold text fades to its colour without alpha.
    Text* gold = GameObject::Create("txtGoldMove", win->transform())->AddComponent<Text>();
    gold->SetColor(Color(1, 0.8f, 0, 1));
    Tween::Color(gold, Color(1, 0.8f, 0, 0), 1.0f).SetEase(Ease::Linear);
    eng->RunFrames(30);
    EXPECT_NEAR(gold->Color().a, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(gold->Color().g, 0.8f);
    Tween::Fade(gold, 1.0f, 0.5f);  // a second tween on the same graphic runs alongside
    eng->RunFrames(40);
    EXPECT_EQ(gold->Color().a, 1);

    // A tween of a destroyed graphic stops quietly.
    Tween t = Tween::Fade(gold, 0.0f, 1.0f);
    eng->RunFrame();
    Destroy(gold->gameObject());
    EXPECT_FALSE(t.IsActive());
    eng->RunFrames(3);
    EXPECT_EQ(TweenSystem::Current().ActiveCount(), 0);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}
