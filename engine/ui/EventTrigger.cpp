/*
 * Keeps listener lists by event type and runs them when a pointer handler calls Execute.
 * AddListener uses the first entry of a type, while Execute and RemoveListener visit every one,
 * because code may put several entries of one type into `triggers`.
 */
#include "engine/ui/EventTrigger.h"

#include <iterator>

#include "engine/core/GameObject.h"

REGISTER_COMPONENT(engine::EventTrigger);

namespace engine {
namespace {
// Indexed by the enum's numeric value, so the order here must follow EventTriggerType.
const char* const kTypeNames[] = {"PointerDown", "PointerUp", "PointerClick", "InitializePotentialDrag",
                                  "BeginDrag",   "Drag",      "EndDrag",      "Drop"};
}

const char* EventTriggerTypeName(EventTriggerType type) {
    // A negative value becomes a huge index, so the one bound check below catches it as well.
    const auto i = static_cast<size_t>(type);
    return i < std::size(kTypeNames) ? kTypeNames[i] : "?";
}

// Matches the exact spelling, case included; `out` is left untouched when nothing matches.
bool EventTriggerTypeFromName(const std::string& name, EventTriggerType& out) {
    for (size_t i = 0; i < std::size(kTypeNames); ++i)
        if (name == kTypeNames[i]) {
            out = static_cast<EventTriggerType>(i);
            return true;
        }
    return false;
}

// The reference points into `triggers` and dies when that vector grows, so callers use it at once.
EventTrigger::Entry& EventTrigger::EntryFor(EventTriggerType type) {
    for (Entry& e : triggers)
        if (e.eventID == type) return e;
    triggers.push_back(Entry{type, {}});
    return triggers.back();
}

ListenerId EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
    return EntryFor(type).callback.AddListener(std::move(fn));
}

void EventTrigger::AddListener(EventTriggerType type, const UiAction<PointerEventData&>& action) {
    EntryFor(type).callback.AddListener(action);
}

int EventTrigger::RemoveListener(EventTriggerType type, ListenerId id) {
    int n = 0;
    for (Entry& e : triggers)
        if (e.eventID == type) n += e.callback.RemoveListener(id);
    return n;
}

void EventTrigger::Execute(EventTriggerType type, PointerEventData& e) {
    // Listeners may edit the entries: run over copies of the matching lists.
    std::vector<UiEvent<PointerEventData&>> lists;
    // Gathering ends before the first listener runs, so an entry that a listener adds to
    // `triggers` waits for the next Execute and cannot upset this loop.
    for (const Entry& entry : triggers)
        if (entry.eventID == type) lists.push_back(entry.callback);
    const std::string where = std::string("event trigger '") + (gameObject() ? gameObject()->Name() : "?") +
                              "' " + EventTriggerTypeName(type);
    // Reads only locals from here on, not `triggers`.
    for (const auto& list : lists)
        list.Invoke(where, e);
}

}  // namespace engine
