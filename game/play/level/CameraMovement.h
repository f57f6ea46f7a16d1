// Smoothly trails an object tagged "Player" (or the one set in the scene): keeps the offset the
// camera had from it when the component was created, closing 1.5 x the step length of the gap
// per physics step. No code attaches it; a scene may.
// Template fields: "player" (object path in the same template), "smooth".
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class CameraMovement : public engine::Component {
public:
    DECLARE_COMPONENT(CameraMovement)

    engine::Ref<engine::GameObject> player;
    engine::Vec3 relCameraPos{0, 0, 0};
    float smooth = 1.5f;

    void Awake() override;
    void FixedUpdate() override;
    void LoadFields(const engine::TemplateFields& fields) override;

    /// The first live object tagged `tag` in the loaded scenes (hierarchy order), or null.
    static engine::GameObject* FindWithTag(const std::string& tag);
};
