// Level 1 drawn from the player's camera at the start point (the scene "Level1View") in an
// off-screen GL window, as a screenshot on a virtual display shows it: the runway, its side walls
// and the fruit are on screen in their own colours where the camera puts them. The picture is
// saved as level1_view.png in the test's data folder (SLINGSLICE_SHOT_DIR keeps a copy there).
#if SLINGSLICE_HAS_DESKTOP
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/SceneLoader.h"
#include "support/OffscreenShotFixture.h"

using engine::Vec3;

namespace {

class LevelViewShotTest : public OffscreenShotTest {};

TEST_F(LevelViewShotTest, RunwayWallsAndFruitAreOnScreen) {
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Level1View"));
    eng->RunFrames(3);
    ASSERT_NO_FATAL_FAILURE(Shoot());
    Save("level1_view.png");

    // The runway: sand, light and warm.
    const Rgb sand = AtWorld(Vec3(1.2f, -0.2f, 3.0f));
    EXPECT_GT(sand.r, 150);
    EXPECT_GT(sand.r, sand.b + 40);
    // Its side walls: grey stone.
    for (float x : {-2.05f, 2.05f}) {
        const Rgb wall = AtWorld(Vec3(x, 0.3f, 6.0f));
        EXPECT_LT(std::abs(wall.r - wall.b), 40) << x;
        EXPECT_LT(std::abs(wall.r - wall.g), 40) << x;
        EXPECT_LT(wall.r, sand.r) << x;
    }
    // The first oranges (orange), the watermelons (green), the bananas (yellow).
    const Rgb orange = AtWorld(Vec3(0.0f, 0.0f, 5.0f));
    EXPECT_GT(orange.r, 150);
    EXPECT_GT(orange.r, orange.g + 40);
    EXPECT_LT(orange.b, 80);
    const Rgb melon = AtWorld(Vec3(0.0f, 0.1f, 10.5f));
    EXPECT_GT(melon.g, melon.r);
    EXPECT_GT(melon.g, melon.b);
    const Rgb banana = AtWorld(Vec3(1.1f, -0.1f, 7.5f));
    EXPECT_GT(banana.r, 150);
    EXPECT_GT(banana.g, 120);
    EXPECT_LT(banana.b, banana.g - 60);
    // The sky above the far end, just under the top edge of the picture.
    const Rgb sky = AtWorld(Vec3(0.0f, 11.0f, 200.0f));
    EXPECT_GT(sky.b, sky.r);
}
}  // namespace
#endif
