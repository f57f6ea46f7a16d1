#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"

namespace engine {

// The input state belongs to the engine (a fresh one per engine), so neither making nor removing
// this system resets it: it may be added in any order with the pickers installed.
void InputSystem::DispatchPointer() {
    Input::Dispatch();
}

}  // namespace engine
