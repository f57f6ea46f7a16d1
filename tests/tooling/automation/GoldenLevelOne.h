// The pinned end of the autoplayer's recording of level 1 (tests/fixtures/golden), replayed from
// a fresh start: the frame it ends on and the state hash there. See GoldenHashTest for when and
// how these values may move.
#pragma once

#include <cstdint>

namespace golden {

// Moved by the progress loop: the hash covers the wallet, score, best score, grade, experience
// and item in use, and the windows gained the pause button, the wallet and the HOME buttons; the
// level plays the same (won, same frame).
// Moved again when the trigger contacts stopped updating Bullet's broadphase after each step: the
// physics meets the same pairs in another order, so the falling pieces land a little apart; the
// level plays the same (won, same frame, same gold).
// Moved again when the physics let bodies that follow their transforms sleep while they stand
// still, and solved contacts in five passes instead of ten (the physics settings): Bullet's
// broadphase and solver see the burst pieces another way, so they land apart again; the level
// plays the same (won, same frame, same gold: no piece meets the knife or the player).
// Moved again when the final wall broke into 28 blocks instead of 40 bricks (the same wall, four
// rows of seven): fewer pieces pile up; the level plays the same (won, same frame, same gold).
// Moved again when simulated bodies slow for 0.3 s went to sleep instead of after Bullet's 2 s
// (the physics settings' "sleepAfter"): the burst pieces settle a little apart; the level plays
// the same (won, same frame, same gold).
// Moved again when the final wall's blocks were stacked full height (they stood 4 % short, so
// each row dropped onto the one below as the wall burst): the pile settles without the drop; the
// level plays the same (won, same frame, same gold).
inline constexpr const char* kLevelOneHash = "316de9b2f8ac1e38";
inline constexpr uint64_t kLevelOneFrame = 1379;
inline constexpr const char* kLevelOneRecording = SLINGSLICE_FIXTURES_DIR "/golden/level1_autoplay.txt";

}  // namespace golden
