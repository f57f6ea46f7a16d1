// The player's states over one throw: Wait (ready to aim) -> Drag (aiming) -> Shoot (the knife
// flies; knife contacts count only now) -> Move (running to the next paragraph) -> Wait.
// Finish and Final are not used.
#pragma once

#include <cstdint>

enum class PlayerState : int32_t { Wait = 0, Drag = 1, Shoot = 2, Finish = 3, Move = 4, Final = 5 };

/// "Wait" for a named state, "?" for any other value.
inline const char* PlayerStateText(PlayerState s) {
    switch (s) {
        case PlayerState::Wait:
            return "Wait";
        case PlayerState::Drag:
            return "Drag";
        case PlayerState::Shoot:
            return "Shoot";
        case PlayerState::Finish:
            return "Finish";
        case PlayerState::Move:
            return "Move";
        case PlayerState::Final:
            return "Final";
    }
    return "?";
}
