// The main camera's controller: holding still while the knife is near, following it along z at the
// distance taken once per throw, and gliding back behind the running player.
#include <gtest/gtest.h>

#include "game/play/level/PlayWorld.h"
#include "play/level/CameraMovement.h"

namespace {
using namespace playtest;
using CameraCtrlTest = PlayTest;

TEST_F(CameraCtrlTest, ListensWhileItLivesAndStartsHolding) {
    StartLevel(1);
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::CameraFollowKnife), 1u);
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::CameraFollowPlayer), 1u);
    EXPECT_FALSE(ctrl->isFollow);
    EXPECT_TRUE(ctrl->isSet);
    EXPECT_EQ(MainCameraCtrl(), ctrl);
    // Disabling does not unregister; destruction does.
    ctrl->SetEnabled(false);
    ctrl->SetEnabled(true);
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::CameraFollowKnife), 1u);
    engine::Destroy(ctrl->gameObject());
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::CameraFollowKnife), 0u);
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::CameraFollowPlayer), 0u);
    Send::SendMsg(SendType::CameraFollowPlayer);
    Send::SendMsg(SendType::CameraFollowKnife);
    ctrl = nullptr;
}

TEST_F(CameraCtrlTest, TimeScaleAccessorsAreTheGlobalScale) {
    ctrl->SetScaleTime(0.4f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.4f);
    EXPECT_FLOAT_EQ(ctrl->GetScaleTime(), 0.4f);
}

TEST_F(CameraCtrlTest, FollowsTheKnifeAtTheDistanceTakenFourUnitsOut) {
    StartLevel(1);
    engine::Transform* cam = ctrl->transform();
    const Vec3 start = cam->Position();
    const float launchZ = player()->KnifeCreatePos()->Position().z;
    bool measured = false;
    float offset = 0;
    // A physics step moves the knife 0.16 at this pull; the camera's step may come before the
    // knife's in a step, so its values may lag the knife by one step.
    const float step = 0.17f;
    Outcome o = Throw(1.9f, 0.0f, [&] {
        if (!knife() || !knife()->isFlyState) return;
        if (ctrl->isSet) {
            // Holding still while the knife is near its launch point.
            EXPECT_EQ(cam->Position(), start);
            EXPECT_LT(KnifeZ(), launchZ + CameraCtrl::FOLLOW_START + 2 * step);
            return;
        }
        if (!measured) {
            measured = true;
            offset = ctrl->offset;
            EXPECT_GE(KnifeZ(), launchZ + CameraCtrl::FOLLOW_START);
            EXPECT_NEAR(offset, KnifeZ() - start.z, 2 * step);
        }
        EXPECT_FLOAT_EQ(ctrl->offset, offset);  // once per throw
        EXPECT_NEAR(cam->Position().z, KnifeZ() - offset, 2 * step);
        EXPECT_FLOAT_EQ(cam->Position().x, start.x);
        EXPECT_FLOAT_EQ(cam->Position().y, start.y);
    });
    EXPECT_EQ(o, Outcome::Ran);
    EXPECT_TRUE(measured);
    // The run brought it back behind the player at its distance, turned as the camera point.
    EXPECT_FALSE(ctrl->isFollow);
    const Vec3 point = player()->CameraPoint()->Position();
    EXPECT_NEAR(cam->Position().x, point.x, 1e-3f);
    EXPECT_NEAR(cam->Position().y, point.y, 1e-3f);
    EXPECT_NEAR(cam->Position().z, level()->PlayerMovePoint().z - ctrl->z_offset, 1e-3f);
    EXPECT_LT(engine::AngleBetween(cam->Rotation(), player()->CameraPoint()->Rotation()), 0.1f);
}

TEST_F(CameraCtrlTest, AShortThrowIsNeverFollowed) {
    StartLevel(1);
    engine::Transform* cam = ctrl->transform();
    const Vec3 start = cam->Position();
    // A pull of 1.0 ends 2.8 ahead: within 4 of its launch point.
    EXPECT_EQ(Throw(1.0f, 0.0f,
                    [&] {
                        if (player() && player()->State() == PlayerState::Shoot) {
                            EXPECT_EQ(cam->Position(), start);
                        }
                    }),
              Outcome::Ran);
    EXPECT_TRUE(ctrl->isSet);  // never measured
}

TEST_F(CameraCtrlTest, ReturnWhileHoldingGlidesToTheNewParagraph) {
    StartLevel(1);
    level()->SetPlayerMovePoint(Vec3(0, 0, 6));
    Send::SendMsg(SendType::CameraFollowPlayer);
    eng->RunFrames(30);
    const float midZ = ctrl->transform()->Position().z;
    EXPECT_GT(midZ, -4.0f);
    EXPECT_LT(midZ, 6 - ctrl->z_offset);
    eng->RunFrames(40);
    EXPECT_NEAR(ctrl->transform()->Position().z, 6 - ctrl->z_offset, 1e-3f);
}
TEST_F(CameraCtrlTest, CameraMovementTrailsThePlayerAtItsFirstOffset) {
    StartLevel(1);
    GameObject* follower = GameObject::Create("Follower");
    follower->transform()->SetPosition(Vec3(0, 4, -6));
    auto* move = follower->AddComponent<CameraMovement>();
    ASSERT_EQ(move->player.Get(), player()->ItemGO());  // the object tagged Player
    const Vec3 rel = move->relCameraPos;
    EXPECT_EQ(rel, Vec3(0, 4, -6) - PlayerPos());
    Send::SendMsg(SendType::MoveNextParagraph, Payload{PlayerPos() + Vec3(0, 0, 5)});
    eng->RunFrames(70);
    // It closes 1.5 x 0.02 of the gap per step: behind after the run, then catching up.
    const float gapAfterRun = PlayerPos().z + rel.z - follower->transform()->Position().z;
    EXPECT_GT(gapAfterRun, 1.0f);
    eng->RunFrames(600);
    EXPECT_NEAR(follower->transform()->Position().z, PlayerPos().z + rel.z, 0.05f);
    EXPECT_NEAR(follower->transform()->Position().y, 4.0f, 1e-3f);
}
}  // namespace
