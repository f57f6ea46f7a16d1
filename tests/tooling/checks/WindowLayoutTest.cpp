// Where the windows' own elements land on a portrait screen, worked out headless from the layout:
// the start button and the title of the main window, the next button (with its gold) and the
// replay button of the two game-over views, the shop, sign-in and settings windows. The same
// regions are what the screenshot checker looks for in a rendered frame; here a flat rendering of
// the draw list stands in for it.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Texture.h"
#include "engine/render/UiLayer.h"
#include "engine/ui/Text.h"
#include "game/ui/WindowFixture.h"
#include "tooling/checks/WindowLayoutCheck.h"
#include "tooling/showcase/WindowShowcase.h"

namespace {

// The draw list painted flat: every quad filled with its colour, blended in order over black
// (glyph quads fill their whole boxes, which is enough for region checks).
engine::Texture FlatPicture(const engine::UiDrawList& list, int w, int h) {
    std::vector<float> rgb(static_cast<size_t>(w * h * 3), 0.0f);
    for (const engine::UiQuad& q : list.quads) {
        const int x0 = std::max(0, static_cast<int>(std::ceil(q.min.x))),
                  x1 = std::min(w, static_cast<int>(q.max.x));
        const int y0 = std::max(0, static_cast<int>(std::ceil(q.min.y))),
                  y1 = std::min(h, static_cast<int>(q.max.y));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float* p = &rgb[static_cast<size_t>(((h - 1 - y) * w + x) * 3)];
                const float c[3] = {q.color.r, q.color.g, q.color.b};
                for (int i = 0; i < 3; ++i)
                    p[i] = p[i] * (1 - q.color.a) + c[i] * q.color.a;
            }
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        for (int k = 0; k < 3; ++k)
            rgba[i * 4 + k] = static_cast<uint8_t>(std::lround(rgb[i * 3 + k] * 255));
        rgba[i * 4 + 3] = 255;
    }
    return engine::Texture(w, h, std::move(rgba));
}

}  // namespace

struct ScreenCase {
    int w, h;
};

class WindowLayoutTest : public WindowTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CopyFolder("Atlas");                 // the coin icons of the battle and game-over windows
        ui->SetFillsDrawListHeadless(true);  // the pictures are made from the draw list
    }
    void Show(const std::string& view) {
        eng->SetScreenSize(GetParam().w, GetParam().h);
        ASSERT_TRUE(WindowShowcase::Show(view, 12));
        RunSeconds(1.0);  // open animations and the count-up are over
    }
    engine::UiRect RectOf(const std::string& path) {
        engine::GameObject* go = engine::UiSystem::FindObject(path);
        EXPECT_TRUE(go) << path;
        return go ? go->GetComponent<engine::RectTransform>()->WorldRect() : engine::UiRect{};
    }
    /// The element a press at the centre of `path` reaches is that element (nothing covers it).
    void ExpectUncovered(const std::string& path) {
        engine::GameObject* go = engine::UiSystem::FindObject(path);
        ASSERT_TRUE(go);
        EXPECT_EQ(ui->ElementAt(engine::UiSystem::ScreenCenterOf(go)), go) << path;
    }
    float W() const { return static_cast<float>(GetParam().w); }
    float H() const { return static_cast<float>(GetParam().h); }
    std::vector<ScreenRegion> Regions(const std::string& view) {
        std::string error;
        std::vector<ScreenRegion> regions = WindowLayoutCheck::ExpectedRegions(view, &error);
        EXPECT_EQ(regions.size(), 2u) << error;
        return regions;
    }
    engine::Texture Picture() { return FlatPicture(engine::CurrentUiDrawList(), GetParam().w, GetParam().h); }
};

TEST_P(WindowLayoutTest, TheMainWindowShowsItsTitleAboveALargeStartButton) {
    Show("Main");
    const engine::UiRect button = RectOf("Win_MainWindow/Root/btnStart");
    const engine::UiRect title = RectOf("Win_MainWindow/Root/titleBand/txtTitle");
    EXPECT_GE(button.size.x, 0.6f * W());
    EXPECT_GE(button.size.y, 0.11f * W() * 16 / 9) << "an eighth of the 9:16 reference height";
    EXPECT_LT(button.Center().y, 0.4f * H()) << "in reach of the thumb";
    EXPECT_GT(title.min.y, 0.7f * H());
    EXPECT_NEAR(button.Center().x, W() / 2, 1.0f);
    EXPECT_NEAR(title.Center().x, W() / 2, 1.0f);
    auto* text =
        engine::UiSystem::FindObject("Win_MainWindow/Root/titleBand/txtTitle")->GetComponent<engine::Text>();
    EXPECT_LE(text->TextExtent().x, 1080.0f) << "the title fits the reference width";
    ExpectUncovered("Win_MainWindow/Root/btnStart");
    const std::vector<ScreenRegion> regions = Regions("Main");
    EXPECT_TRUE(WindowLayoutCheck::CheckPicture(Picture(), regions).empty());
}

TEST_P(WindowLayoutTest, TheWinViewShowsTheNextButtonWithTheGold) {
    Show("Win");
    const engine::UiRect next = RectOf("Win_GameOverWindow/Root/View_WinView/btnNext");
    const engine::UiRect gold = RectOf("Win_GameOverWindow/Root/View_WinView/btnNext/gold/txtGold");
    const engine::UiRect title = RectOf("Win_GameOverWindow/Root/title/txtTitle");
    EXPECT_GE(next.size.x, 0.6f * W());
    EXPECT_TRUE(next.Contains(gold.Center()));
    EXPECT_GT(title.min.y, next.Max().y);
    auto* goldText = engine::UiSystem::FindObject("Win_GameOverWindow/Root/View_WinView/btnNext/gold/txtGold")
                         ->GetComponent<engine::Text>();
    EXPECT_EQ(goldText->GetText(), "12");
    ExpectUncovered("Win_GameOverWindow/Root/View_WinView/btnNext");
    const engine::Texture picture = Picture();
    EXPECT_TRUE(WindowLayoutCheck::CheckPicture(picture, Regions("Win")).empty());
}

TEST_P(WindowLayoutTest, TheLoseViewShowsTheReplayButtonAndNotTheNextOne) {
    Show("Lose");
    const engine::UiRect replay = RectOf("Win_GameOverWindow/Root/View_LoseView/btnReplay");
    EXPECT_GE(replay.size.x, 0.6f * W());
    EXPECT_LT(replay.Center().y, 0.5f * H());
    ExpectUncovered("Win_GameOverWindow/Root/View_LoseView/btnReplay");
    const std::vector<ScreenRegion> lose = Regions("Lose");
    const engine::Texture picture = Picture();
    EXPECT_TRUE(WindowLayoutCheck::CheckPicture(picture, lose).empty());
    // The win view's button sits at the same place in another colour: this picture is not it.
    std::vector<ScreenRegion> win = lose;
    win[0].color = engine::Color(0.2f, 0.78f, 0.35f, 1);
    EXPECT_EQ(WindowLayoutCheck::CheckPicture(picture, win).size(), 1u);
    std::string error;
    EXPECT_TRUE(WindowLayoutCheck::ExpectedRegions("Win", &error).empty());
    EXPECT_NE(error.find("hidden"), std::string::npos) << error;
}

TEST_P(WindowLayoutTest, ThePauseWindowOffersResumeAboveHomeOverTheBattle) {
    Show("Pause");
    const engine::UiRect resume = RectOf("Win_PauseWindow/Root/btnResume");
    const engine::UiRect home = RectOf("Win_PauseWindow/Root/btnHome");
    const engine::UiRect title = RectOf("Win_PauseWindow/Root/txtTitle");
    EXPECT_GE(resume.size.x, 0.5f * W());
    EXPECT_GT(resume.min.y, home.Max().y);
    EXPECT_GT(title.min.y, resume.Max().y);
    EXPECT_NEAR(resume.Center().x, W() / 2, 1.0f);
    ExpectUncovered("Win_PauseWindow/Root/btnResume");
    ExpectUncovered("Win_PauseWindow/Root/btnHome");
    // The battle's own pause button is behind the mask now.
    engine::GameObject* pause = engine::UiSystem::FindObject("Win_BattleWindow/btnPause");
    ASSERT_TRUE(pause);
    EXPECT_NE(ui->ElementAt(engine::UiSystem::ScreenCenterOf(pause)), pause);
    EXPECT_TRUE(WindowLayoutCheck::CheckPicture(Picture(), Regions("Pause")).empty());
}

TEST_P(WindowLayoutTest, TheShopSignInAndSettingsWindowsShowTheirOwnElementsOverTheMenu) {
    CopyFolder("refdata");  // the shop and sign-in rows list the tables
    for (const std::string view : {"Shop", "Sign", "Setting"}) {
        SCOPED_TRACE(view);
        Show(view);
        const std::string window = "Win_" + view + "Window";
        ASSERT_TRUE(engine::UiSystem::FindObject(window));
        const std::vector<ScreenRegion> regions = Regions(view);
        EXPECT_TRUE(WindowLayoutCheck::CheckPicture(Picture(), regions).empty());
        ExpectUncovered(regions[0].element);
        // Each window lies inside the screen, over the still open menu.
        const engine::UiRect panel = RectOf(window + (view == "Setting" ? "/Root" : "/Panel"));
        EXPECT_GE(panel.min.x, -0.5f);
        EXPECT_LE(panel.Max().x, W() + 0.5f);
        EXPECT_GE(panel.min.y, -0.5f);
        EXPECT_LE(panel.Max().y, H() + 0.5f);
        EXPECT_EQ(WindowMgr::Instance().OpenList(),
                  (std::vector<std::string>{"MainWindow", view + "Window"}));
        WindowMgr::Instance().CloseWindow(view + "Window");
        RunSeconds(0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLayoutTest,
                         ::testing::Values(ScreenCase{540, 960}, ScreenCase{1080, 1920},
                                           ScreenCase{720, 1600}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });
