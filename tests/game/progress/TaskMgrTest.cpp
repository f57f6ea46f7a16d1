// Tasks: counters, completion within a send, and the shop unlocks completion triggers.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "data/LocalSave.h"
#include "support/ExpectLog.h"

using V = std::vector<std::vector<int>>;

// Feeds counter values to the tasks and checks everything that follows before the call returns. A
// changed counter is announced, the tasks of that type compare it with their target, a task that
// reaches it stores its flag and announces itself, and the shop unlocks the items tied to it.
// Sign-in claims and best scores enter the same chain through their own managers. The tables have
// to be loaded before StartUp, which builds the managers from them.
TEST_F(ProgressTest, ATaskCompletesWithinTheSendAndUnlocksItsShopItem) {
    LoadTask("1\tSignInDay\t3\n");
    LoadShop("0\tNone\t0\tStart\n5\tTask\t1\tSign in on {0} days\n");
    StartUp();
    TaskMgr& tasks = TaskMgr::Instance();
    tasks.TaskValueChange(TaskType::SignInDay, 2);
    TaskInfo* task = tasks.GetTaskInfo(1);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->taskState, TaskState::Doing);
    EXPECT_EQ(task->CurValue(), 2);
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(5)->itemState, ShopItemState::Lock);
    // Drops the messages of the first change, so the order checked below belongs to the second one
    // alone.
    TakeSent();

    // By the time the call returns the task is complete, the flag stored and the item unlocked.
    tasks.TaskValueChange(TaskType::SignInDay, 3);
    EXPECT_EQ(task->taskState, TaskState::Complete);
    EXPECT_EQ(task->CurValue(), 3);
    EXPECT_TRUE(LocalSave::GetBool("TaskComplete1", false));
    EXPECT_TRUE(tasks.TaskHasComplete(1));
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(5)->itemState, ShopItemState::CanUse);
    EXPECT_TRUE(LocalSave::GetBool("UnLockItemId5", false));
    // Each message sets off the next: the counter change completes the task, and the completion
    // unlocks the item.
    ASSERT_EQ(SentTypes(), (std::vector<SendType>{SendType::TaskValueChange, SendType::TaskComplete,
                                                  SendType::UnLockItemSuccess}));
    EXPECT_EQ(IntPayloads(SendType::TaskComplete), (V{{1}}));
    EXPECT_EQ(PayloadAt<ShopItemState>(sent[2].objs, 0), ShopItemState::CanUse);

    // Reaching it again completes nothing again.
    TakeSent();
    tasks.TaskValueChange(TaskType::SignInDay, 4);
    // Only the counter change is sent, as a task that is already complete is not announced again.
    EXPECT_EQ(SentTypes(), std::vector<SendType>{SendType::TaskValueChange});
}

TEST_F(ProgressTest, ThreeClaimedDaysCompleteASignInTaskAndUnlockTheItem) {
    LoadSign("1\tCoin\t10\n2\tCoin\t20\n3\tCoin\t30\n");
    // Task 7 and item 4 have different ids, so using one in place of the other would show up here.
    LoadTask("7\tSignInDay\t3\n");
    LoadShop("4\tTask\t7\tSign in on {0} days\n");
    StartUp();
    for (int day = 1; day <= 3; ++day) {
        // Gives 11, 12 and 13 May, a new date for each claim, as one date allows only one.
        SetToday(2024, 5, 10 + day);
        // Moving the date does not open the next day by itself; without this the claim would be
        // refused.
        SignMgr::Instance().RefreshList();
        SignMgr::Instance().TrySign(day);
        if (day == 2) {
            EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(7)->taskState, TaskState::Doing);
            EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(7)->CurValue(), 2);
        }
    }
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(7)->taskState, TaskState::Complete);
    EXPECT_EQ(IntPayloads(SendType::TaskComplete), (V{{7}}));
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(4)->itemState, ShopItemState::CanUse);
    // The counter of 3 against the target of 3, with the reached count wrapped in a colour tag.
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(4)->GetProgress(), "<color=#00FF00>3</color>/3");
}

TEST_F(ProgressTest, TasksOfOneTypeShareTheCounter) {
    LoadTask("1\tGameTimes\t2\n2\tGameTimes\t5\n3\tReliveTimes\t1\n");
    StartUp();
    // One value for both tasks of this type: 3 passes the target of 2 but not the one of 5.
    TaskMgr::Instance().TaskValueChange(TaskType::GameTimes, 3);
    EXPECT_EQ(LocalSave::GetInt("GameTimes", -1), 3);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(1)->taskState, TaskState::Complete);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(2)->taskState, TaskState::Doing);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(1)->CurValue(), 3);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(2)->CurValue(), 3);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(3)->CurValue(), 0);  // another type is untouched
    EXPECT_EQ(IntPayloads(SendType::TaskComplete), (V{{1}}));
}

TEST_F(ProgressTest, ABestScoreCompletesBestScoreTasks) {
    LoadTask("4\tBestScore\t100\n");
    StartUp();
    ScoreMgr::Instance().SetBestScore(99);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(4)->taskState, TaskState::Doing);
    ScoreMgr::Instance().SetBestScore(150);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(4)->taskState, TaskState::Complete);
    // The value is not cut off at the target of 100.
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(4)->CurValue(), 150);
}

// Tasks due when the tasks load complete there and then. StartUp runs the program's own order
// (ManagerStartUp), so a start-up that loads the tasks before the shop fails here: the items would
// stay locked for good, their tasks being complete.
TEST_F(ProgressTest, TasksAlreadyDueCompleteAtStartUpAndUnlockTheirItems) {
    // The first task has a target of 0 and needs no counter; the second is due because of the
    // value stored below.
    LoadTask("1\tNothing\t0\n2\tGradeNum\t3\n");
    LoadShop("1\tTask\t1\tFree with task {0}\n2\tTask\t2\tGrade {0}\n");
    // Stored before StartUp, so the target of 3 is already met when the tasks load, without any
    // counter change.
    LocalSave::SetInt("GradeNum", 3);
    StartUp();
    // The shop is initialised before the tasks, so it hears both completions.
    EXPECT_EQ(IntPayloads(SendType::TaskComplete), (V{{1}, {2}}));
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(1)->itemState, ShopItemState::CanUse);
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(2)->itemState, ShopItemState::CanUse);
}

TEST_F(ProgressTest, ACompletedTaskStaysCompleteAfterARestart) {
    LoadTask("1\tGameTimes\t5\n");
    StartUp();
    TaskMgr::Instance().TaskValueChange(TaskType::GameTimes, 5);
    // The counter falls below the target of 5 after completion, so at the restart only the stored
    // flag can make the task complete.
    TaskMgr::Instance().TaskValueChange(TaskType::GameTimes, 1);
    Restart();
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(1)->taskState, TaskState::Complete);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(1)->CurValue(), 1);
    EXPECT_EQ(IntPayloads(SendType::TaskComplete), (V{{1}}));  // not again at the restart
}

TEST_F(ProgressTest, UnknownTasks) {
    LoadTask("1\tGameTimes\t5\n");
    StartUp();
    // An unknown id gives null, so callers must check before using the result.
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(99), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "taskinfo is null"), 0);  // looking up is silent
    // Asking whether an unknown task is complete answers false and logs the id, unlike the plain
    // lookup above.
    EXPECT_LOGGED(engine::LogLevel::Error, "taskinfo is null:99",
                  EXPECT_FALSE(TaskMgr::Instance().TaskHasComplete(99)));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "taskinfo is null:99"), 1);
}

TEST_F(ProgressTest, ClearStopsListeningToCounterChanges) {
    LoadTask("1\tGameTimes\t5\n");
    StartUp();
    TaskMgr::Instance().Clear();
    // 9 is past the target of 5, so the task would complete here if it were still listening. It
    // can still be looked up after Clear.
    TaskMgr::Instance().TaskValueChange(TaskType::GameTimes, 9);
    EXPECT_EQ(TaskMgr::Instance().GetTaskInfo(1)->taskState, TaskState::Doing);
}
