// The authored reference tables under assets/refdata: they read without a single error line and
// hold what the game needs of them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "data/D2TableMgr.h"
#include "data/RefShop.h"
#include "data/RefSign.h"
#include "data/RefTask.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {
// Opens in binary mode so that the bytes, line ends included, arrive unchanged. The open check is
// an EXPECT because gtest's ASSERT macros need a function returning void; after a failed open the
// test continues with empty text.
std::string ReadAsset(const std::string& path) {
    std::ifstream in(std::string(SLINGSLICE_ASSETS_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << path;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

template <class TValue>
void LoadAsset(RecordTable<int32_t, TValue>& table) {
    // The record type's short name serves both as the file name and as the table name in the log,
    // as with sign for RefSign.
    const std::string name = D2TableMgr::TableShortName<TValue>();
    table.Clear();
    D2TableMgr::LoadByTable(table,
                            D2TableMgr::LoadTableByText(name, ReadAsset("refdata/" + name + ".txt"), 2, 3));
}
}  // namespace

class RefDataContentTest : public ::testing::Test {
protected:
    // The members are constructed before SetUp runs, so the log already captures what loading
    // writes.
    void SetUp() override {
        LoadAsset(RefSign::cacheMap());
        LoadAsset(RefShop::cacheMap());
        LoadAsset(RefTask::cacheMap());
    }
    LogCapture log;
    engine::Engine eng;  // holds the records; made before SetUp
};

TEST_F(RefDataContentTest, TheTablesLoadWithoutErrors) {
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<sign> end !!! cnt:7"));
}

TEST_F(RefDataContentTest, SevenSignInDaysOfRisingGold) {
    ASSERT_EQ(RefSign::cacheMap().size(), 7u);
    // Starting from 0 makes the first day's reward positive as well, and each later day must pay
    // strictly more than the one before.
    int previous = 0;
    for (int day = 1; day <= 7; ++day) {
        auto ref = RefSign::GetRef(day);
        ASSERT_TRUE(ref) << day;
        EXPECT_EQ(ref->RewardType, RewardType::Coin);
        EXPECT_GT(ref->RewardNum, previous) << day;
        previous = ref->RewardNum;
    }
}

TEST_F(RefDataContentTest, ShopItemsCoverTheThreeUnlockKinds) {
    EXPECT_GE(RefShop::cacheMap().size(), 6u);
    // An ASSERT, since the next line dereferences the record.
    ASSERT_TRUE(RefShop::cacheMap().ContainsKey(0));  // the item in use on a fresh install
    EXPECT_EQ(RefShop::GetRef(0)->UnLockType, UnLockType::None);
    std::set<UnLockType> kinds;
    for (const auto& [id, ref] : RefShop::cacheMap()) {
        kinds.insert(ref->UnLockType);
        EXPECT_FALSE(ref->Desc.empty()) << id;
        // The placeholder must be present exactly when the item has an unlock condition: an item
        // of kind None may not contain {0}, and a Gold or Task item must.
        const bool fillsIn = ref->Desc.find("{0}") != std::string::npos;
        EXPECT_EQ(fillsIn, ref->UnLockType != UnLockType::None) << id << ": " << ref->Desc;
        if (ref->UnLockType == UnLockType::Gold) {
            EXPECT_GT(ref->Param, 0) << id;
        }
        // For a Task item Param is a task key, so it has to exist in the task table. For a Gold
        // item it is an amount and must be above zero.
        if (ref->UnLockType == UnLockType::Task) {
            EXPECT_TRUE(RefTask::cacheMap().ContainsKey(ref->Param)) << id;
        }
    }
    // Exact set equality: dropping the last item of a kind fails, and so does adding one of a new
    // kind.
    EXPECT_EQ(kinds, (std::set<UnLockType>{UnLockType::None, UnLockType::Gold, UnLockType::Task}));
}

TEST_F(RefDataContentTest, TasksFollowTheCountersThatMove) {
    std::set<TaskType> types;
    for (const auto& [id, ref] : RefTask::cacheMap()) {
        types.insert(ref->TaskType);
        EXPECT_GT(ref->Condition, 0) << id;  // none completes on a fresh install
        if (ref->TaskType == TaskType::SignInDay) {
            // Seven is the number of sign-in days in the sign table.
            EXPECT_LE(ref->Condition, 7) << id;  // reachable
        }
    }
    // A task of any other TaskType fails here, so adding one means revisiting this set.
    EXPECT_EQ(types, (std::set<TaskType>{TaskType::SignInDay, TaskType::BestScore}));
}
