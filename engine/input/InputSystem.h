// The frame system of the pointer: at the pointer step it routes what the platform (or a test
// script) fed in since the last frame (see Input.h for who receives a press). Making it resets
// the pointer state, the UI handler and the world picker, as does its destruction.
#pragma once

#include "engine/core/Engine.h"

namespace engine {

class InputSystem final : public FrameSystem {
public:
    InputSystem();
    ~InputSystem() override;
    void DispatchPointer() override;
};

}  // namespace engine
