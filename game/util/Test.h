// A debug component for test scenes: every frame it draws its object's line from the object to
// `Ball` (line point 0 at the object's world position, point 1 at Ball's). The object carries a
// line renderer with at least two points; without one, or once Ball is gone, the line is left
// as it is (a missing or too short line is reported once).
// Template field: "Ball" (path of an object of the same tree).
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class Test : public engine::Component {
public:
    DECLARE_COMPONENT(Test)

    /// The object the line ends at.
    engine::Ref<engine::GameObject> Ball;

    void Update() override;
    void LoadFields(const engine::TemplateFields& fields) override;

private:
    bool m_reported = false;
};
