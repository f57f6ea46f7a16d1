// The player's states over one throw: Wait (ready to aim) -> Drag (aiming) -> Shoot (the knife
// flies; knife contacts count only now) -> Move (running to the next paragraph) -> Wait.
// Finish and Final are not used.
#pragma once

#include <cstdint>

enum class PlayerState : int32_t { Wait = 0, Drag = 1, Shoot = 2, Finish = 3, Move = 4, Final = 5 };
