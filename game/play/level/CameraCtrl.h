// The main camera's controller: holds still behind the player while the player aims, follows a
// thrown knife along z once it has flown 4 units past its launch point (keeping the distance it
// had then), and glides back behind the player when the player starts to run.
// Listens to CameraFollowKnife and CameraFollowPlayer from when it is first enabled until it is
// destroyed. The follow step runs in every physics step.
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "frame/Payload.h"

namespace engine {
class Transform;
}

class CameraCtrl : public engine::Component {
public:
    DECLARE_COMPONENT(CameraCtrl)
    ~CameraCtrl() override;

    /// The camera follows the knife.
    bool isFollow = false;
    /// The follow distance is still to be taken at the next follow step.
    bool isSet = true;
    /// z distance from the camera to the knife, taken when following starts.
    float offset = 0;
    /// z distance from the player to the camera (player z - camera z), set by each new player.
    float z_offset = 0;

    /// How far (z) the knife must be past its launch point before the camera follows.
    static constexpr float FOLLOW_START = 4.0f;
    /// Seconds of the glide back behind the player.
    static constexpr float RETURN_TIME = 1.0f;

    void InitMsg();
    void ClearMsg();

    void OnEnable() override { InitMsg(); }
    void OnDestroy() override { ClearMsg(); }
    void Start() override;
    /// The follow step.
    void FixedUpdate() override;

    void OnCameraFollowKnife(const Payload& _objs);
    void OnCameraFollowPlayer(const Payload& _objs);
    /// Tweens the camera over 1 s to the player's CameraPoint (x, y), the level's PlayerMovePoint
    /// z minus z_offset, and the CameraPoint's rotation. Nothing without a player or level.
    void CameraReturn();
    /// Notifications from the knife around passing through obstacles; the camera ignores them.
    void OnCameraChangeView(engine::Transform* knifeTF);
    void OnCameraViewReturn();

    float GetScaleTime() const;
    void SetScaleTime(float value);

private:
    bool m_registered = false;
};

/// The first CameraCtrl on the main camera, or null.
CameraCtrl* MainCameraCtrl();
