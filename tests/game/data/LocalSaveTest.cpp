/*
 * Saves and reads settings through the static LocalSave calls and checks what lands in a
 * preference file in a temporary directory. SetUp opens the engine's shared store on that file,
 * and the LocalSave calls in the tests then act on that store, so a test starts with nothing
 * saved. Several tests write a value in one form and read it in another: a flag as an integer, a
 * TaskType key as text. The write-through test opens a second PrefStore on the same path, which
 * sees just what has reached the disk.
 */
#include "data/LocalSave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "progress/TaskType.h"
#include "support/TempDir.h"

namespace {

class LocalSaveTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PrefStore::Shared().Open(SavePath()); }
    std::string SavePath() const { return dir.File("prefs.txt"); }

    // Declared first and so destroyed last, which keeps the directory in place until the engine
    // and its store are gone.
    TempDir dir;
    engine::LogCapture log;
    engine::Engine eng;  // holds the store; declared after the log, so it goes first
};

TEST_F(LocalSaveTest, BoolIsTrueOnlyForAStoredOne) {
    struct Case {
        int32_t stored;
        bool expected;
    };
    // Each value is read with both defaults to show that a present key ignores the default: a
    // stored 2 reads as false even when the caller passes true.
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        LocalSave::SetInt("flag", c.stored);
        EXPECT_EQ(LocalSave::GetBool("flag", true), c.expected) << "stored " << c.stored;
        EXPECT_EQ(LocalSave::GetBool("flag", false), c.expected) << "stored " << c.stored;
    }
    EXPECT_TRUE(LocalSave::GetBool("NewItemId3", true)) << "an absent key reads as the caller's default";
    EXPECT_FALSE(LocalSave::GetBool("UnLockItemId3", false));

    // Flags are kept as the integers 0 and 1. The default of -1 in the reads below tells a stored
    // 0 from an absent key.
    LocalSave::SetBool("OpenMusic", false);
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 0);
    EXPECT_FALSE(LocalSave::GetBool("OpenMusic", true));
    LocalSave::SetBool("OpenMusic", true);
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 1);
}

TEST_F(LocalSaveTest, TaskTypeKeysAreMemberNamesOrNumbers) {
    LocalSave::SetInt(TaskType::GameTimes, 7);
    EXPECT_EQ(LocalSave::GetInt("GameTimes", 0), 7);
    LocalSave::SetInt("SignInDay", 4);
    EXPECT_EQ(LocalSave::GetInt(TaskType::SignInDay, 0), 4);

    // A number without a member becomes its own decimal text, so 9 and the key "9" meet in one
    // entry, as do -3 and "-3".
    LocalSave::SetInt("9", 11);
    EXPECT_EQ(LocalSave::GetInt(static_cast<TaskType>(9), 0), 11);
    LocalSave::SetInt(static_cast<TaskType>(-3), 5);
    EXPECT_EQ(LocalSave::GetInt("-3", 0), 5);
}

TEST_F(LocalSaveTest, TaskTypeTextForm) {
    struct Case {
        TaskType type;
        const char* text;
    };
    for (Case c : {Case{TaskType::Nothing, "Nothing"}, Case{TaskType::SignInDay, "SignInDay"},
                   Case{TaskType::GradeNum, "GradeNum"}, Case{TaskType::BestScore, "BestScore"},
                   Case{TaskType::GameTimes, "GameTimes"}, Case{TaskType::ReliveTimes, "ReliveTimes"},
                   Case{static_cast<TaskType>(9), "9"}, Case{static_cast<TaskType>(-1), "-1"}}) {
        EXPECT_EQ(ToString(c.type), c.text);
    }
    EXPECT_EQ(static_cast<int32_t>(TaskType::ReliveTimes), 5);
    // Parsing ignores case, while ToString gives the exact member spelling that is used as the
    // save key.
    EXPECT_EQ(EnumFromText<TaskType>("bestscore"), TaskType::BestScore);
}

TEST_F(LocalSaveTest, FreshInstallGivesEveryStoredKeyItsDefault) {
    struct IntKey {
        std::string key;
        int32_t def;
    };
    for (const IntKey& k : {IntKey{"LEVEL", 1}, IntKey{"LogLevel", 1}, IntKey{"Gold", 0}, IntKey{"Grade", 1},
                            IntKey{"UseItemID", 0}}) {
        EXPECT_FALSE(LocalSave::HasKey(k.key)) << k.key;
        EXPECT_EQ(LocalSave::GetInt(k.key, k.def), k.def) << k.key;
    }
    for (TaskType t : {TaskType::Nothing, TaskType::SignInDay, TaskType::GradeNum, TaskType::BestScore,
                       TaskType::GameTimes, TaskType::ReliveTimes}) {
        EXPECT_EQ(LocalSave::GetInt(t, 0), 0) << ToString(t);
    }
    EXPECT_TRUE(LocalSave::GetBool("OpenMusic", true));
    EXPECT_TRUE(LocalSave::GetBool("OpenVirate", true));
    for (int32_t id : {0, 1, 7}) {
        EXPECT_FALSE(LocalSave::GetBool(LocalSave::ComposeKey("UnLockItemId", id), false));
        EXPECT_TRUE(LocalSave::GetBool(LocalSave::ComposeKey("NewItemId", id), true));
        EXPECT_FALSE(LocalSave::GetBool(LocalSave::ComposeKey("TaskComplete", id), false));
    }
    EXPECT_FALSE(LocalSave::HasKey("LastSignedTime"));
    EXPECT_FALSE(std::filesystem::exists(SavePath())) << "reading defaults must not create the save";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(LocalSaveTest, EverySetReachesTheFileAtOnce) {
    LocalSave::SetInt("LEVEL", 3);
    LocalSave::SetBool(LocalSave::ComposeKey("UnLockItemId", 2), true);
    LocalSave::SetFloat("Volume", 0.3f);
    LocalSave::SetString("LastSignedTime", "2026-12-22");

    // A separate store opened while the shared one is still in use; it has no memory of the sets,
    // so its values must come from the file.
    engine::PrefStore reread;
    ASSERT_TRUE(reread.Open(SavePath()));
    EXPECT_EQ(reread.GetInt("LEVEL", 1), 3);
    EXPECT_EQ(reread.GetInt("UnLockItemId2", 0), 1);
    // Exact equality: the text in the file has to carry enough digits to give back the same float.
    EXPECT_EQ(reread.GetFloat("Volume", 0.0f), 0.3f);
    EXPECT_EQ(reread.GetString("LastSignedTime", ""), "2026-12-22");

    EXPECT_EQ(LocalSave::GetFloat("Volume", 1.0f), 0.3f);
    EXPECT_EQ(LocalSave::GetString("LastSignedTime", ""), "2026-12-22");
    LocalSave::DeleteAll();
    EXPECT_FALSE(LocalSave::HasKey("LEVEL"));
    engine::PrefStore afterDelete;
    afterDelete.Open(SavePath());
    EXPECT_EQ(afterDelete.Count(), 0u);
}

TEST_F(LocalSaveTest, ComposedKeysAppendTheDecimalNumber) {
    EXPECT_EQ(LocalSave::ComposeKey("UnLockItemId", 3), "UnLockItemId3");
    // The minus sign is the only thing between prefix and number, as no separator is added.
    EXPECT_EQ(LocalSave::ComposeKey("TaskComplete", -2), "TaskComplete-2");
    EXPECT_EQ(LocalSave::ComposeKey("NewItemId", 0), "NewItemId0");
}

}  // namespace
