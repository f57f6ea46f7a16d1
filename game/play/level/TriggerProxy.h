// Relays of trigger contacts for plain objects (the knife and player views) that cannot receive
// the engine's contact hooks themselves. Attached at run time with Util::AddMissingComponent, or
// already present on a template (then reused).
//
// TriggerProxy calls its enter / stay / exit listeners when a trigger contact of its object's
// collider starts, continues (once per physics step) or ends; TriggerViewProxy calls its one list
// for continuing contacts. Listeners get the other collider (valid only during the call) and the
// relay's own transform, so a listener can tell which child reported the contact. Listeners are
// appended, never removed, and live as long as the relay; a phase with no listener does nothing.
#pragma once

#include <functional>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

using TriggerAction = std::function<void(engine::Collider&, engine::Transform*)>;

class TriggerProxy : public engine::Component {
public:
    DECLARE_COMPONENT(TriggerProxy)

    std::vector<TriggerAction> triggerEnter;
    std::vector<TriggerAction> triggerStay;
    std::vector<TriggerAction> triggerExit;

    void OnTriggerEnter(engine::Collider& other) override { Invoke(triggerEnter, other); }
    void OnTriggerStay(engine::Collider& other) override { Invoke(triggerStay, other); }
    void OnTriggerExit(engine::Collider& other) override { Invoke(triggerExit, other); }

private:
    void Invoke(const std::vector<TriggerAction>& actions, engine::Collider& other);
};

class TriggerViewProxy : public engine::Component {
public:
    DECLARE_COMPONENT(TriggerViewProxy)

    std::vector<TriggerAction> triggerViewEnter;

    void OnTriggerStay(engine::Collider& other) override;
};
