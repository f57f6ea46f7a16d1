// The catalogue of message types carried by the bus. Values are stable (no 0); new ones are added
// at the end.
#pragma once

#include <cstdint>
#include <string>

enum class SendType : int32_t {
    TimeUpdate = 1,
    LoadingProgress = 2,
    SignChane = 3,
    GradeChange = 4,
    ExpChange = 5,
    GoldChange = 6,
    ScoreChange = 7,
    RoleChange = 8,
    SignDayChange = 9,
    TryUnLockItem = 10,
    UnLockItemSuccess = 11,
    UseItemChange = 12,
    TaskComplete = 13,
    TaskValueChange = 14,
    LevelUp = 15,
    Replay = 16,
    LevelOver = 17,
    DestroyPlayer = 18,
    CreatePlayer = 19,
    DestroyKnife = 20,
    CreateKnife = 21,
    ChangeFlyState = 22,
    KnifeStop = 23,
    Refresh = 24,
    SliceObstacle = 25,
    MoveNextParagraph = 26,
    ChangeKnifeWaitState = 27,
    AddWindowGold = 28,
    AddGold = 29,
    MultiplyGold = 30,
    ProgressChange = 31,
    CameraFollowKnife = 32,
    CameraFollowPlayer = 33,
    ShowComplete = 34,
    TextProgressChange = 35,
    KnifeTurnBack = 36,
    CameraViewReturn = 37,
    CameraChangeView = 38,
    /// [int experience]: a won level's gold, added to the experience (GradeMgr).
    ExpAdd = 39,
    /// []: the player went back to the menu in the middle of a level or after a loss; the level
    /// manager rebuilds the stored level so that START plays it from its beginning.
    ReturnHome = 40,
    /// []: the game was paused in the middle of a level (the pause window opened); an aim under
    /// way ends without a throw (KnifeMgr).
    GamePaused = 41,
};
