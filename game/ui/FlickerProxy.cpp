/*
 * Advances a timer by scaled frame time and turns it into the alpha of the text that Start looks
 * up; OnEnable rewinds the timer.
 */
#include "ui/FlickerProxy.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(FlickerProxy);

void FlickerProxy::Start() {
    txt = gameObject()->GetComponent<engine::Text>();
}

void FlickerProxy::OnEnable() {
    timer = 0;
}

void FlickerProxy::Update() {
    timer += engine::Time::DeltaTime() * SHAKE_RATE;
    engine::Text* text = txt.Get();
    if (!text) return;
    engine::Color c = text->Color();
    // The absolute value folds the sine's negative half upward, so one pulse lasts pi / 1.5, about
    // 2.1 seconds.
    c.a = std::fabs(std::sin(timer));
    text->SetColor(c);
}
