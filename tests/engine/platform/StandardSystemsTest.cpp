/*
 * Drives pointer input through whole engine frames and checks which object hears of it. The
 * standard systems are installed first, then a tagged camera and a box with a counting probe are
 * set up; each fed event takes effect in the next RunFrame. A press is matched to a collider, and
 * its release goes to that same object wherever the pointer is by then.
 */
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/StandardSystems.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
struct PressProbe : Component {
    int downs = 0, ups = 0;
    void OnMouseDown() override { ++downs; }
    void OnMouseUp() override { ++ups; }
};
}  // namespace

using StandardSystemsTest = EngineTest;

TEST_F(StandardSystemsTest, PressOverAColliderReachesItAndItsReleaseFollowsWherever) {
    InstallStandardSystems(*eng, SLINGSLICE_ASSETS_DIR);
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>();
    GameObject* target = GameObject::Create("target");
    target->transform()->SetPosition({0, 0, 5});
    target->AddComponent<BoxCollider>()->SetIsTrigger(true);  // presses reach triggers too
    auto* probe = target->AddComponent<PressProbe>();
    eng->RunFrame();

    // The middle of the screen looks straight at the box, which sits on the camera's axis at z =
    // 5.
    const Vec2 centre(eng->ScreenWidth() * 0.5f, eng->ScreenHeight() * 0.5f);
    Input::FeedPointerDown(centre);
    eng->RunFrame();
    EXPECT_EQ(probe->downs, 1);
    Input::FeedPointerMove({5, 5});
    Input::FeedPointerUp({5, 5});
    eng->RunFrame();
    EXPECT_EQ(probe->ups, 1) << "the release goes to where the press began";

    Input::FeedPointerDown({5, 5});  // beside the box: nothing is pressed
    Input::FeedPointerUp({5, 5});
    eng->RunFrame();
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->ups, 1);
}
