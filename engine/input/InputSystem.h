// The frame system of the pointer: at the pointer step it routes what the platform (or a test
// script) fed in since the last frame (see Input.h for who receives a press). The pointer state,
// the UI handler and the world picker belong to the engine, so this system may be added before
// or after whatever installs them.
#pragma once

#include "engine/core/Engine.h"

namespace engine {

class InputSystem final : public FrameSystem {
public:
    void DispatchPointer() override;
};

}  // namespace engine
