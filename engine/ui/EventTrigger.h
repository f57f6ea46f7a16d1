// An event trigger: a list of entries, each an event kind with its own listener list, for code
// that wants pointer events of an element without a component of its own. It receives every
// pointer event that reaches its object (so an object with an EventTrigger catches them all,
// also kinds it has no entry for) and runs the listeners of every entry of that kind.
#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class EventTrigger final : public Component,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public InitializePotentialDragHandler,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler,
                           public DropHandler {
public:
    DECLARE_COMPONENT(EventTrigger)

    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UiEvent<PointerEventData&> callback;
    };
    /// The entries, in order; code may add and edit them directly.
    std::vector<Entry> triggers;

    /// Adds `fn` to the first entry of `type`, creating and appending that entry when there is
    /// none; returns the listener's identity.
    ListenerId AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn);
    void AddListener(EventTriggerType type, const UiAction<PointerEventData&>& action);
    /// Removes the listener `id` from every entry of `type`; returns how many were removed.
    int RemoveListener(EventTriggerType type, ListenerId id);

    /// Runs the listeners of every entry of `type`.
    void Execute(EventTriggerType type, PointerEventData& e);

    void OnPointerDown(PointerEventData& e) override { Execute(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Execute(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Execute(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Execute(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Execute(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Execute(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Execute(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Execute(EventTriggerType::Drop, e); }

private:
    Entry& EntryFor(EventTriggerType type);
};

}  // namespace engine
