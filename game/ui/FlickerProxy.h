// Makes the text on its object pulse: every frame the text's alpha becomes |sin(timer)|, with
// the timer advancing by SHAKE_RATE radians per second of scaled game time and starting again at
// 0 whenever the component is enabled (so a pulse always begins invisible). Without a text on its
// object it does nothing.
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class FlickerProxy : public engine::Component {
public:
    DECLARE_COMPONENT(FlickerProxy)

    static constexpr float SHAKE_RATE = 1.5f;

    engine::Ref<engine::Text> txt;
    float timer = 0;

    void Start() override;
    void OnEnable() override;
    void Update() override;
};
