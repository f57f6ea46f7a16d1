// What a finished level leaves in the player's progress. The level manager calls it when a level
// ends and when it is replayed:
// - every finished level adds 1 to the GameTimes counter; a won one also adds its final gold
//   (after the ring multiplier) to the wallet, to this run's score (raising the best score when
//   the score passes it) and, through ExpAdd, to the experience. A lost level adds nothing else.
// - every replay adds 1 to the ReliveTimes counter.
// Promises: a level is settled once (a repeated LevelOver adds nothing); sums saturate at the int
// range and never wrap; each counter is stored and announced (TaskValueChange) by its owner, so
// tasks complete and the shop items they name unlock within the call.
#pragma once

class LevelInfo;

class LevelReward {
public:
    LevelReward() = delete;

    /// Counts the end of `level` once (see above); later calls for the same level do nothing.
    static void Settle(LevelInfo& level);
    /// Counts one replay.
    static void CountReplay();
};
