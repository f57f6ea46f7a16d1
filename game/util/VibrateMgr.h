// The game's buzzes: short vibrations at the moments a player should feel (a brick wall that
// loses the level, the final wall breaking, the knife striking the target), each only while the
// player's vibration switch (SettingsMgr::OpenVirate) is on. The engine's vibration seam plays
// them on the device of the platform and records each one.
// Main thread only.
#pragma once

class VibrateMgr {
public:
    // Buzz lengths in milliseconds: the loss is the longest, the wall a short knock.
    static constexpr int BRICK_WALL_MS = 120;
    static constexpr int FINAL_WALL_MS = 50;
    static constexpr int TARGET_MS = 80;

    /// Vibrates for `milliseconds` when the vibration switch is on; else does nothing.
    static void TryVibrate(int milliseconds);
};
