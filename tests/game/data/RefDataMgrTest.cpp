// Start-up loading of the three reference tables through the asset loader and the routine host.
#include "data/RefDataMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/RefShop.h"
#include "data/RefSign.h"
#include "data/RefTask.h"
#include "engine/assets/Resources.h"
#include "frame/CoDelegator.h"
#include "frame/Singleton.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"

using engine::LogLevel;

class RefDataMgrTest : public EngineTest {
protected:
    // The base set-up comes first, then the asset root is pointed at the temporary directory, so
    // the loader finds just the tables a test has written.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(root.Path());
    }
    static void ClearTables() {
        RefSign::cacheMap().Clear();
        RefShop::cacheMap().Clear();
        RefTask::cacheMap().Clear();
    }
    void WriteTable(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(root.File("refdata"));
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // the cache is cleared.
        std::ofstream(root.File("refdata/" + name + ".txt"), std::ios::binary) << text;
        // Lets a test rewrite a table and load it again without getting the text cached from the
        // earlier run.
        engine::Resources::ClearCache();
    }
    /// Runs the loading routine on the routine host as start-up does; true once it has ended.
    bool RunInit() {
        // The routine is only handed to the host here; the engine is then run until the handle is
        // no longer active. A false return means the routine was still running when the limit was
        // reached.
        engine::RoutineHandle h = CoDelegator::Coroutine(RefDataMgr::Instance().Init(), "RefDataMgr.Init");
        return eng->RunUntil([&] { return !eng->routines().IsRunning(h); }, 10);
    }
    /// The information lines of the loader, in order.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& line : log->Lines()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. Other information lines are left out, which allows whole lists to be compared.
            if (line.level == LogLevel::Info &&
                (line.text.rfind("RefDataMgr", 0) == 0 || line.text.rfind("LoadTable:", 0) == 0))
                out.push_back(line.text);
        }
        return out;
    }

    TempDir root;
};

TEST_F(RefDataMgrTest, TheThreeTablesLoadInOrderWithTheirEndLines) {
    WriteTable("sign", "Sign\nDay\tRewardType\tRewardNum\n1\tCoin\t10\n2\tCoin\t20\n");
    WriteTable(
        "shop",
        "Shop\nItemId\tUnLockType\tParam\tDesc\n0\tNone\t0\ta\n1\tGold\t5\tb {0}\n3\tTask\t1\tc {0}\n");
    WriteTable("task", "Task\nTaskId\tTaskType\tCondition\n1\tSignInDay\t2\n");
    ASSERT_TRUE(RunInit());
    // Comparing the full list fixes the order sign, shop, task between the start and end lines.
    // Each count is the number of records, without the title and column lines.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                               "RefDataMgr Init Start!!!",
                               "LoadTable:<sign> end !!! cnt:2",
                               "LoadTable:<shop> end !!! cnt:3",
                               "LoadTable:<task> end !!! cnt:1",
                               "RefDataMgr Init End!!!",
                           }));
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(RefShop::GetRef(1)->Param, 5);
    EXPECT_EQ(RefTask::GetRef(1)->TaskType, TaskType::SignInDay);
    // The pending count is back to zero once the routine has ended.
    EXPECT_EQ(RefDataMgr::Pendings(), 0);
}

TEST_F(RefDataMgrTest, StartUpCompletesWithAllThreeTablesMissing) {
    EXPECT_LOGGED(LogLevel::Error, "Failed Load_RefData from refdata/", ASSERT_TRUE(RunInit()));
    // Each missing file is reported exactly once, by its own name.
    for (const char* name : {"sign", "shop", "task"}) {
        EXPECT_EQ(log->Count(LogLevel::Error, std::string("Failed Load_RefData from refdata/") + name), 1)
            << name;
    }
    // A missing table still gets its end line, with a count of 0, and the routine goes on to the
    // next one instead of stopping.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                               "RefDataMgr Init Start!!!",
                               "LoadTable:<sign> end !!! cnt:0",
                               "LoadTable:<shop> end !!! cnt:0",
                               "LoadTable:<task> end !!! cnt:0",
                               "RefDataMgr Init End!!!",
                           }));
    EXPECT_TRUE(RefSign::cacheMap().empty());
    EXPECT_EQ(RefDataMgr::Pendings(), 0);
}

TEST_F(RefDataMgrTest, RunningAgainReplacesInPlaceAndAddsNewKeys) {
    // Only the sign table exists: the other two are reported missing at each run.
    WriteTable("sign", "Sign\nDay\tRewardType\tRewardNum\n1\tCoin\t10\n2\tCoin\t20\n");
    EXPECT_LOGGED(LogLevel::Error, "Failed Load_RefData from refdata/", ASSERT_TRUE(RunInit()));
    // The second file leaves out day 2 and puts day 3 before day 1, to show what happens to old
    // keys and to their order.
    WriteTable("sign", "Sign\nDay\tRewardType\tRewardNum\n3\tCoin\t30\n1\tCoin\t15\n");
    // Drops the first run's lines, so the count checked at the end can only come from the second
    // run.
    log->Clear();
    EXPECT_LOGGED(LogLevel::Error, "Failed Load_RefData from refdata/", ASSERT_TRUE(RunInit()));
    ASSERT_EQ(RefSign::cacheMap().size(), 3u);
    // Day 1 keeps its first position and takes the new reward of 15, day 2 stays at 20 although
    // the file no longer lists it, and day 3 is appended. Loading merges into the table; it does
    // not clear it.
    EXPECT_EQ(RefSign::cacheMap()[0].second->RewardNum, 15);
    EXPECT_EQ(RefSign::cacheMap()[1].second->RewardNum, 20);
    EXPECT_EQ(RefSign::cacheMap()[2].second->Day, 3);
    // The count is the size of the table after merging, 3, and not the 2 records in the file.
    EXPECT_TRUE(log->Contains(LogLevel::Info, "LoadTable:<sign> end !!! cnt:3"));
}

TEST_F(RefDataMgrTest, TheShippedTablesLoadWithoutErrors) {
    // Replaces the temporary root from SetUp, so this run reads the real asset files.
    engine::Resources::SetRoot(SLINGSLICE_ASSETS_DIR);
    ASSERT_TRUE(RunInit());
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(RefSign::cacheMap().size(), 7u);
    EXPECT_GE(RefShop::cacheMap().size(), 6u);
    EXPECT_FALSE(RefTask::cacheMap().empty());
}

TEST_F(RefDataMgrTest, LoadGenericStartsALoadWithoutWaiting) {
    WriteTable("task", "Task\nTaskId\tTaskType\tCondition\n4\tBestScore\t100\n");
    // Called directly, with no routine host and no frames run in between.
    RefDataMgr::LoadGeneric<int32_t, RefTask>(RefTask::cacheMap());
    // Both lines are already there when the call returns, so in this set-up the load finishes
    // within it. The start line belongs to this path; the lists expected from Init have none.
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"LoadTable:<task> start ...", "LoadTable:<task> end !!! cnt:1"}));
    EXPECT_EQ(RefDataMgr::Pendings(), 0);
    EXPECT_EQ(RefDataMgr::ParseValue<int32_t>(" 7 "), 7);
}
