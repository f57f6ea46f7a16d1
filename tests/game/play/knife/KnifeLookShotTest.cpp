// Each shop item's knife drawn in the slingshot (the scene "Level1View", the knife template with
// the item's look, at the player's knife point) in an off-screen GL window: a point of the blade
// shows the blade's own colour (hue and saturation) where the camera puts it, so the look really
// is on screen and is the item's. The pictures are saved as knife<id>.png in
// the test's data folder (SLINGSLICE_SHOT_DIR keeps a copy there).
#if SLINGSLICE_HAS_DESKTOP
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "play/knife/KnifeLook.h"
#include "support/Hsv.h"
#include "support/OffscreenShotFixture.h"

using engine::Vec3;

namespace {

class KnifeLookShotTest : public OffscreenShotTest {
protected:
    Hsv HsvAtWorld(const Vec3& p) const {
        const Rgb c = AtWorld(p);
        return ToHsv(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
    }
};

TEST_F(KnifeLookShotTest, EachKnifeShowsItsBladeColourInTheSlingshot) {
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Level1View"));
    engine::GameObject* point = scene().FindByName("CreateKnifePos");
    ASSERT_NE(point, nullptr);
    auto knifeTemplate = engine::Resources::LoadTemplate("Prefab/Knife");
    ASSERT_NE(knifeTemplate, nullptr);
    // A point on each blade (the knife's own x and z, before the look's scale), clear of the
    // highlight strips, the holes and the rims; and the part that covers it.
    const struct {
        int item;
        float x, z;
        const char* part;
    } cases[] = {
        {0, -0.04f, 0.22f, "Blade"}, {1, 0.03f, 0.22f, "Blade"},  {2, -0.05f, 0.22f, "Blade"},
        {3, -0.04f, 0.22f, "Blade"}, {4, -0.03f, 0.22f, "Blade"}, {5, 0.05f, 0.22f, "Blade"},
        {6, -0.03f, 0.35f, "Star"},  {7, -0.04f, 0.3f, "Blade"},
    };
    engine::GameObject* knife = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        if (knife) engine::Destroy(knife);
        knife = engine::Instantiate(*knifeTemplate, point->transform()->Position(), engine::Quat(1, 0, 0, 0));
        ASSERT_EQ(KnifeLook::Apply(knife, c.item), c.item);
        eng->RunFrames(2);
        ASSERT_NO_FATAL_FAILURE(Shoot());
        Save("knife" + std::to_string(c.item) + ".png");

        engine::Transform* look = knife->transform()->Find("knife/Item" + std::to_string(c.item));
        ASSERT_NE(look, nullptr);
        engine::Transform* part = look->Find(c.part);
        ASSERT_NE(part, nullptr);
        const engine::Color col = part->gameObject()->GetComponent<engine::MeshRenderer>()->GetColor();
        const Hsv want = ToHsv(col.r, col.g, col.b);
        const Vec3 at = look->LocalToWorld() * engine::Vec4(c.x, 0.02f, c.z, 1);
        const Hsv got = HsvAtWorld(at);
        // The light changes brightness, not colour: steel's faint blue is kept as well as gold's hue.
        EXPECT_GT(got.v, 0.35f) << "lit, not in shadow or a rim";
        EXPECT_LT(HueGap(got.h, want.h), 15.0f) << "hue " << got.h << ", the part's " << want.h;
        EXPECT_NEAR(got.s, want.s, 0.1f) << "saturation";
    }
}

}  // namespace
#endif
