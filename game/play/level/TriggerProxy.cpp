#include "play/level/TriggerProxy.h"

#include "engine/core/Transform.h"

REGISTER_COMPONENT(TriggerProxy);
REGISTER_COMPONENT(TriggerViewProxy);

namespace {
// Over a copy: a listener may append another one, which is first called by the next contact.
void CallAll(const std::vector<TriggerAction>& actions, engine::Collider& other, engine::Transform* self) {
    const std::vector<TriggerAction> snapshot = actions;
    for (const TriggerAction& a : snapshot)
        if (a) a(other, self);
}
}  // namespace

void TriggerProxy::Invoke(const std::vector<TriggerAction>& actions, engine::Collider& other) {
    CallAll(actions, other, transform());
}

void TriggerViewProxy::OnTriggerStay(engine::Collider& other) {
    CallAll(triggerViewEnter, other, transform());
}
