/*
 * Keeps a line stretched between two objects: LoadFields takes the far end from the template, and
 * Update rewrites both points in world space.
 */
#include "util/Test.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"

REGISTER_COMPONENT(Test);

void Test::LoadFields(const engine::TemplateFields& fields) {
    if (engine::GameObject* ball = fields.GetObject("Ball")) Ball = ball;
}

void Test::Update() {
    engine::GameObject* ball = Ball.Get();
    if (!ball) return;
    auto* line = gameObject()->GetComponent<engine::LineRenderer>();
    if (!line || line->PositionCount() < 2) {
        // Update comes back here every frame while the line is unusable, so the flag limits the
        // warning to one.
        if (!m_reported) engine::Log::Warning("Test: " + gameObject()->Name() + " has no line of two points");
        m_reported = true;
        return;
    }
    line->SetPosition(0, transform()->Position());
    line->SetPosition(1, ball->transform()->Position());
}
