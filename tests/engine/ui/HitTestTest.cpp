#include <gtest/gtest.h>

#include "engine/render/UiLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

// Screen 540x960, canvas scale 0.5: canvas point (x, y) from the centre is screen
// (270 + x / 2, 480 + y / 2).
TEST_F(UiTest, TopmostCanvasAndLaterSiblingWin) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Image* back = MakeImage("back", low->transform(), {400, 400});
    Image* front = MakeImage("front", low->transform(), {200, 200});
    Image* other = MakeImage("other", high->transform(), {100, 100}, {300, 0});
    const Vec2 centre(270, 480);
    EXPECT_EQ(ui->ElementAt(centre), front->gameObject());
    std::vector<Graphic*> all = ui->RaycastAll(centre);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], back);
    EXPECT_EQ(ui->ElementAt(Vec2(270 + 80, 480)), back->gameObject());  // outside front
    // The high canvas is drawn above the low one even though it comes later in the scene only
    // by sort order: swap the orders and the low canvas wins where they overlap.
    Image* overlap = MakeImage("overlap", high->transform(), {400, 400});
    EXPECT_EQ(ui->ElementAt(centre), overlap->gameObject());
    high->SetSortingOrder(-1);
    EXPECT_EQ(ui->ElementAt(centre), front->gameObject());
    EXPECT_EQ(ui->ElementAt(Vec2(270 + 150, 480)), other->gameObject());
    EXPECT_EQ(ui->ElementAt(Vec2(5, 5)), nullptr);
    // Sibling order decides inside a canvas.
    high->SetSortingOrder(5);
    overlap->gameObject()->SetActive(false);
    front->transform()->SetAsFirstSibling();
    EXPECT_EQ(ui->ElementAt(centre), back->gameObject());
}

TEST_F(UiTest, PassThroughElementsAndGroups) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* back = MakeImage("back", canvas->transform(), {400, 400});
    Image* label = MakeImage("label", canvas->transform(), {200, 200});
    const Vec2 centre(270, 480);
    label->SetRaycastTarget(false);
    EXPECT_EQ(ui->ElementAt(centre), back->gameObject());
    label->SetRaycastTarget(true);
    label->SetEnabled(false);
    EXPECT_EQ(ui->ElementAt(centre), back->gameObject());
    label->SetEnabled(true);

    // A group that lets rays through covers its whole subtree; a group below that ignores its
    // parents takes rays again.
    GameObject* panel = MakeRect("panel", canvas->transform(), {0, 0}, {1, 1}, {0, 0})->gameObject();
    Image* inPanel = MakeImage("inPanel", panel->transform(), {100, 100});
    GameObject* island = MakeRect("island", panel->transform(), {0, 0}, {1, 1}, {0, 0})->gameObject();
    Image* onIsland = MakeImage("onIsland", island->transform(), {50, 50}, {-200, 0});
    CanvasGroup* g = panel->AddComponent<CanvasGroup>();
    EXPECT_EQ(ui->ElementAt(centre), inPanel->gameObject());
    g->SetBlocksRaycasts(false);
    EXPECT_EQ(ui->ElementAt(centre), label->gameObject());
    EXPECT_EQ(ui->ElementAt(Vec2(160, 480)), nullptr);
    CanvasGroup* own = island->AddComponent<CanvasGroup>();
    own->SetIgnoreParentGroups(true);
    EXPECT_EQ(ui->ElementAt(Vec2(160, 480)), onIsland->gameObject());
    // A group with alpha 0 still takes rays (fading windows block until they are hidden).
    g->SetBlocksRaycasts(true);
    g->SetAlpha(0);
    EXPECT_EQ(ui->ElementAt(centre), inPanel->gameObject());
    panel->SetActive(false);
    EXPECT_EQ(ui->ElementAt(centre), label->gameObject());
}

TEST_F(UiTest, ScaledAndDestroyedElements) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("img", canvas->transform(), {200, 200});
    img->transform()->SetLocalScale(Vec3(0));  // a window at the start of its Scale animation
    EXPECT_EQ(ui->ElementAt(Vec2(270, 480)), nullptr);
    eng->RunFrame();
    EXPECT_TRUE(CurrentUiDrawList().quads.empty());
    img->transform()->SetLocalScale(Vec3(2));
    EXPECT_TRUE(
        RectTransformUtility::RectangleContainsScreenPoint(img->rectTransform(), Vec2(270 + 90, 480)));
    EXPECT_EQ(ui->ElementAt(Vec2(270 + 90, 480)), img->gameObject());
    Destroy(img->gameObject());
    EXPECT_EQ(ui->ElementAt(Vec2(270, 480)), nullptr);
    eng->RunFrame();
    Destroy(canvas->gameObject());
    eng->RunFrames(2);
    EXPECT_TRUE(CurrentUiDrawList().quads.empty());
}
